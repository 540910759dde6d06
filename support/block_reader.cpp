/*
 * Delivers text from a descriptor block by block, cutting it at the first end-of-file mark. read()
 * gets each block raw or through read_decoded(); once the mark or an empty block appears,
 * finished_ stays set and every later call returns 0.
 */
#include "support/block_reader.h"

#include <algorithm>
#include <cstring>

#include "support/host.h"
#include "support/io_failure.h"

namespace nordtext {
namespace {

std::size_t read_or_throw(int fd, unsigned char* buffer, std::size_t size) {
    auto [got, error] = host::read_some(fd, buffer, size);
    if (error != 0) throw IoFailure{error, StreamDirection::reading, fd};
    return got;
}

}  // namespace

std::size_t BlockReader::read(unsigned char* buffer, std::size_t size) {
    if (finished_) return 0;
    std::size_t count =
        decode_utf8_ ? read_decoded(buffer, size) : read_or_throw(fd_, buffer, size);
    if (end_typed_rows_) line_ends_.end_rows(buffer, count);
    if (auto* mark = static_cast<unsigned char*>(std::memchr(buffer, end_of_file_mark, count))) {
        // Whatever follows the mark is not part of the text.
        count = static_cast<std::size_t>(mark - buffer);
        finished_ = true;
    }
    if (count == 0) finished_ = true;
    return count;
}

std::size_t BlockReader::read_decoded(unsigned char* buffer, std::size_t size) {
    for (;;) {
        // The start of a character that the last read cut goes first.
        const std::size_t held = decoder_.put_back(buffer);
        // Room is counted from at least smallest_buffer, so the bytes held back never shrink a
        // read to zero length, which would look like the end of the input.
        const std::size_t room = std::max(size, smallest_buffer) - held;
        const std::size_t got = read_or_throw(fd_, buffer + held, room);
        const std::size_t decoded = decoder_.decode(buffer, held + got, got == 0);
        if (got == 0 || decoded > 0) return decoded;
    }
}

}  // namespace nordtext
