#include "filters/crdrop/crdrop.h"

#include <cstring>

namespace nordtext {

std::size_t drop_carriage_returns(unsigned char* bytes, std::size_t size) {
    constexpr std::size_t stretch = 32;
    std::size_t kept = 0;
    std::size_t i = 0;
    for (; i + stretch <= size; i += stretch) {
        bool any = false;
        for (std::size_t k = 0; k < stretch; ++k) any |= bytes[i + k] == 13;
        if (!any) {
            std::memmove(bytes + kept, bytes + i, stretch);
            kept += stretch;
            continue;
        }
        for (std::size_t k = 0; k < stretch; ++k) {
            unsigned char c = bytes[i + k];
            bytes[kept] = c;
            kept += c != 13;
        }
    }
    for (; i < size; ++i) {
        unsigned char c = bytes[i];
        bytes[kept] = c;
        kept += c != 13;
    }
    return kept;
}

void TextTest::take(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        ++current_line_length_;
        if (is_non_text_byte(c)) {
            if (longest_line_length_ < 255) longest_line_length_ = 255;
        } else if (c == 10 && previous_byte_ == 13) {
            if (current_line_length_ > longest_line_length_) {
                longest_line_length_ = current_line_length_;
            }
            current_line_length_ = 0;
        }
        previous_byte_ = c;
    }
}

bool TextTest::passes() {
    if (current_line_length_ > longest_line_length_) longest_line_length_ = current_line_length_;
    return longest_line_length_ <= longest_allowed;
}

}  // namespace nordtext
