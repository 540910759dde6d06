#include "filters/crdrop/crdrop.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nordtext {

std::size_t drop_carriage_returns(const unsigned char* in, std::size_t size, unsigned char* out) {
    std::size_t kept = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Each 16-byte stretch is stored whole; for each CR in it, the bytes
    // after the CR are stored again one place further left. Loads reach 16
    // bytes past the stretch, hence the loop's bound; stores reach
    // drop_slack bytes past what is kept.
    const __m128i cr = _mm_set1_epi8(13);
    for (; i + 32 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kept), v);
        unsigned removed = 0;
        while (mask != 0) {
            unsigned k = static_cast<unsigned>(std::countr_zero(mask));
            mask &= mask - 1;
            __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kept + k - removed), after);
            ++removed;
        }
        kept += 16 - removed;
    }
#endif
    for (; i < size; ++i) {
        unsigned char c = in[i];
        out[kept] = c;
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
