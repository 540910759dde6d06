#include "support/console.h"

#include "support/cp437.h"
#include "support/host.h"
#include "support/io_failure.h"

namespace nordtext {

void ring_bell(OutStream& out) {
    out.write_byte(7);
}

namespace {
// Console texts are short; the buffer only saves system calls for rows sent
// to the console.
constexpr std::size_t console_buffer_size = 4096;
}  // namespace

Console Console::open() {
    int terminal = host::open_controlling_terminal();
    if (terminal >= 0) return Console(terminal, terminal, true);
    return Console(host::standard_error, host::standard_input, false);
}

Console::Console(int out_fd, int in_fd, bool is_terminal)
    : out_(out_fd, console_buffer_size, host::is_terminal(out_fd) && host::locale_is_utf8()),
      in_fd_(in_fd),
      is_terminal_(is_terminal),
      input_terminal_(host::is_terminal(in_fd)),
      input_utf8_(input_terminal_ && host::locale_is_utf8()) {
    out_.set_line_end("\n");
}

bool Console::read_line(std::string& line) {
    flush();
    line.clear();
    // One byte at a time: nothing typed after the line end is taken from
    // the terminal or from a standard input that later readers share.
    for (;;) {
        unsigned char byte;
        auto [count, error] = host::read_some(in_fd_, &byte, 1);
        if (error != 0) throw IoFailure{error, StreamDirection::reading, in_fd_};
        if (count == 0) {
            if (line.empty()) return false;
            break;
        }
        if (byte == '\n' && after_carriage_return_ && line.empty()) {
            // The second half of a CR LF line end read earlier.
            after_carriage_return_ = false;
            continue;
        }
        after_carriage_return_ = byte == '\r';
        if (byte == '\n' || byte == '\r') break;
        if (line.size() < max_line_length) line.push_back(static_cast<char>(byte));
    }
    // The user's Enter (or the echo below) ended the line on the screen.
    mid_line_ = false;
    if (!is_terminal_) {
        // Nothing echoes an answer read from standard input: show it, so
        // that the transcript reads as it would on a terminal.
        write_line(line);
        flush();
    }
    if (input_utf8_) {
        std::size_t incomplete = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(line.data());
        std::size_t size = utf8_to_cp437(bytes, line.size(), incomplete);
        line.resize(size + incomplete);
    }
    return true;
}

void Console::flush_keyboard() {
    if (is_terminal_) host::discard_typed_input(in_fd_);
}

}  // namespace nordtext
