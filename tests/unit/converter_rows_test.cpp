#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "converters/bksweep/bksweep.h"
#include "converters/dropnord/dropnord_table.h"
#include "converters/frame/converter_frame.h"
#include "support/row.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

using test::listed;

constexpr int BS = 8;

std::string bytes_of(const std::vector<int>& values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

/// A converter's row step under test, named for failure messages.
struct RowStep {
    const char* name;
    void (*apply)(Row& row);
};

const RowStep sweep{"sweep_backspaces", sweep_backspaces};
const RowStep noise{"filter_noise", filter_noise};
const RowStep dropnord{"translate_dropnord", [](Row& row) { translate_dropnord(row); }};

/// A row step's edge case: the row before and after the step.
struct RowCase {
    const RowStep& step;
    std::vector<int> input;
    std::vector<int> expected;
};

// ------------------------------------------------------------ plain rows

TEST(WholeRowsBefore, CutsAtTheLastCrLfInFront) {
    // A lone LF is a byte of its row; rows end only at CR LF.
    const std::string rows = "ab\r\nc\nd\r\n\r\n\nx\r\n";
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 0}, {1, 0},  {3, 0},   {4, 4},   {5, 4},   {6, 4},   {8, 4},
        {9, 9}, {10, 9}, {11, 11}, {12, 11}, {14, 11}, {15, 15},
    };
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(rows.data()),
                                               rows.size());
    for (auto [at, expected] : cases) EXPECT_EQ(expected, whole_rows_before(bytes, at)) << at;
}

// ---------------------------------------------------------------- edge cases

// A converter for the stretch step: its row step removes each "x" and
// doubles each "y" (a row that grows); its fast path takes the rows in front
// of the first "x" or "y". Both change "a" to "A".
void edit_row(std::string_view row, const SwitchFlags&, Row& out) {
    std::string edited;
    for (char c : row) {
        if (c == 'x' || c == 'z') continue;
        edited += c == 'a' ? std::string("A") : c == 'y' ? std::string("yy") : std::string(1, c);
    }
    out.assign(edited);
}

// Takes the rows in front of the first "x" or "y" itself: their "z"s go, so
// that they shrink, and their "a"s become "A".
TranslatedRows edit_plain_rows(std::span<unsigned char> rows, const SwitchFlags&, bool) {
    std::size_t size = rows.size();
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (rows[at] == 'x' || rows[at] == 'y') {
            size = whole_rows_before(rows, at);
            break;
        }
    }
    std::size_t written = 0;
    for (std::size_t at = 0; at < size; ++at) {
        if (rows[at] != 'z') rows[written++] = rows[at] == 'a' ? 'A' : rows[at];
    }
    return {size, written};
}

TEST(TranslateRowsInPlace, RowsThatChangeMoveDownUntilOneWouldGrow) {
    Converter editor{};
    editor.translate_row = edit_row;
    editor.translate_plain_rows = edit_plain_rows;
    struct Case {
        std::string rows;
        std::string written;
        std::size_t taken;
    };
    const std::vector<Case> cases = {
        {"ab\r\ncd\r\n", "Ab\r\ncd\r\n", 8},
        {"axb\r\ncd\r\nxx\r\nab\r\n", "Ab\r\ncd\r\n\r\nAb\r\n", 17},
        {"xa\r\nxxa\r\nxxxa\r\n", "A\r\nA\r\nA\r\n", 15},
        {"ab\r\nay\r\ncd\r\n", "Ab\r\n", 4},  // the row that grows stops it
        {"xy\r\nz\r\n", "yy\r\n\r\n", 7},     // as long as before: taken
        {"y\r\n", "", 0},
        // Rows the fast path shrinks, and a row step between them.
        {"zaz\r\nxb\r\nzz\r\nc\r\n", "A\r\nb\r\n\r\nc\r\n", 16},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(c.rows.begin(), c.rows.end());
        Row row;
        const TranslatedRows done = translate_rows_in_place(editor, {}, bytes, row);
        EXPECT_EQ(c.taken, done.taken) << listed(c.rows);
        EXPECT_EQ(c.written, std::string(bytes.begin(), bytes.begin() + done.written))
            << listed(c.rows);
        // What lies past the rows taken is left as it was.
        EXPECT_EQ(c.rows.substr(c.taken),
                  std::string(bytes.begin() + static_cast<std::ptrdiff_t>(c.taken), bytes.end()));
    }
}

