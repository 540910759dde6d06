/*
 * Tests the byte tables and vector kernels behind the filters, and the filters' row helpers. Each
 * built form of the nord8, nord7 and CR-dropping kernels is compared with a plain loop over the
 * same bytes. PcTextCheck is fed input in pieces and judged on line lengths and control bytes.
 * shift_row and write_clamped_row are checked on margins, cutting, wrapping and padding; rows from
 * the clamp go to an in-memory file and are read back.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "filters/crdrop/crdrop.h"
#include "filters/lshift/lshift.h"
#include "filters/rclamp/rclamp.h"
#include "kernels/byte_maps.h"
#include "kernels/cr_drop.h"
#include "kernels/nordic_letters.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

// nord8_map must send each of the six bracket and bar characters to the byte at the same place in
// the second string, and leave every other byte as it is.
TEST(NordTables, Nord8ChangesExactlyTheSixBrackets) {
    const std::string from = "[\\]{|}";
    const std::string to = "\x8e\x99\x8f\x84\x94\x86";
    for (int b = 0; b < 256; ++b) {
        auto pos = from.find(static_cast<char>(b));
        int expected = pos == std::string::npos ? b : static_cast<unsigned char>(to[pos]);
        EXPECT_EQ(expected, nord8_map[static_cast<std::size_t>(b)]) << "byte " << b;
        // A match both ways: nord8_may_change must be true for each byte the map changes and false
        // for each byte it keeps.
        EXPECT_EQ(nord8_map[static_cast<std::size_t>(b)] != b,
                  nord8_may_change(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
}

// nord7_map must send each of the eight high bytes to the ASCII character at the same place in the
// second string, and leave all others alone.
TEST(NordTables, Nord7ChangesExactlyTheEightLetters) {
    const std::string from = "\x84\x94\x8e\x99\x8f\x86\x81\x9a";
    const std::string to = "{|[\\]}~^";
    for (int b = 0; b < 256; ++b) {
        auto pos = from.find(static_cast<char>(b));
        int expected = pos == std::string::npos ? b : static_cast<unsigned char>(to[pos]);
        EXPECT_EQ(expected, nord7_map[static_cast<std::size_t>(b)]) << "byte " << b;
        // Only one direction is checked here. nord7_may_change must be true where the map changes
        // a byte, and may also be true for bytes it keeps.
        if (nord7_map[static_cast<std::size_t>(b)] != b) {
            EXPECT_TRUE(nord7_may_change(static_cast<unsigned char>(b)));
        }
    }
}

/// Every form of a byte loop translates as one lookup in `map` per byte.
void expect_translation_as_map(TranslateBytes* translate, const ByteMap& map) {
    std::mt19937 random(7);
    // The sizes cover empty input, part of a vector, exact 32- and 64-byte widths, and tails after
    // whole vectors.
    for (std::size_t size : {0u, 1u, 31u, 32u, 33u, 64u, 100u, 1000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        // The kernel translates in place, in a buffer exactly as large as the input.
        std::vector<unsigned char> exact(bytes.begin(), bytes.end());
        translate(exact.data(), exact.size());
        std::string fast(exact.begin(), exact.end());
        std::string slow = bytes;
        for (char& c : slow) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
        EXPECT_EQ(slow, fast) << size;
    }
    // Every byte value, at every position of a vector.
    std::string all(256 * 3, '\0');
    // Byte i is i % 256 + i / 256, cut to a char, so each run of 256 holds every value, shifted by
    // one more per run. For example, i = 257 gives 2 and i = 511 gives 0, so each value meets
    // three different positions in a vector.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(i % 256 + i / 256);
    std::string fast = all;
    translate(reinterpret_cast<unsigned char*>(fast.data()), fast.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // ASSERT stops at the first wrong byte instead of reporting up to 768 of them.
        ASSERT_EQ(map[static_cast<unsigned char>(all[i])], static_cast<unsigned char>(fast[i]))
            << "byte " << static_cast<int>(static_cast<unsigned char>(all[i])) << " at " << i;
    }
}

// Two fixtures of the same function type, so that nord8 and nord7 each get their own instantiation
// and test names.
class Nord8Forms : public test::FormTest<TranslateBytes> {};
class Nord7Forms : public test::FormTest<TranslateBytes> {};
NORDTEXT_FOR_EACH_FORM(Nord8Forms, nord8_forms);
NORDTEXT_FOR_EACH_FORM(Nord7Forms, nord7_forms);

TEST_P(Nord8Forms, TranslateAsTheMapByteByByte) {
    expect_translation_as_map(form(), nord8_map);
}

TEST_P(Nord7Forms, TranslateAsTheMapByteByByte) {
    expect_translation_as_map(form(), nord7_map);
}

class DropCarriageReturnsForms : public test::FormTest<DropCarriageReturns> {};
NORDTEXT_FOR_EACH_FORM(DropCarriageReturnsForms, drop_carriage_returns_forms);

TEST_P(DropCarriageReturnsForms, RemoveEveryCrWherever) {
    std::mt19937 random(11);
    std::vector<std::string> inputs = {std::string(100, '\r'), std::string(100, 'a'),
                                       std::string(128, 'a')};
    // Text-like: CRs far apart, so most 32-byte stretches hold one or none,
    // at every position.
    std::string sparse(5000, 'x');
    // Gaps of 1 to 60 bytes between CRs.
    for (std::size_t at = 0; at < sparse.size(); at += 1 + random() % 60) sparse[at] = '\r';
    inputs.push_back(sparse);
    for (std::size_t size : {0u, 1u, 31u, 32u, 33u, 64u, 65u, 500u, 4099u}) {
        std::string bytes(size, '\0');
        // Only a, b, CR and LF, mixed at random, at sizes around 32 and 64 and at odd lengths.
        for (char& c : bytes) c = "ab\r\n"[random() % 4];
        inputs.push_back(bytes);
    }
    for (const std::string& bytes : inputs) {
        std::string expected;
        for (char c : bytes)
            if (c != '\r') expected += c;
        // Exactly as large as the input, so that a read past it shows.
        std::vector<unsigned char> in(bytes.begin(), bytes.end());
        // The output gets drop_slack bytes beyond the input size. Only the first `kept` bytes are
        // compared; anything past them is not checked.
        std::vector<unsigned char> out(bytes.size() + drop_slack);
        std::size_t kept = form()(in.data(), in.size(), out.data());
        EXPECT_EQ(expected, std::string(out.begin(), out.begin() + static_cast<long>(kept)));
    }
}

// passes() is asked only after both halves are taken. For an odd size, the second half is one byte
// longer.
bool looks_like_text(const std::string& input) {
    PcTextCheck check;
    // Fed in two pieces to show that a line may span blocks.
    std::size_t half = input.size() / 2;
    check.take(reinterpret_cast<const unsigned char*>(input.data()), half);
    check.take(reinterpret_cast<const unsigned char*>(input.data()) + half, input.size() - half);
    return check.passes();
}

// A line may hold at most 254 bytes, its CR and LF included: 252 letters plus CR LF pass, 253
// fail, and 251 letters plus CR CR LF pass. Only CR LF ends a line, so lines ending in a lone LF
// or CR add up: ten 29-letter lines give 300 bytes and fail. Tab, form feed, escape, BEL and high
// bytes pass; NUL and the other listed control bytes fail.
TEST(PcTextCheck, JudgesLineLengthsAndNonTextBytes) {
    auto lines = [](int count, int length, const std::string& end) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += std::string(static_cast<std::size_t>(length), 'a') + end;
        return s;
    };
    struct Case {
        std::string input;
        bool passes;
    } cases[] = {
        {"", true},
        {lines(10, 80, "\r\n"), true},
        {lines(1, 252, "\r\n"), true},
        {lines(1, 253, "\r\n"), false},
        {std::string(254, 'a'), true},
        {std::string(255, 'a'), false},
        {lines(1, 251, "\r\r\n"), true},  // both CRs count
        {lines(1, 252, "\r\r\n"), false},
        {lines(10, 29, "\n"), false},  // LF alone never ends a line: 300 bytes
        {lines(10, 19, "\n"), true},   // 200 bytes
        {lines(2, 200, "\r"), false},  // neither does a lone CR
        {std::string("ab\0cd", 5), false},
        {"\t\f\x1b\x07\x80\xff\r\n", true},
        {"\x08", false},
        {"\x0b", false},
        {"\x1c", false},
        {"\x1f", false},
        {"\x0e", false},
        {"\x19", false},
        {"\x06", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.passes, looks_like_text(c.input)) << "input of " << c.input.size() << " bytes";
    }
}

// A line of 2^31 bytes or more fails like any line over the limit: its
// length is counted without overflow. The check starts as if most of the
// line had been taken already.
TEST(PcTextCheck, LinesOfTwoGigabytesAndMoreFail) {
    // The starting counts fall on both sides of 2^31 and 2^32, the points where 32-bit signed and
    // unsigned counts wrap.
    constexpr std::uint64_t two_gigabytes = std::uint64_t{1} << 31;
    const std::string tail(100, 'a');
    const std::string line_end = "\r\nshort\r\n";
    for (std::uint64_t taken : {two_gigabytes - 50, two_gigabytes, two_gigabytes * 2 - 50,
                                two_gigabytes * 2, two_gigabytes * 2 + 10}) {
        // Each start is tried with the tail alone, and with the tail followed by a line end and a
        // short line, so the failure must last after the long line ends.
        for (const std::string& rest : {tail, tail + line_end}) {
            PcTextCheck check(taken);
            check.take(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
            EXPECT_FALSE(check.passes()) << taken << " bytes, then " << rest.size();
        }
    }
    // Past the limit by one, and just within it.
    for (std::uint64_t taken : {std::uint64_t{155}, std::uint64_t{154}}) {
        PcTextCheck check(taken);
        check.take(reinterpret_cast<const unsigned char*>(tail.data()), tail.size());
        EXPECT_EQ(taken == 154, check.passes()) << taken;
    }
}

// The result is a count of blanks plus the rest of the row. The margin acts as if held to
// -128..128: a positive margin puts that many blanks in front, and a negative one strips that many
// leading bytes, leaving nothing when the row is shorter. For example, -300 on 200 bytes leaves
// 72. The whole result is cut to 255 bytes, so 8 blanks leave 247 of 250 letters.
TEST(ShiftRow, InsertsOrStripsAndLimitsTheMargin) {
    struct Case {
        std::string row;
        int margin;
        std::string expected;
    } cases[] = {
        {"abc", 8, "        abc"},
        {"abcdef", -2, "cdef"},
        {"a", -2, ""},
        {"ab", -2, ""},
        {"abc", 0, "abc"},
        {"", 4, "    "},
        {"x", 200, std::string(128, ' ') + "x"},
        {std::string(200, 'y'), -300, std::string(72, 'y')},
        {std::string(250, 'z'), 8, std::string(8, ' ') + std::string(247, 'z')},
        {"abc", -32768, ""},
        {"abc", 32767, std::string(128, ' ') + "abc"},
    };
    for (const Case& c : cases) {
        ShiftedRow shifted = shift_row(c.row, c.margin);
        EXPECT_EQ(c.expected, std::string(shifted.blanks, ' ') + std::string(shifted.text))
            << c.margin << " on " << c.row.size() << " bytes";
    }
}

/// Runs one row through RCLAMP's row writer; returns the rows written.
std::string clamp(const std::string& input, int margin, bool pad, bool wrap,
                  unsigned char pad_character = ' ') {
    // An anonymous in-memory file, so the rows written can be read back with pread from offset 0.
    int fd = memfd_create("rclamp-test", 0);
    {
        // The stream is flushed before its scope ends and before the file is read.
        OutStream out(fd, 4096, false);
        write_clamped_row(input, {margin, pad_character, pad, wrap}, out);
        out.flush();
    }
    // Room for 1200 bytes; the largest expected output here, 255 rows of "q\r\n", is 765 bytes. A
    // negative pread result becomes an empty string.
    std::string written(600 * 2, '\0');
    ssize_t n = pread(fd, written.data(), written.size(), 0);
    close(fd);
    written.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    return written;
}

// Each row written ends in CR LF and holds at most margin bytes. Without wrap the rest is cut off;
// with wrap it continues on further rows. Pad fills the last row with the pad byte up to margin. A
// row exactly margin long gives one row even with wrap, and an empty row still gives one row.
TEST(ClampRow, CutsWrapsAndPadsAtFixedPositions) {
    const std::string letters25 = "abcdefghijklmnopqrstuvwxy";
    struct Case {
        std::string row;
        int margin;
        bool pad, wrap;
        std::string expected;
    } cases[] = {
        {letters25, 10, false, false, "abcdefghij\r\n"},
        {"abcd", 10, false, false, "abcd\r\n"},
        {letters25, 10, false, true, "abcdefghij\r\nklmnopqrst\r\nuvwxy\r\n"},
        {letters25.substr(0, 20), 10, false, true, "abcdefghij\r\nklmnopqrst\r\n"},
        {letters25, 10, true, true, "abcdefghij\r\nklmnopqrst\r\nuvwxy     \r\n"},
        {letters25, 10, true, false, "abcdefghij\r\n"},
        {"abc", 10, true, false, "abc       \r\n"},
        {"", 10, true, false, "          \r\n"},
        {"", 10, true, true, "          \r\n"},
        {"", 10, false, true, "\r\n"},
        {"", 10, false, false, "\r\n"},
        {"abcdefghij", 10, true, true, "abcdefghij\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, clamp(c.row, c.margin, c.pad, c.wrap))
            << c.row << " margin " << c.margin << " pad " << c.pad << " wrap " << c.wrap;
    }
    EXPECT_EQ("abc.......\r\n", clamp("abc", 10, true, false, '.'));
    // A pad byte of 0 is written as bytes; the expected string is built with an explicit length of
    // 6.
    EXPECT_EQ(std::string("ab\0\0\r\n", 6), clamp("ab", 4, true, false, 0));

    std::string one_per_row;
    for (int i = 0; i < 255; ++i) one_per_row += "q\r\n";
    // Margin 1 with wrap turns 255 bytes into 255 one-byte rows.
    EXPECT_EQ(one_per_row, clamp(std::string(255, 'q'), 1, false, true));
}

}  // namespace
}  // namespace nordtext
