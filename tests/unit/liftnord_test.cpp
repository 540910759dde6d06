#include "converters/liftnord/liftnord.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converters/liftnord/control_map_copy.h"
#include "converters/liftnord/sequence_replace.h"
#include "support/file_checks.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

using liftnord::Translation;

std::string translate(const std::string& row, Translation translation) {
    Row out;
    liftnord::translate_row(row, translation, out);
    return std::string(out.view());
}

// The letters as bytes: ä å ö Ä Å Ö.
const std::string ae = "\x84", aa = "\x86", oe = "\x94", AE = "\x8E", AA = "\x8F", OE = "\x99";

TEST(LiftnordTranslateRow, EachSwitchSetOnTheExamples) {
    const Translation none{false, false, false};
    const Translation vax{true, false, false};
    const Translation caret{false, true, false};
    const Translation control{false, false, true};
    const Translation vax_caret{true, true, false};
    const std::string nul(1, '\0');
    struct Case {
        std::string row;
        Translation translation;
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
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, translate(c.row, c.translation)) << "row " << c.row;
    }
}

TEST(LiftnordTranslateRow, FortyNineVaxSequencesBecomeFortyNineLetters) {
    std::string row, expected;
    for (int i = 0; i < 49; ++i) {
        row += std::string(liftnord::vax_sequences[i % 6]);
        expected += std::string(liftnord::letters[i % 6]);
    }
    ASSERT_EQ(245u, row.size());
    EXPECT_EQ(expected, translate(row, {true, false, false}));
}

// Rows of every length up to 255 with random bytes, where the switches do
// not matter beyond the byte map: the result is the map applied byte by
// byte, whatever the length and wherever the changed bytes stand.
TEST(LiftnordTranslateRow, CharacterStepIsTheMapOnEveryByte) {
    std::mt19937 random(437);
    const std::string alphabet = std::string("ab[\\]{|}\x04\x06\x0E\x0F\x14\x19\x1A\t\x80\xFF", 18);
    for (bool control : {false, true}) {
        const liftnord::ByteMap& map = control ? liftnord::control_map : liftnord::letter_map;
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

// The control map's copy kernel in each form, into another buffer and in
// place, at every length around the vector width.
class ControlMapCopyForms : public test::FormTest<CopyThroughMap> {};
NORDTEXT_FOR_EACH_FORM(ControlMapCopyForms, control_map_copy_forms);

TEST_P(ControlMapCopyForms, CopyThroughTheControlMap) {
    std::mt19937 random(1437);
    for (std::size_t length = 0; length <= 100; ++length) {
        std::string row(length, '\0');
        for (char& c : row) c = static_cast<char>(random() % 4 == 0 ? random() % 32 : random());
        std::string expected = row;
        for (char& c : expected) {
            c = static_cast<char>(liftnord::control_map[static_cast<unsigned char>(c)]);
        }
        std::string copy(length, '\0');
        form()(reinterpret_cast<const unsigned char*>(row.data()), length,
               reinterpret_cast<unsigned char*>(copy.data()));
        EXPECT_EQ(expected, copy) << "length " << length;
        form()(reinterpret_cast<const unsigned char*>(row.data()), length,
               reinterpret_cast<unsigned char*>(row.data()));
        EXPECT_EQ(expected, row) << "in place, length " << length;
    }
}

// The sequences replaced over long stretches of rows, dense in sequences,
// their halves and near misses, in each form, against replacing each
// sequence in turn, kind after kind.
class ReplaceSequencesForms : public test::FormTest<ReplaceSequences> {};
NORDTEXT_FOR_EACH_FORM(ReplaceSequencesForms, replace_sequences_forms);

std::string each_in_turn(std::string text, bool vax, bool caret) {
    for (bool kind : {true, false}) {
        if (kind ? !vax : !caret) continue;
        const auto& sequences = kind ? liftnord::vax_sequences : liftnord::caret_sequences;
        for (std::size_t j = 0; j < sequences.size(); ++j) {
            for (std::size_t at; (at = text.find(sequences[j])) != std::string::npos;) {
                text.replace(at, sequences[j].size(), liftnord::letters[j]);
            }
        }
    }
    return text;
}

TEST_P(ReplaceSequencesForms, ReplaceEachSequenceAsInTurn) {
    const std::vector<std::string> pieces = {
        "<IND>", "<SSA>", "<CCH>", "<SS2>", "<SS3>", "<X99>", "^D",    "^F",   "^T",
        "^N",    "^O",    "^Y",    "<",     "^",     "<IN",   "<SS4>", "^^D",  "<<IND>",
        ">",     "\r\n",  "ab",    "I",     "D>",    "^d",    "<ind>", "\x84", "[{",
    };
    std::mt19937 random(31);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = random() % 300;
        while (text.size() < length) text += pieces[random() % pieces.size()];
        const bool vax = random() % 4 != 0;
        const bool caret = random() % 4 != 0;
        std::vector<unsigned char> bytes(text.begin(), text.end());
        const std::size_t size = form()(bytes.data(), bytes.size(), vax, caret);
        ASSERT_EQ(each_in_turn(text, vax, caret),
                  std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)))
            << text << (vax ? " /v" : "") << (caret ? " /c" : "");
    }
}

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
        EXPECT_EQ(letter, liftnord::letter_map[static_cast<std::size_t>(b)]) << "byte " << b;
        EXPECT_EQ(control, liftnord::control_map[static_cast<std::size_t>(b)]) << "byte " << b;
    }
}

TEST(ConverterDevices, DeviceNamesInAnyCaseNameTheirHostDevices) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NUL", "/dev/null"},   {"nul", "/dev/null"},     {"PRN", "/dev/lp0"},
        {"Lpt1", "/dev/lp0"},   {"LPT3", "/dev/lp2"},     {"aux", "/dev/ttyS0"},
        {"COM1", "/dev/ttyS0"}, {"com4", "/dev/ttyS3"},   {"CON", "CON"},
        {"nul.txt", "nul.txt"}, {"/tmp/NUL", "/tmp/NUL"}, {"LPT4", "LPT4"},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(path, device_path(name)) << name;
    EXPECT_FALSE(not_console("con"));
    EXPECT_FALSE(not_console("CON"));
    EXPECT_TRUE(not_console("NUL"));
    EXPECT_TRUE(not_console("/tmp/con"));
}

}  // namespace
}  // namespace nordtext