TEST(RowSteps, HandleTheirEdgeCases) {
    const RowCase cases[] = {
        // BKSWEEP's backspaces.
        {sweep, {'a', 'b', 'c', BS, BS, 'd'}, {'a', 'd'}},
        {sweep, {BS, BS, 'a', 'b'}, {'a', 'b'}},
        {sweep, {'a', 'b', BS, BS, BS, 'c'}, {'c'}},
        {sweep, {'a', 'b', 'c', BS}, {'a', 'b'}},
        {sweep, {BS, BS, BS}, {}},
        {sweep, {'a', 'b', 127, 'c'}, {'a', 'b', 127, 'c'}},
        {sweep, {'a', 9, BS, 'b'}, {'a', 'b'}},
        {sweep, {'a', 'b', 10, BS, 'c'}, {'a', 'b', 'c'}},
        {sweep, {'x', 1, BS, 'y'}, {'x', 'y'}},
        // Noise bytes are plain characters here.
        {sweep, {'w', '3', BS, 255, 0}, {'w', 255, 0}},
        // A leading run is dropped without eating what follows.
        {sweep, {BS, 'a', BS, BS, 'b', 'c', BS, 'd'}, {'b', 'd'}},
        {sweep, {}, {}},
        // BKSWEEP's line noise.
        {noise, {'H', 'e', 'l', 'l', 'o', '~'}, {'H', 'e', 'l', 'l', 'o'}},
        {noise, {'a', 'b', 'c', 9, 'd', 'e', 'f'}, {'a', 'b', 'c', 'd', 'e', 'f'}},
        {noise, {'a', 10, 'b', 12, 'c'}, {'a', 10, 'b', 12, 'c'}},
        {noise, {'a', 132, 'b', 129, 'c'}, {'a', 132, 'b', 'c'}},
        {noise, {'w', 'w', '3', '3'}, {}},
        // Removing "w3" forms "xD", whose turn comes later.
        {noise, {'x', 'w', '3', 'D'}, {}},
        // Removing "xD" forms "w3", whose turn has passed.
        {noise, {'w', 'x', 'D', '3'}, {'w', '3'}},
        {noise, {'~', 'r'}, {'r'}},
        {noise, {134, 'i'}, {}},
        {noise, {132, '_'}, {}},
        {noise, {143, 'i'}, {143, 'i'}},
        {noise, {134, 'I'}, {134, 'I'}},
        {noise, {'W', '3', 'x', 'd'}, {'W', '3', 'x', 'd'}},
        // A dropped byte between the halves lets the string form.
        {noise, {'w', 1, '3', 'x', 200, 'D'}, {}},
        // Removing "ä_" forms "åi" and "w3", whose turns have passed.
        {noise, {134, 132, '_', 'i', 'w', 132, '_', '3'}, {134, 'i', 'w', '3'}},
        {noise, {BS, 'a'}, {BS, 'a'}},
        {noise, {0, 9, 13, 27, 127, 128, 255}, {}},
        {noise, {}, {}},
        // DROPNORD's table.
        {dropnord, {132, 134, 148, 142, 143, 153}, {'a', 'a', 'o', 'A', 'A', 'O'}},
        {dropnord, {128, 157, 255}, {'c', 'y', ' '}},
        // The brackets and braces of the 7-bit national variant stay.
        {dropnord,
         {'[', '\\', ']', '{', '|', '}', 0, 127},
         {'[', '\\', ']', '{', '|', '}', 0, 127}},
        // A double-line box.
        {dropnord,
         {201, 205, 187, 186, ' ', 186, 200, 205, 188},
         {'+', '-', '+', '!', ' ', '!', '+', '-', '+'}},
        {dropnord, {236, 225}, {'@', 'b'}},
        {dropnord, {}, {}},
    };
    for (const RowCase& c : cases) {
        Row row(bytes_of(c.input));
        c.step.apply(row);
        EXPECT_EQ(listed(bytes_of(c.expected)), listed(row.view()))
            << c.step.name << ", input " << listed(bytes_of(c.input));
    }
}

// The fast path over a stretch of plain rows: how far it goes, what the rows
// it takes become, and that they are what the row steps make of each.
struct SweepPlainCase {
    std::string rows;
    bool noise;
    std::size_t taken;
    std::string written;
};

