#include "support/cp437.h"

#include <array>
#include <cstring>

namespace nordtext {
namespace {

// Unicode code points of the code page 437 characters 128..255.
constexpr std::array<char16_t, 128> upper_half = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

struct Utf8 {
    char bytes[3];
    std::uint8_t length;
};

// Every code point above is below 0x10000, so two or three bytes suffice.
constexpr std::array<Utf8, 128> encode_all() {
    std::array<Utf8, 128> out{};
    for (std::size_t i = 0; i < upper_half.size(); ++i) {
        char32_t cp = upper_half[i];
        if (cp < 0x800) {
            out[i] = {
                {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
        } else {
            out[i] = {
                {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (cp & 0x3F))},
                3};
        }
    }
    return out;
}

constexpr std::array<Utf8, 128> encoded = encode_all();

// The length of the sequence that `lead` starts, and the range its second
// byte must lie in for the sequence to be well-formed (no overlong forms, no
// surrogates, nothing above U+10FFFF); length 0 for a byte that starts none.
struct SequenceStart {
    std::size_t length;
    unsigned char second_low;
    unsigned char second_high;
};

SequenceStart sequence_start(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::string_view cp437_upper_half_utf8(std::uint8_t code) {
    const Utf8& e = encoded[static_cast<std::uint8_t>(code - 128) & 0x7F];
    return {e.bytes, e.length};
}

int cp437_from_unicode(char32_t code_point) {
    for (std::size_t i = 0; i < upper_half.size(); ++i) {
        if (upper_half[i] == code_point) return static_cast<int>(128 + i);
    }
    return -1;
}

std::size_t utf8_to_cp437(unsigned char* bytes, std::size_t size, std::size_t& incomplete) {
    // The output never runs ahead of the input: every step reads at least
    // as many bytes as it writes.
    std::size_t in = 0;
    std::size_t out = 0;
    incomplete = 0;
    while (in < size) {
        const unsigned char lead = bytes[in];
        if (lead < 0x80) {
            bytes[out++] = lead;
            ++in;
            continue;
        }
        const SequenceStart start = sequence_start(lead);
        // How many bytes of the sequence are present and well-formed.
        std::size_t valid = start.length == 0 ? 0 : 1;
        while (valid > 0 && valid < start.length && in + valid < size) {
            const unsigned char next = bytes[in + valid];
            const bool fits = valid == 1 ? next >= start.second_low && next <= start.second_high
                                         : next >= 0x80 && next <= 0xBF;
            if (!fits) break;
            ++valid;
        }
        if (valid > 0 && valid < start.length && in + valid == size) {
            incomplete = valid;
            std::memmove(bytes + out, bytes + in, valid);
            return out;
        }
        if (valid == 0 || valid < start.length) {
            bytes[out++] = lead;
            ++in;
            continue;
        }
        char32_t code_point = lead & (0x7F >> start.length);
        for (std::size_t k = 1; k < start.length; ++k) {
            code_point = (code_point << 6) | (bytes[in + k] & 0x3F);
        }
        const int code = cp437_from_unicode(code_point);
        bytes[out++] = code < 0 ? '?' : static_cast<unsigned char>(code);
        in += start.length;
    }
    return out;
}

}  // namespace nordtext
