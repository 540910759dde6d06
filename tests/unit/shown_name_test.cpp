// shown_name: how a file name stands in a console message.

#include "support/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace nordtext {
namespace {

// Bytes 0 to 31 show as a caret and the byte plus 64, and 127 shows as "^?". Every other byte
// stays as it is, the caret and bytes 128 to 255 included, so "\x1B[2J" shows as "^[[2J".
TEST(ShownName, ControlBytesInCaretFormAllElseAsItIs) {
    struct NameCase {
        std::string name;
        std::string shown;
    };
    const NameCase cases[] = {
        {"", ""},
        {"/home/me/in.txt", "/home/me/in.txt"},
        {std::string(1, '\0'), "^@"},
        {"\x01", "^A"},
        {"a\x07"
         "b",
         "a^Gb"},
        {"a\nb", "a^Jb"},
        {"a\rb", "a^Mb"},
        {"\x1B[2J", "^[[2J"},
        {"\x1C\x1D\x1E\x1F", "^\\^]^^^_"},
        {"x\x7F", "x^?"},
        // Printable ASCII, the caret itself and bytes from 128 up stay.
        {" ~^?", " ~^?"},
        {"\x80\x9B\xFF", "\x80\x9B\xFF"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(c.shown, shown_name(c.name)) << c.shown;
    }
}

// Checks the rule on each byte below 128 on its own: byte 7 plus 64 is 71, so it shows as "^G",
// and byte 0 shows as "^@".
TEST(ShownName, EveryByteFromZeroTo127) {
    for (int byte = 0; byte < 128; ++byte) {
        const std::string shown = shown_name(std::string(1, static_cast<char>(byte)));
        if (byte < 32) {
            EXPECT_EQ(std::string({'^', static_cast<char>(byte + 64)}), shown) << byte;
        } else if (byte == 127) {
            EXPECT_EQ("^?", shown);
        } else {
            EXPECT_EQ(std::string(1, static_cast<char>(byte)), shown) << byte;
        }
    }
}

}  // namespace
}  // namespace nordtext