TEST(SweepPlainRows, TakeTheRowsTheRowStepsWouldGiveAlike) {
    const std::vector<SweepPlainCase> cases = {
        {"", false, 0, ""},
        {"abc\r\nde\r\n", false, 9, "abc\r\nde\r\n"},
        {"ab\r\nc\bd\r\nef\r\n", false, 4, "ab\r\n"},
        {"c\bd\r\nx\b\by\r\nef\r\ng\bh\r\n", false, 15, "d\r\ny\r\nef\r\n"},
        {"a\x01"
         "b\r\n\xFF\r\n",
         true, 8, "ab\r\n\r\n"},
        {"a\x01"
         "b\r\n\xFF\r\n",
         false, 8,
         "a\x01"
         "b\r\n\xFF\r\n"},
        {"a\x01\bb\r\nw3\r\n", true, 10, "ab\r\n\r\n"},
        {"\b\r\n", true, 3, "\r\n"},
    };
    for (const SweepPlainCase& c : cases) {
        std::string rows = c.rows;
        const TranslatedRows done =
            sweep_plain_rows({reinterpret_cast<unsigned char*>(rows.data()), rows.size()}, c.noise);
        EXPECT_EQ(c.taken, done.taken) << listed(c.rows);
        EXPECT_EQ(listed(c.written), listed(rows.substr(0, done.written))) << listed(c.rows);
        std::string row_by_row;
        for (std::size_t at = 0, end; at < c.taken; at = end + 2) {
            end = c.rows.find("\r\n", at);
            Row row(c.rows.substr(at, end - at));
            sweep_backspaces(row);
            if (c.noise) filter_noise(row);
            row_by_row += std::string(row.view()) + "\r\n";
        }
        EXPECT_EQ(listed(row_by_row), listed(c.written)) << listed(c.rows);
    }
}

// --------------------------------------------------------------------- noise

TEST(NoiseStrings, AreTheFiveFixedPairsInOrder) {
    const std::pair<int, int> expected[] = {
        {119, 51}, {134, 105}, {132, 95}, {120, 68}, {126, 114}};
    ASSERT_EQ(std::size(expected), noise_strings.size());
    for (std::size_t i = 0; i < noise_strings.size(); ++i) {
        EXPECT_EQ(bytes_of({expected[i].first, expected[i].second}), noise_strings[i]) << i;
    }
}

bool listed_clean(int b) {
    return b == 8 || b == 10 || b == 12 || (b >= ' ' && b <= '}') || b == 132 || b == 134 ||
           b == 142 || b == 143 || b == 148 || b == 153;
}

TEST(FilterNoise, KeepsExactlyTheCleanBytes) {
    // Each byte on its own, so that no noise string can form.
    auto clean = listed_clean;
    for (int b = 0; b < 256; ++b) {
        Row row(bytes_of({b}));
        filter_noise(row);
        EXPECT_EQ(clean(b) ? 1u : 0u, row.size()) << "byte " << b;
        EXPECT_EQ(clean(b), in_clean_set(static_cast<unsigned char>(b))) << "byte " << b;
    }
}

// The noise filter over a stretch of rows gives each row as it gives it
// on its own: rows of clean text, rows with noise bytes, with noise
// strings, and with noise strings that form once the bytes between their
// halves are dropped.
TEST(FilterNoiseInRows, GivesEachRowAsTheRowFilter) {
    const std::vector<std::string> pieces = {
        "plain text",
        "",
        "w3",
        "x\x01D",
        "a\x81"
        "b",
        "~~rr",
        "\x86\x7fi",
        "ww33",
        "xDxD and w",
        "3 ",
        "\x84_\x84_",
        "caf\x82",
        "\x0c\b\n",
        std::string(200, 'x'),
    };
    std::mt19937 random(91);
    for (int round = 0; round < 500; ++round) {
        std::string stretch;
        std::string expected;
        for (int k = 0; k < 1 + static_cast<int>(random() % 12); ++k) {
            std::string text;
            while (text.size() < 200 && random() % 3 != 0) text += pieces[random() % pieces.size()];
            Row row(text);
            filter_noise(row);
            stretch += text + "\r\n";
            expected += std::string(row.view()) + "\r\n";
        }
        std::vector<unsigned char> bytes(stretch.begin(), stretch.end());
        const std::size_t size = filter_noise_in_rows(bytes);
        ASSERT_EQ(
            listed(expected),
            listed(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size))))
            << listed(stretch);
    }
}

