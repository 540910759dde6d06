/*
 * Tests the Liftnord conversion at three levels: translate_liftnord on single rows under the
 * switches of LiftnordTranslation, translate_liftnord_plain over stretches of CR LF rows, and the
 * two byte maps both rest on. It also tests the device-name helpers. The row cases are hand-picked
 * examples, a 49-sequence row, and random rows checked against the map applied byte by byte. Each
 * plain-rows case is also rebuilt row by row through translate_liftnord, so the two routines must
 * agree on every row taken.
 */
#include "converters/liftnord/liftnord.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/file_checks.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

// Runs the row step into a fresh Row and returns a copy of its bytes, so each case starts from an
// empty output.
std::string translate(const std::string& row, LiftnordTranslation translation) {
    Row out;
    translate_liftnord(row, translation, out);
    return std::string(out.view());
}

// The letters as bytes: ä å ö Ä Å Ö.
const std::string ae = "\x84", aa = "\x86", oe = "\x94", AE = "\x8E", AA = "\x8F", OE = "\x99";

// With every switch off only the letter map acts: "[Hej]" keeps "Hej" and its brackets become AE
// and AA, while sequences and control bytes pass through unchanged.
TEST(LiftnordTranslateRow, EachSwitchSetOnTheExamples) {
    const LiftnordTranslation none{false, false, false};
    const LiftnordTranslation vax{true, false, false};
    const LiftnordTranslation caret{false, true, false};
    const LiftnordTranslation control{false, false, true};
    const LiftnordTranslation vax_caret{true, true, false};
    // Built with a count, since a byte 0 inside a quoted literal would end the text when it is
    // turned into a std::string.
    const std::string nul(1, '\0');
    struct Case {
        std::string row;
        LiftnordTranslation translation;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"[Hej]", none, AE + "Hej" + AA},
        {"{|}\\", none, ae + oe + aa + OE},
        {"<IND>^D\x04", none, "<IND>^D\x04"},
        {"<IND><SSA><CCH>", vax, ae + aa + oe},
        {"<IND>>", vax, ae + ">"},
        {"<ind>", vax, "<ind>"},
        {"<SS2><SS3><X99>", vax, AE + AA + OE},
        {"^D^F^T^N^O^Y", caret, ae + aa + oe + AE + AA + OE},
        {"^^DD", caret, "^" + ae + "D"},
        {"^D", vax, "^D"},
        {"\x04\x06\x0E\x0F\x14\x19\t", control, ae + aa + AE + AA + oe + OE + "\t"},
        {"\x04[", none, "\x04" + AE},
        {"<IND>^D", vax_caret, ae + ae},
        // Both kinds in one row, next to each other and cut short.
        {"^<IND>^^D<SS2^Y<X99>^", vax_caret, "^" + ae + "^" + ae + "<SS2" + OE + OE + "^"},
        {"a" + nul + "<IND>^D", vax_caret, "a" + ae + ae + ae},
        // A byte 0 goes with the first sequence replaced in the row.
        {"a" + nul + "<SSA>", vax, "a" + aa + aa},
        {"a" + nul + "b", vax, "a" + nul + "b"},
        // Brackets made by the letter map are not part of a sequence.
        {"<IND[", vax, "<IND" + AE},
    };
    // A worked mix under vax_caret: "^<IND>^^D<SS2^Y<X99>^" keeps the leading caret and turns
    // <IND> into ae. It keeps the first caret of "^^" and turns the ^D after it into ae. It leaves
    // "<SS2" as it is because a caret cuts it short, turns ^Y and <X99> into OE each, and keeps
    // the final caret.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, translate(c.row, c.translation)) << "row " << c.row;
    }
}

// 49 sequences of 5 bytes give 245 bytes; cycling i % 6 pairs each vax sequence with the letter of
// the same index, so the expected row is 49 letters.
TEST(LiftnordTranslateRow, FortyNineVaxSequencesBecomeFortyNineLetters) {
    std::string row, expected;
    for (int i = 0; i < 49; ++i) {
        row += std::string(vax_sequences[i % 6]);
        expected += std::string(liftnord_letters[i % 6]);
    }
    ASSERT_EQ(245u, row.size());
    EXPECT_EQ(expected, translate(row, {true, false, false}));
}

// Rows of every length up to 255 with random bytes, where the switches do
// not matter beyond the byte map: the result is the map applied byte by
// byte, whatever the length and wherever the changed bytes stand.
TEST(LiftnordTranslateRow, CharacterStepIsTheMapOnEveryByte) {
    std::mt19937 random(437);
    // Every byte either map changes, plus a, b, 26, tab, 128 and 255, which neither changes; this
    // set and the filler bytes c to v hold no '<' or '^', so no sequence can form and only the map
    // decides.
    const std::string alphabet = std::string("ab[\\]{|}\x04\x06\x0E\x0F\x14\x19\x1A\t\x80\xFF", 18);
    for (bool control : {false, true}) {
        const ByteMap& map = control ? liftnord_control_map : liftnord_letter_map;
        for (std::size_t length = 0; length <= 255; ++length) {
            std::string row;
            for (std::size_t i = 0; i < length; ++i) {
                // Mostly plain text, now and then a byte that may change.
                row += random() % 8 == 0 ? alphabet[random() % alphabet.size()]
                                         : static_cast<char>('c' + random() % 20);
            }
            std::string expected = row;
            for (char& c : expected) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
            EXPECT_EQ(expected, translate(row, {false, false, control})) << "length " << length;
        }
    }
}

