#include "converters/dropnord/dropnord_table.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nordtext {

void translate_dropnord(Row& row) {
    translate_dropnord(row.data(), row.size());
}

void translate_dropnord(unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen 7-bit bytes at a time pass untouched.
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v) == 0) continue;
        for (std::size_t k = i; k < i + 16; ++k) bytes[k] = drop_to_7bit(bytes[k]);
    }
#endif
    for (; i < size; ++i) bytes[i] = drop_to_7bit(bytes[i]);
}

}  // namespace nordtext