TEST(DeleteAll, RemovesEveryOccurrenceIncludingThoseFormedByJoins) {
    struct Case {
        std::string pattern;
        std::string input;
        std::string expected;
    } cases[] = {
        {"w3", "ww33", ""},   {"w3", "a w3 b w3", "a  b "}, {"w3", "wW33", "wW33"},
        {"ab", "aabbab", ""}, {"ab", "aaabbx", "ax"},       {"aba", "ababa", "ba"},
        {"abc", "ab", "ab"},  {"", "abc", "abc"},           {"x", "xxx", ""},
        {"w3", "", ""},
    };
    for (const Case& c : cases) {
        Row row(c.input);
        delete_all(c.pattern, row);
        EXPECT_EQ(c.expected, row.view()) << c.pattern << " in " << c.input;
    }
}

TEST(DeleteAll, MatchesRestartingFromTheStart) {
    std::mt19937 random(9);
    for (std::string pattern : {"ab", "aa", "aba", "abab", "b"}) {
        for (int round = 0; round < 500; ++round) {
            std::string input(random() % (Row::capacity + 1), '\0');
            for (char& c : input) c = "abc"[random() % 3];
            std::string expected = input;
            for (std::size_t at; (at = expected.find(pattern)) != std::string::npos;) {
                expected.erase(at, pattern.size());
            }
            Row row(input);
            delete_all(pattern, row);
            ASSERT_EQ(expected, row.view()) << pattern << " in " << input;
        }
    }
}

// ------------------------------------------------------------------ dropnord

TEST(DropNord, EveryByteGoesToItsNearestSevenBitCharacter) {
    // Built from the drawing characters by result and from the runs of
    // letters and signs between them.
    int expected[256];
    std::fill(std::begin(expected), std::end(expected), -1);
    auto set = [&](int b, char c) {
        ASSERT_EQ(-1, expected[b]) << "byte " << b << " given twice";
        expected[b] = static_cast<unsigned char>(c);
    };
    for (int b = 0; b < 128; ++b) set(b, static_cast<char>(b));
    const std::pair<char, std::vector<std::pair<int, int>>> drawing[] = {
        {'+', {{169, 170}, {180, 185}, {187, 195}, {197, 204}, {206, 218}, {241, 241}}},
        {'!', {{179, 179}, {186, 186}, {221, 222}}},
        {'-', {{196, 196}, {205, 205}}},
        {'#', {{176, 178}, {219, 220}, {223, 223}}},
        {'.', {{171, 172}, {249, 250}, {254, 254}}},
        {' ', {{255, 255}}},
    };
    for (const auto& [result, ranges] : drawing) {
        for (auto [first, last] : ranges) {
            for (int b = first; b <= last; ++b) set(b, result);
        }
    }
    const std::pair<int, std::string> letters[] = {
        {128,
         "cueaaaaceeeiiiAA"
         "EaAooouuyOUcLyPf"
         "aiounNao?"},
        {173, "i<>"},
        {224, "abGpSsmtFTOd@oen="},
        {242, "><()/=o"},
        {251, "Rn2"},
    };
    for (const auto& [first, run] : letters) {
        for (std::size_t i = 0; i < run.size(); ++i) set(first + static_cast<int>(i), run[i]);
    }

    for (int b = 0; b < 256; ++b) {
        ASSERT_NE(-1, expected[b]) << "byte " << b << " not given";
        EXPECT_EQ(expected[b], drop_to_7bit(static_cast<unsigned char>(b))) << "byte " << b;
    }
    // The same through whole rows: the lower and the upper half.
    for (int half = 0; half < 2; ++half) {
        std::string input, output;
        for (int b = half * 128; b < half * 128 + 128; ++b) {
            input += static_cast<char>(b);
            output += static_cast<char>(expected[b]);
        }
        Row row(input);
        translate_dropnord(row);
        EXPECT_EQ(listed(output), listed(row.view())) << "half " << half;
    }
}

TEST(DropNord, LongRowKeepsItsLength) {
    for (std::size_t size : {248u, 255u}) {
        std::string input;
        for (std::size_t i = 0; i < size; ++i) input += static_cast<char>(128 + i % 128);
        Row row(input);
        translate_dropnord(row);
        ASSERT_EQ(size, row.size());
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_LT(row[i], 128) << i;
        }
    }
}

}  // namespace
}  // namespace nordtext