// The fast path over a stretch of plain rows: how far it goes, what the rows
// it takes become, and that they are what the row step makes of each.
struct PlainCase {
    std::string rows;
    LiftnordTranslation translation;
    // Passed as the last argument of translate_liftnord_plain; in the vax cases where it is false,
    // taking stops in front of the first row that holds a sequence: 4 of 13 bytes, and 0 for
    // "<IND>\r\n".
    bool holds_no_byte_zero;
    std::size_t taken;
    // Bytes written to the front of the same buffer; this can be fewer than taken, as 9 for the 13
    // bytes of "a[\r\nb<IND>c\r\n", where <IND> becomes one byte.
    std::string written;
};

TEST(LiftnordPlainRows, TakeTheRowsTheRowStepWouldGiveAlike) {
    const LiftnordTranslation none{false, false, false};
    const LiftnordTranslation vax{true, false, false};
    const LiftnordTranslation caret{false, true, false};
    const LiftnordTranslation control{false, false, true};
    const std::vector<PlainCase> cases = {
        {"", none, true, 0, ""},
        {"ab[c]\r\nx{y}\r\n", none, true, 13,
         "ab\x8E"
         "c\x8F\r\nx\x84y\x86\r\n"},
        {"<IND>^D\r\n", none, false, 9, "<IND>^D\r\n"},
        {"a[\r\nb<IND>c\r\n", vax, true, 13,
         "a\x8E\r\nb\x84"
         "c\r\n"},
        {"a[\r\nb<IND>c\r\n", vax, false, 4, "a\x8E\r\n"},
        {"<IND>\r\n", vax, false, 0, ""},
        {"x^D\r\n^Y\r\n", caret, true, 9, "x\x84\r\n\x99\r\n"},
        {"x^D\r\n", vax, true, 5, "x^D\r\n"},
        {"\x04\x06[\x19\r\n", control, true, 6, "\x84\x86\x8E\x99\r\n"},
        {"\x04\r\n", none, true, 3, "\x04\r\n"},
    };
    for (const PlainCase& c : cases) {
        std::string rows = c.rows;
        const TranslatedRows done =
            translate_liftnord_plain({reinterpret_cast<unsigned char*>(rows.data()), rows.size()},
                                     c.translation, c.holds_no_byte_zero);
        EXPECT_EQ(c.taken, done.taken) << c.rows;
        EXPECT_EQ(c.written, rows.substr(0, done.written)) << c.rows;
        std::string row_by_row;
        // Each row starts 2 bytes past the CR LF before it, and the loop ends at taken, so only
        // the rows that were taken are rebuilt.
        for (std::size_t at = 0, end; at < c.taken; at = end + 2) {
            end = c.rows.find("\r\n", at);
            row_by_row += translate(c.rows.substr(at, end - at), c.translation) + "\r\n";
        }
        EXPECT_EQ(row_by_row, c.written) << c.rows;
    }
}

// Rebuilds both maps from six letter pairs and six control pairs and compares all 256 bytes: a
// letter byte changes in both maps, a control byte only in the control map, and every other byte
// maps to itself.
TEST(LiftnordTables, ControlMapIsTheLetterMapPlusSixControlBytes) {
    const std::string letter_from = "[\\]{|}";
    const std::string letter_to = AE + OE + AA + ae + oe + aa;
    const std::string control_from = "\x04\x06\x0E\x0F\x14\x19";
    const std::string control_to = ae + aa + AE + AA + oe + OE;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        int letter = b, control = b;
        if (auto at = letter_from.find(c); at != std::string::npos) {
            letter = control = static_cast<unsigned char>(letter_to[at]);
        }
        if (auto at = control_from.find(c); at != std::string::npos) {
            control = static_cast<unsigned char>(control_to[at]);
        }
        EXPECT_EQ(letter, liftnord_letter_map[static_cast<std::size_t>(b)]) << "byte " << b;
        EXPECT_EQ(control, liftnord_control_map[static_cast<std::size_t>(b)]) << "byte " << b;
    }
}

// Matching ignores case; LPT and COM numbers map to the host device one lower, as LPT3 to
// /dev/lp2, while CON, LPT4, a name with an extension and a path with a directory come back
// unchanged.
TEST(ConverterDevices, DeviceNamesInAnyCaseNameTheirHostDevices) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NUL", "/dev/null"},   {"nul", "/dev/null"},     {"PRN", "/dev/lp0"},
        {"Lpt1", "/dev/lp0"},   {"LPT3", "/dev/lp2"},     {"aux", "/dev/ttyS0"},
        {"COM1", "/dev/ttyS0"}, {"com4", "/dev/ttyS3"},   {"CON", "CON"},
        {"nul.txt", "nul.txt"}, {"/tmp/NUL", "/tmp/NUL"}, {"LPT4", "LPT4"},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(path, device_path(name)) << name;
    // Only the bare name con, in any case, counts as the console; a path that ends in con does
    // not.
    EXPECT_FALSE(not_console("con"));
    EXPECT_FALSE(not_console("CON"));
    EXPECT_TRUE(not_console("NUL"));
    EXPECT_TRUE(not_console("/tmp/con"));
}

}  // namespace
}  // namespace nordtext
