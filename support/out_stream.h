#pragma once

// The writing side of the streams: bytes that go out in whole blocks, and
// code page 437 shown correctly on a UTF-8 terminal.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "kernels/line_end_bytes.h"
#include "support/row.h"

namespace nordtext {

/// Writes bytes to a file descriptor in blocks of the buffer size. With
/// `show_as_utf8` on (standard output is a UTF-8 terminal) bytes 128..255
/// go out as the UTF-8 form of their code page 437 characters; otherwise
/// every byte goes out as it is. A failed write throws IoFailure.
///
/// The buffer is never left full: every write that fills it sends it, so
/// the next byte always has room. It holds at least one whole character
/// of the longest UTF-8 form, whatever size it is given.
///
/// A long write sends the whole blocks in it straight from where they are,
/// several in one system call, and gather_blocks() lets the buffer hold
/// several blocks that go out together. The blocks stay where they would
/// be: only flush() sends a block that is not full, and a write that fails
/// part way counts as failing in the block it reached.
///
/// Between calls: used_ < capacity_, and capacity_ is block_size_ or a
/// whole number of blocks; sent_ bytes went out, a whole number of blocks
/// unless flush() sent a part or the stream shows UTF-8 (a terminal, where
/// each character goes out whole); so position() = sent_ + used_. After a
/// write threw, sent_ is the start of the block that failed.
class OutStream {
  public:
    OutStream(int fd, std::size_t buffer_size, bool show_as_utf8);

    /// An OutStream on standard output that shows code page 437 as UTF-8
    /// exactly when standard output is a terminal and the locale is UTF-8.
    static OutStream standard_output(std::size_t buffer_size);

    /// Writes what is buffered, then continues with a buffer of the new size.
    void set_buffer_size(std::size_t buffer_size);

    /// Writes what is buffered, then gathers `blocks` whole blocks of the
    /// buffer size before they go out, in one system call: for a regular
    /// file, where nothing waits for the bytes but the end of the run.
    void gather_blocks(std::size_t blocks);

    /// Points the stream, with nothing written yet, at its descriptor: for
    /// a buffer made before its file is opened.
    void attach(int fd) { fd_ = fd; }

    void write_byte(unsigned char byte) {
        if (show_as_utf8_ && byte >= 128) return write_translated(&byte, 1);
        block_[used_++] = byte;
        if (used_ == capacity_) flush_buffer();
    }

    /// Writes the bytes as they are.
    void write(const unsigned char* bytes, std::size_t size);
    void write_text(std::string_view text) {
        write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }

    /// Writes the line end: CR LF, unless set_line_end() chose another.
    void end_line() { write_text(line_end_); }
    /// Sets the line end that end_line() and write_line() write (a
    /// terminal adds the CR to a bare LF by itself). Rows always end in
    /// CR LF.
    void set_line_end(std::string_view line_end) { line_end_ = line_end; }
    /// Writes the text followed by the line end (CR LF, or what
    /// set_line_end() chose: the console ends its lines with LF).
    void write_line(std::string_view text) {
        write_text(text);
        end_line();
    }
    /// Writes the bytes followed by CR LF.
    void write_row(std::string_view bytes) {
        if (!show_as_utf8_ && capacity_ - used_ >= bytes.size() + 2) {
            unsigned char* out = block_ + used_;
            std::memcpy(out, bytes.data(), bytes.size());
            out[bytes.size()] = carriage_return;
            out[bytes.size() + 1] = line_feed;
            used_ += bytes.size() + 2;
            if (used_ == capacity_) flush_buffer();
            return;
        }
        write_text(bytes);
        write_text("\r\n");
    }
    void write_row(const Row& row) { write_row(row.view()); }

    /// Writes `count` line ends (CR LF): the rows of `count` empty rows.
    /// They must fit in the room left without filling the buffer
    /// (2 * count < room()).
    void write_line_ends(std::size_t count) {
        unsigned char* out = block_ + used_;
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] = carriage_return;
            out[2 * i + 1] = line_feed;
        }
        used_ += 2 * count;
    }

    /// Writes the last `length` bytes written `times` more times, when they
    /// are still in the buffer and at most longest_repeated, and are not
    /// shown as UTF-8; otherwise writes nothing and returns false.
    bool repeat_last(std::size_t length, std::size_t times);
    static constexpr std::size_t longest_repeated = 512;

    /// Writes `count` copies of `byte`.
    void write_repeated(std::size_t count, unsigned char byte) {
        if (count == 0) return;
        if (!show_as_utf8_ && capacity_ - used_ > count) {
            std::memset(block_ + used_, byte, count);
            used_ += count;
            return;
        }
        write_repeated_slowly(count, byte);
    }

    /// Writes out everything buffered.
    void flush() {
        if (used_ > 0) flush_buffer();
    }

    /// Bytes that can be written before the buffer is full and goes out.
    std::size_t room() const { return capacity_ - used_; }

    /// For loops that place many small pieces themselves: where the next
    /// byte goes. The caller writes at most room() bytes there, then tells
    /// how many with placed(). Not while showing code page 437 as UTF-8.
    unsigned char* free_space() { return block_ + used_; }
    void placed(std::size_t count) {
        used_ += count;
        if (used_ == capacity_) flush_buffer();
    }
    bool shows_as_utf8() const { return show_as_utf8_; }

    /// True when more than `size` bytes can be placed: where blocks are
    /// gathered, the whole blocks buffered go out first when that makes the
    /// room (the rest of a block moves to the front of the buffer).
    bool make_room(std::size_t size) {
        if (room() > size) return true;
        if (used_ >= block_size_) send_whole_blocks();
        return room() > size;
    }

    /// True when nothing has been written yet or the last byte written is
    /// an LF: what follows starts on a line of its own.
    bool at_line_start() const {
        return (used_ > 0 ? block_[used_ - 1] : last_byte_sent_) == line_feed;
    }

    /// Forgets what is buffered without writing it: nothing more goes out.
    void discard() { used_ = 0; }

    /// The bytes that went out. After a write threw: the bytes of the blocks
    /// in front of the block that failed, which starts here and may be in
    /// the file in part.
    std::uint64_t sent() const { return sent_; }
    /// The bytes written so far, sent or buffered.
    std::uint64_t position() const { return sent_ + used_; }

    int fd() const { return fd_; }

  private:
    void flush_buffer();
    /// Sends the whole blocks buffered and keeps the rest.
    void send_whole_blocks();
    /// Sends whole blocks straight from `bytes`.
    void send_blocks(const unsigned char* bytes, std::size_t size);
    void write_repeated_slowly(std::size_t count, unsigned char byte);
    void write_translated(const unsigned char* bytes, std::size_t size);

    int fd_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
    std::uint64_t sent_ = 0;
    // The block being filled: buffer_'s bytes.
    unsigned char* block_;
    std::size_t block_size_;
    // The bytes gathered before they go out: block_size_, or whole blocks
    // (gather_blocks()).
    std::size_t capacity_;
    // The last byte that left the buffer, or was written past it; an LF
    // while nothing has been.
    unsigned char last_byte_sent_ = line_feed;
    bool show_as_utf8_;
    std::string_view line_end_ = "\r\n";
};

}  // namespace nordtext
