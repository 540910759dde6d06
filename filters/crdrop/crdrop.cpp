/*
 * Tracks line lengths and non-text bytes across blocks: the running line length and previous byte
 * carry between take() calls, so a CR LF split over two blocks still ends a line, and passes()
 * closes the last line.
 */
#include "filters/crdrop/crdrop.h"

namespace nordtext {

void PcTextCheck::take(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        ++current_line_length_;
        if (is_non_text_byte(c)) {
            // A non-text byte lifts the longest line to 255, above longest_allowed, so passes()
            // fails whatever follows.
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

bool PcTextCheck::passes() {
    // Counts a last line with no CR LF.
    if (current_line_length_ > longest_line_length_) longest_line_length_ = current_line_length_;
    return longest_line_length_ <= longest_allowed;
}

}  // namespace nordtext
