#pragma once

// The converters' console: the user's terminal, reached directly so that
// redirecting standard input or output neither captures a prompt nor
// swallows an answer. Without a controlling terminal the console falls back
// to standard error for its texts and standard input for its answers.

#include <cstddef>
#include <string>
#include <string_view>

#include "support/streams.h"

namespace nordtext {

/// Writes the bell character (byte 7).
void ring_bell(OutStream& out);

class Console {
  public:
    /// The controlling terminal, or standard error and standard input when
    /// there is none. Code page 437 shows as UTF-8 when the output is a
    /// terminal and the locale is UTF-8.
    static Console open();

    Console(int out_fd, int in_fd, bool is_terminal);
    Console(Console&&) = default;

    /// The text channel; rows sent to the console go through it too.
    OutStream& out() { return out_; }

    void write_text(std::string_view text) {
        out_.write_text(text);
        if (!text.empty()) mid_line_ = text.back() != '\n';
    }
    /// Console lines end in LF; the terminal adds the CR.
    void end_line() {
        out_.end_line();
        mid_line_ = false;
    }
    /// Ends the current line unless nothing stands on it yet, so that what
    /// follows (a fatal report) stands on a line of its own.
    void start_line() {
        if (mid_line_) end_line();
    }
    void write_line(std::string_view text) {
        write_text(text);
        end_line();
    }
    void ring_bell() { nordtext::ring_bell(out_); }

    /// Writes out what is buffered.
    void flush() { out_.flush(); }

    /// Reads one typed line, without its line end, after showing what was
    /// written. False at the end of the input, with nothing read. Text
    /// typed on a UTF-8 terminal arrives in code page 437. Only the first
    /// max_line_length bytes of a line are kept; the rest of it is read and
    /// dropped, so that no input (a line that never ends) can fill memory.
    bool read_line(std::string& line);

    static constexpr std::size_t max_line_length = 255;

    /// Discards keys typed ahead and not yet read (only a terminal has them).
    void flush_keyboard();

    /// Where typed text comes from, for reading the console as a file.
    int input_fd() const { return in_fd_; }
    /// True when typed text arrives as UTF-8 and needs turning into code
    /// page 437.
    bool input_is_utf8() const { return input_utf8_; }
    /// True when the input is a terminal, where Enter ends a typed line
    /// with a lone LF.
    bool input_is_terminal() const { return input_terminal_; }

  private:
    OutStream out_;
    int in_fd_;
    bool is_terminal_;
    bool input_terminal_;
    bool input_utf8_;
    // The last line ended in CR: an LF right after it belongs to it.
    bool after_carriage_return_ = false;
    // Text stands on the current line of the screen. Rows sent to the
    // console through out() end their lines themselves.
    bool mid_line_ = false;
};

}  // namespace nordtext
