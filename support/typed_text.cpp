/*
 * TypedLineEnds rewrites LFs in place, carrying across blocks whether the last one ended with a
 * CR; Utf8Decoder decodes a block in place and keeps its undecoded tail for put_back to copy in
 * front of the next read.
 */
#include "support/typed_text.h"

#include <cstring>

#include "support/cp437.h"

namespace nordtext {
namespace {
constexpr unsigned char carriage_return = 13;
constexpr unsigned char line_feed = 10;
}  // namespace

void TypedLineEnds::end_rows(unsigned char* bytes, std::size_t size) {
    bool after_carriage_return = after_carriage_return_;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == line_feed && !after_carriage_return) bytes[i] = carriage_return;
        // Tracks the byte as it came, not as rewritten: CR LF keeps its LF, while LF LF becomes CR
        // CR.
        after_carriage_return = byte == carriage_return;
    }
    after_carriage_return_ = after_carriage_return;
}

std::size_t Utf8Decoder::put_back(unsigned char* buffer) const {
    std::memcpy(buffer, held_.data(), held_size_);
    return held_size_;
}

std::size_t Utf8Decoder::decode(unsigned char* buffer, std::size_t size, bool last) {
    if (last) {
        held_size_ = 0;
        return size;
    }
    std::size_t incomplete = 0;
    const std::size_t decoded = utf8_to_cp437(buffer, size, incomplete);
    std::memcpy(held_.data(), buffer + decoded, incomplete);
    held_size_ = incomplete;
    return decoded;
}

}  // namespace nordtext
