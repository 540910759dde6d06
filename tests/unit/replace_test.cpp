// String substitution within a row.

#include "support/replace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/row.h"

namespace nordtext {
namespace {

// After a match the search resumes past it, so "aa" in "aaa" gives "Xa". Inserted text is never
// searched, so replacing "a" with "aa" in banana ends. Matching is case-sensitive.
TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
    using namespace std::string_literals;
    struct Case {
        std::string search, replacement, row, expected;
    } cases[] = {
        {"home", "domicile", "home sweet home", "domicile sweet domicile"},
        {"home", "domicile", "Home", "Home"},
        {"aa", "X", "aaa", "Xa"},
        {"aa", "X", "aaaa", "XX"},
        {"a", "aa", "banana", "baanaanaa"},
        {"pc", "PC", "pcpc", "PCPC"},
        {"abc", "abc", "x\0y"s, "x\0y"s},      // no occurrence: byte 0 stays
        {"abc", "abc", "x\0abc"s, "xabcabc"},  // occurrence: byte 0 replaced too
        {"<IND>", "\x84", "<IND>>", "\x84>"},
        {"^D", "\x84", "^^DD",
         "^\x84"
         "D"},
        {"ab", "", "xabyab", "xy"},
        {"", "x", "abc", "abc"},        // an empty search never occurs
        {"b", "\0"s, "abc"s, "a\0c"s},  // a byte 0 put in is not searched again
    };
    // A byte 0 in the row stays unless some match occurs; then it becomes the replacement too, so
    // "x\0abc" gives "xabcabc".
    for (const Case& c : cases) {
        Row row(c.row);
        replace_all(c.search, c.replacement, row);
        EXPECT_EQ(c.expected, row.view()) << c.search << " -> " << c.replacement << " in " << c.row;
    }
}

// Ten x's, one every 25 bytes, each grow by 2 bytes, taking 250 bytes to 270; only the first 255
// are kept.
TEST(ReplaceAll, CutsTheRowAt255Bytes) {
    std::string text(250, '.');
    for (int i = 0; i < 10; ++i) text[static_cast<std::size_t>(i) * 25] = 'x';
    Row row(text);
    replace_all("x", "xyz", row);
    std::string full;
    for (char c : text) full += c == 'x' ? std::string("xyz") : std::string(1, c);
    EXPECT_EQ(full.substr(0, 255), row.view());

    // 49 sequences of 5 bytes shrink to 49 single bytes, so a 245-byte row loses nothing.
    std::string sequences;
    for (int i = 0; i < 49; ++i) sequences += "<IND>";
    Row many(sequences);
    replace_all("<IND>", "\x84", many);
    EXPECT_EQ(std::string(49, '\x84'), many.view());
}

}  // namespace
}  // namespace nordtext
