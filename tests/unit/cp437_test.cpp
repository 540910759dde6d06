// Code page 437 and Unicode: the upper half shown as UTF-8, and typed UTF-8
// read back as code page 437.

#include "support/cp437.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <vector>

namespace nordtext {
namespace {

TEST(Cp437, ShowsTheUpperHalfAsUtf8) {
    // Each code from 128 to 255 maps to one Unicode character, given here as its UTF-8 bytes.
    EXPECT_EQ("\xc3\x87", cp437_upper_half_utf8(128));      // Ç
    EXPECT_EQ("\xc3\xa4", cp437_upper_half_utf8(132));      // ä
    EXPECT_EQ("\xc2\xab", cp437_upper_half_utf8(174));      // «
    EXPECT_EQ("\xe2\x95\x90", cp437_upper_half_utf8(205));  // ═
    EXPECT_EQ("\xe2\x95\x9d", cp437_upper_half_utf8(188));  // ╝
    EXPECT_EQ("\xc2\xa0", cp437_upper_half_utf8(255));      // no-break space
}

TEST(Cp437FromUnicode, UpperHalfOnly) {
    struct Case {
        char32_t code_point;
        int code;
    } cases[] = {
        {0xC7, 128}, {0xE4, 132}, {0x2550, 205}, {0x255D, 188}, {0xA0, 255},   {0x25A0, 254},
        {0x41, -1},  {0x80, -1},  {0x20AC, -1},  {0xFFFF, -1},  {0x1F600, -1}, {0x10000 + 0xE4, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, cp437_from_unicode(c.code_point))
            << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
}

struct Converted {
    std::string text;
    std::string tail;  // the incomplete sequence, as left behind the text
};

Converted convert(const std::string& input) {
    std::vector<unsigned char> buffer(input.begin(), input.end());
    // Set to 99 first, so a count the call never wrote does not look like zero.
    std::size_t incomplete = 99;
    // The conversion works in place. It returns the size of the text, and it reports the length of
    // the incomplete trailing sequence, which is left in the buffer right after the text.
    const std::size_t size = utf8_to_cp437(buffer.data(), buffer.size(), incomplete);
    // The conversion never grows the bytes, so the text plus the tail always fits in the input.
    EXPECT_LE(size + incomplete, input.size());
    return {std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)),
            std::string(buffer.begin() + static_cast<std::ptrdiff_t>(size),
                        buffer.begin() + static_cast<std::ptrdiff_t>(size + incomplete))};
}

TEST(Utf8ToCp437, EveryUpperHalfCharacterComesBack) {
    std::string typed;
    std::string expected;
    for (int code = 128; code < 256; ++code) {
        typed += cp437_upper_half_utf8(static_cast<std::uint8_t>(code));
        // A plain byte after each character shows whether the decoder swallowed a byte that does
        // not belong to the sequence.
        typed += 'b';
        expected += static_cast<char>(code);
        expected += 'b';
    }
    const Converted got = convert(typed);
    EXPECT_EQ(expected, got.text);
    EXPECT_EQ("", got.tail);
}

TEST(Utf8ToCp437, ConvertsKeepsOrCarries) {
    struct Case {
        std::string input;
        std::string text;
        std::string tail;
    } cases[] = {
        {"", "", ""},
        {"plain ASCII\r\n", "plain ASCII\r\n", ""},
        {"\xC3\xA4", "\x84", ""},  // ä
        {"x\xE2\x95\x90y",
         "x\xCD"
         "y",
         ""},                                    // ═
        {"\xE2\x95\x9D", "\xBC", ""},            // ╝
        {"\xC3\xA9t\xC3\xA9", "\x82t\x82", ""},  // é
        {"\xE2\x82\xAC", "?", ""},               // € is not in code page 437
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b", ""},            // neither is an emoji
        {"\xC3\xBE", "?", ""},  // þ
        {"a\xFF"
         "b",
         "a\xFF"
         "b",
         ""},                                          // invalid bytes stay
        {"\x80\xBF", "\x80\xBF", ""},                  // stray continuation bytes
        {"\xC0\x80", "\xC0\x80", ""},                  // overlong
        {"\xE0\x80\x80", "\xE0\x80\x80", ""},          // overlong
        {"\xED\xA0\x80", "\xED\xA0\x80", ""},          // surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", ""},  // beyond U+10FFFF
        {"\xC3"
         "A",
         "\xC3"
         "A",
         ""},  // lead byte without continuation
        {"\xE2\x95"
         "A\xC3\xA4",
         "\xE2\x95"
         "A\x84",
         ""},
        {"ab\xC3", "ab", "\xC3"},  // incomplete tails are carried
        {"\xC3\xA4\xE2", "\x84", "\xE2"},
        {"x\xE2\x95", "x", "\xE2\x95"},
        {"\xF0\x9F\x98", "", "\xF0\x9F\x98"},
        {"\xFF\xC3", "\xFF", "\xC3"},
        {"a\xE0\x80", "a\xE0\x80", ""},  // an invalid start is no tail
        {"a\xED\xA0", "a\xED\xA0", ""},
        {"\xC3\xA4\x80", "\x84\x80", ""},
    };
    for (const Case& c : cases) {
        const Converted got = convert(c.input);
        EXPECT_EQ(c.text, got.text) << "input of " << c.input.size() << " bytes";
        EXPECT_EQ(c.tail, got.tail) << "input of " << c.input.size() << " bytes";
    }
}

TEST(Utf8ToCp437, SequenceSplitAcrossReadsIsJoinedByTheCarry) {
    const std::string typed = "\xC3\x84=\xE2\x95\x90\xF0\x9F\x98\x80\xE2\x95\x9D";  // Ä=═😀╝
    const std::string expected = "\x8E=\xCD?\xBC";
    // Every pair of split points cuts the typed text into three reads, including empty ones and
    // splits inside each multi-byte sequence.
    for (std::size_t first = 0; first <= typed.size(); ++first) {
        for (std::size_t second = first; second <= typed.size(); ++second) {
            const std::string reads[] = {typed.substr(0, first),
                                         typed.substr(first, second - first), typed.substr(second)};
            std::string carry;
            std::string text;
            for (const std::string& read : reads) {
                // The tail from the previous read goes in front of the next read, just as a caller
                // would carry it between reads.
                const Converted got = convert(carry + read);
                text += got.text;
                carry = got.tail;
            }
            EXPECT_EQ(expected, text) << "split at " << first << " and " << second;
            // After the last read nothing is left over, because the typed text ends on a complete
            // sequence.
            EXPECT_EQ("", carry);
        }
    }
}

}  // namespace
}  // namespace nordtext
