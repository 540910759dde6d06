// Number arguments and the report of a bad one.

#include "support/number.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/streams.h"
#include "tests/harness/memory_file.h"

namespace nordtext {
namespace {

using test::MemoryFile;

// Leading spaces are skipped but trailing ones are not. Hex wraps to 32 bits ($FFFFFFFF is -1 and
// -$FFFFFFFF is 1), while decimal must fit: 2147483647 passes, 2147483648 fails at its tenth
// digit, and -2147483648 fails at its eleventh.
TEST(ReadNumber, AcceptsTheNumberSyntaxAndPointsAtTheFirstBadCharacter) {
    struct Case {
        std::string text;
        bool ok;
        // 0 in every failing case here.
        std::int32_t full_value;
        // One-based column of the first bad byte, or one past the end when the text stops too
        // soon: "-" gives 2 and "" gives 1; 0 on success.
        std::size_t error_position;
    } cases[] = {
        {"68", true, 68, 0},
        {"  68", true, 68, 0},
        {"-5", true, -5, 0},
        {"+5", true, 5, 0},
        {"$1F", true, 31, 0},
        {"$1f", true, 31, 0},
        {"-$10", true, -16, 0},
        {"65537", true, 65537, 0},  // more than 16 bits
        {"32768", true, 32768, 0},
        {"2147483647", true, 2147483647, 0},
        {"$FFFFFFFF", true, -1, 0},
        {"$000000001", true, 1, 0},  // leading zeros are not significant
        {"$80000000", true, -2147483647 - 1, 0},
        {"-2147483647", true, -2147483647, 0},
        {"-$FFFFFFFF", true, 1, 0},
        {"12x", false, 0, 3},
        {"68 ", false, 0, 3},
        {"x", false, 0, 1},
        {"-", false, 0, 2},
        {"$", false, 0, 2},
        {"", false, 0, 1},
        {"   ", false, 0, 4},
        {"$G", false, 0, 2},
        {"2147483648", false, 0, 10},
        {"-2147483648", false, 0, 11},
        {"99999999999", false, 0, 10},
        {"$123456789", false, 0, 10},
        {"+-1", false, 0, 2},
        {" 1 2", false, 0, 3},
        {"?", false, 0, 1},
    };
    for (const Case& c : cases) {
        NumberValue v = read_number(c.text);
        EXPECT_EQ(c.ok, v.ok) << '"' << c.text << '"';
        EXPECT_EQ(c.full_value, v.full_value) << '"' << c.text << '"';
        EXPECT_EQ(c.error_position, v.error_position) << '"' << c.text << '"';
    }
}

// Each failure writes "ERROR IN VALUE", the text, and a caret after position minus one spaces, so
// "12x" puts it under column 3 and "-" one past the end; a good value writes nothing.
TEST(ParseValue, ReportsWithACaretUnderTheBadColumn) {
    MemoryFile file("");
    {
        OutStream out(file.fd, 64, false);
        EXPECT_FALSE(parse_value(out, "12x").ok);
        EXPECT_FALSE(parse_value(out, "-").ok);
        EXPECT_TRUE(parse_value(out, "7").ok);
        // The 49 bytes of reports fit within the 64-byte buffer; this flush sends them before the
        // file is read.
        out.flush();
    }
    EXPECT_EQ("ERROR IN VALUE\r\n12x\r\n  ^\r\nERROR IN VALUE\r\n-\r\n ^\r\n", file.contents());
}

}  // namespace
}  // namespace nordtext
