#include "support/out_stream.h"

#include <algorithm>
#include <cstring>

#include "support/cp437.h"
#include "support/host.h"
#include "support/io_failure.h"

namespace nordtext {
namespace {

/// Room for the longest UTF-8 form of a code page 437 character.
constexpr std::size_t smallest_out_buffer = 3;

}  // namespace

OutStream::OutStream(int fd, std::size_t buffer_size, bool show_as_utf8)
    : fd_(fd),
      buffer_(std::max(buffer_size, smallest_out_buffer)),
      block_(buffer_.data()),
      block_size_(buffer_.size()),
      capacity_(block_size_),
      show_as_utf8_(show_as_utf8) {}

OutStream OutStream::standard_output(std::size_t buffer_size) {
    bool utf8_terminal = host::is_terminal(host::standard_output) && host::locale_is_utf8();
    return OutStream(host::standard_output, buffer_size, utf8_terminal);
}

void OutStream::set_buffer_size(std::size_t buffer_size) {
    flush();
    buffer_.assign(std::max(buffer_size, smallest_out_buffer), 0);
    block_ = buffer_.data();
    block_size_ = buffer_.size();
    capacity_ = block_size_;
}

void OutStream::gather_blocks(std::size_t blocks) {
    flush();
    buffer_.assign(block_size_ * std::max<std::size_t>(blocks, 1), 0);
    block_ = buffer_.data();
    capacity_ = buffer_.size();
}

void OutStream::flush_buffer() {
    std::size_t size = used_;
    used_ = 0;
    if (size == 0) return;
    last_byte_sent_ = block_[size - 1];
    auto [written, error] = host::write_counted(fd_, block_, size);
    if (error != 0) {
        // Blocks gathered fail as if each had gone out on its own.
        sent_ += written - written % block_size_;
        throw IoFailure{error, StreamDirection::writing, fd_};
    }
    sent_ += size;
}

void OutStream::send_whole_blocks() {
    const std::size_t whole = used_ - used_ % block_size_;
    const std::size_t rest = used_ - whole;
    last_byte_sent_ = block_[whole - 1];
    auto [written, error] = host::write_counted(fd_, block_, whole);
    if (error != 0) {
        used_ = 0;
        sent_ += written - written % block_size_;
        throw IoFailure{error, StreamDirection::writing, fd_};
    }
    sent_ += whole;
    std::memmove(block_, block_ + whole, rest);
    used_ = rest;
}

void OutStream::send_blocks(const unsigned char* bytes, std::size_t size) {
    last_byte_sent_ = bytes[size - 1];
    auto [written, error] = host::write_counted(fd_, bytes, size);
    if (error != 0) {
        // The block that was going out when the write failed is the one
        // that failed, as if each block had gone out on its own.
        sent_ += written - written % block_size_;
        throw IoFailure{error, StreamDirection::writing, fd_};
    }
    sent_ += size;
}

void OutStream::write(const unsigned char* bytes, std::size_t size) {
    if (show_as_utf8_) return write_translated(bytes, size);
    while (size > 0) {
        if (used_ == 0 && size >= block_size_) {
            const std::size_t whole = size - size % block_size_;
            send_blocks(bytes, whole);
            bytes += whole;
            size -= whole;
            continue;
        }
        std::size_t n = std::min(size, capacity_ - used_);
        std::memcpy(block_ + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
        if (used_ == capacity_) flush_buffer();
    }
}

bool OutStream::repeat_last(std::size_t length, std::size_t times) {
    // Bytes shown as UTF-8 are in the buffer as they were sent: written
    // again, they would be translated twice.
    if (show_as_utf8_) return false;
    // The pattern leaves the buffer when it goes out: a copy of its own.
    std::array<unsigned char, longest_repeated> pattern;
    if (length > used_ || length > pattern.size()) return false;
    std::memcpy(pattern.data(), block_ + used_ - length, length);
    if (length == 0) return true;
    while (times > 0) {
        // As many whole copies as the room takes, made by doubling what is
        // already copied; a copy that does not fit goes as any write.
        const std::size_t copies = std::min(times, room() / length);
        if (copies == 0) {
            write(pattern.data(), length);
            --times;
            continue;
        }
        unsigned char* out = block_ + used_;
        std::memcpy(out, pattern.data(), length);
        const std::size_t total = copies * length;
        for (std::size_t done = length; done < total;) {
            const std::size_t n = std::min(done, total - done);
            std::memcpy(out + done, out, n);
            done += n;
        }
        used_ += total;
        times -= copies;
        if (used_ == capacity_) flush_buffer();
    }
    return true;
}

void OutStream::write_repeated_slowly(std::size_t count, unsigned char byte) {
    if (show_as_utf8_ && byte >= 128) {
        while (count-- > 0) write_translated(&byte, 1);
        return;
    }
    while (count > 0) {
        std::size_t n = std::min(count, capacity_ - used_);
        std::memset(block_ + used_, byte, n);
        used_ += n;
        count -= n;
        if (used_ == capacity_) flush_buffer();
    }
}

void OutStream::write_translated(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // Room for the longest form (three bytes) keeps each character whole.
        if (capacity_ - used_ < 3) flush_buffer();
        if (bytes[i] < 128) {
            block_[used_++] = bytes[i];
        } else {
            std::string_view utf8 = cp437_upper_half_utf8(bytes[i]);
            std::memcpy(block_ + used_, utf8.data(), utf8.size());
            used_ += utf8.size();
        }
        if (used_ == capacity_) flush_buffer();
    }
}

}  // namespace nordtext