// End-to-end tests of the row-mode filters STRSWAP, LSHIFT and RCLAMP: the
// built programs run as child processes, their input from a file, a pipe or
// a device, their output collected, redirected or shown on a terminal.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

// ---------------------------------------------------------------------------
// Building inputs and expected outputs

const std::string nul = bytes({0});

/// `length` letters a..w (never x, y or z), starting at `first`.
std::string letters(std::size_t length, std::size_t first = 0) {
    std::string s;
    // The letters cycle through 23 values, so x, y and z stay free for tests that search for them.
    // `first` shifts the start: letters(3, 22) gives "wab".
    for (std::size_t k = 0; k < length; ++k) s += static_cast<char>('a' + (first + k) % 23);
    return s;
}

/// The rows as written: each followed by CR LF.
std::string rows_out(std::initializer_list<std::string> rows) {
    std::string s;
    for (const std::string& row : rows) s += row + "\r\n";
    return s;
}

/// The "ERROR IN VALUE" report for `word`, the caret in column `column`.
std::string value_error(const std::string& word, std::size_t column) {
    // The report is three CR LF rows: the heading, the word as given, and a caret under the
    // column. value_error("12x", 3) puts two blanks before the caret, and column 1 puts none.
    return "ERROR IN VALUE\r\n" + word + "\r\n" + std::string(column - 1, ' ') + "^\r\n";
}

/// Reference substitution: occurrences of `search` from left to right
/// without overlap, and (where there is one) every byte 0, become
/// `replacement`; the row is cut to 255 bytes.
std::string swapped(std::string_view row, std::string_view search, std::string_view replacement) {
    // A row without an occurrence comes back whole, with its bytes 0 and without the 255-byte cut.
    // Byte 0 is therefore replaced only in rows where the search string occurs.
    if (row.find(search) == std::string_view::npos) return std::string(row);
    std::string s;
    for (std::size_t at = 0; at < row.size();) {
        // After a match the scan jumps past the whole occurrence and never looks into the
        // replacement. "aaa" with "aa" therefore gives one match and a leftover "a".
        if (row.substr(at).starts_with(search)) {
            s += replacement;
            at += search.size();
        } else {
            s += row[at] == '\0' ? std::string(replacement) : std::string(1, row[at]);
            ++at;
        }
    }
    // The cut comes after building the row, so a replacement that crosses byte 255 is cut part
    // way, as in the row ending "xy" in SubstitutesInEveryRow.
    return s.substr(0, 255);
}

// ---------------------------------------------------------------------------
// Help screens

const HelpScreen strswap_help = {
    "STRSWAP",
    "1.2",
    "16-Aug-88",
    {.after_text = 8},
    {
        "STRSWAP is a true filter for substituting a string of a text file with another",
        "string. E.g. if you have a source text file source.txt and want to alter",
        "every occurrence of the word \"home\" to \"domicile\" apply",
        "     TYPE SOURCE.TXT | STRSWAP home domicile",
        "          or",
        "     STRSWAP home domicile < SOURCE.TXT",
        "",
        "Also more complicated pipes are possible such as",
        "     TYPE SOURCE.TXT | STRSWAP home domicile | STRSWAP pc PC | MORE",
    },
};

const HelpScreen lshift_help = {
    "LSHIFT",
    "1.2",
    "16-Aug-89",
    {.after_text = 3},
    {
        "LSHIFT is a true filter for inserting a left margin to a text file.",
        "",
        "E.g. if you have a source text file source.txt, and want have a left margin of",
        "8 characters wide, apply",
        "     TYPE SOURCE.TXT | LSHIFT 8",
        "       or",
        "     LSHIFT 8 < SOURCE.TXT",
        "",
        "This filter is particularly useful when directing a file to the printer,",
        "e.g.",
        "     TYPE SOURCE.TXT | LSHIFT 8 > PRN",
        "",
        "A negative margin can be used to strip characters from the beginning of the",
        "lines.",
    },
};

const HelpScreen rclamp_help = {
    "RCLAMP",
    "1.1",
    "16-Aug-89",
    {},
    {
        "RCLAMP is a true filter for imposing a right margin on the output from a",
        "text file.",
        "",
        "Usage: RCLAMP RightMarginPosition [PadCharAscii] [/p(ad)] [/w(rap)]",
        "",
        "E.g. if you have a source text file source.txt, and want have a right margin",
        "at column 68 without padding and wrapping, apply",
        "     TYPE SOURCE.TXT | RCLAMP 68",
        "       or",
        "     RCLAMP 68 < SOURCE.TXT",
        "To direct the output to the printer with the right margin at 72, with",
        "wrapping, without padding, apply",
        "     TYPE SOURCE.TXT | RCLAMP 72 /w > PRN",
        "",
        "Advanced usage: You can combine RCLAMP and LSHIFT to extract columns of text",
        "from a text file. E.g. for extracting the columns 3-10 from source.txt apply",
        "     TYPE SOURCE.TXT | RCLAMP 10 | LSHIFT -2",
    },
};

// `help` is a reference, so each entry points at one of the namespace-scope screens above, which
// live as long as help_runs.
struct HelpRun {
    const char* program;
    std::vector<std::string> args;
    const HelpScreen& help;
};

// The runs cover no words, "?", "/h", "/H" and empty words. {"", "?", ""} is expected to act as
// "?" alone, because empty words are dropped before the first word is looked at.
const std::vector<HelpRun> help_runs = {
    {"strswap", {}, strswap_help},
    {"strswap", {"?"}, strswap_help},
    {"strswap", {"/h"}, strswap_help},
    {"strswap", {"/H"}, strswap_help},
    {"strswap", {"", "?", ""}, strswap_help},
    {"lshift", {}, lshift_help},
    {"lshift", {"?"}, lshift_help},
    {"lshift", {"/h"}, lshift_help},
    {"lshift", {"/H"}, lshift_help},
    {"lshift", {""}, lshift_help},
    {"rclamp", {}, rclamp_help},
    {"rclamp", {"?"}, rclamp_help},
    {"rclamp", {"/H"}, rclamp_help},
    // The first word alone decides.
    {"rclamp", {"?", "10"}, rclamp_help},
    {"rclamp", {"/h", "10", "/p"}, rclamp_help},
    {"rclamp", {"", "?", "10"}, rclamp_help},
};

TEST(RowFilterHelp, ScreensByteForByte) {
    std::vector<BannerTexts> seen;
    for (const HelpRun& run : help_runs) {
        SCOPED_TRACE(run.program + describe_args(run.args));
        // The help comes instead of filtering: the input is not read.
        RunResult result =
            run_program(program_path(run.program), run.args, "abc\r\n", file_input());
        EXPECT_EQ("exit code 0", result.describe());
        EXPECT_EQ("", result.err);
        // expect_help_screen returns the banner texts, and they are collected to compare across
        // the three programs.
        seen.push_back(expect_help_screen(result.out, run.help));
    }
    // Attribution, address and contact are the same in all three.
    for (const BannerTexts& texts : seen) EXPECT_EQ(seen.front(), texts);
}

TEST(RowFilterHelp, GoesToStandardOutputWhenItIsAFile) {
    for (const HelpRun& run : help_runs) {
        // Only the runs without words are used. Standard output is redirected to a temporary file,
        // where the screen must arrive byte for byte.
        if (!run.args.empty()) continue;
        SCOPED_TRACE(run.program);
        RunOptions options = file_input();
        options.stdout_path = temp_path("row_help");
        // With standard output in a file, the captured output must be empty and the exit code 0.
        expect_run(run_program(program_path(run.program), {}, "", options), "", 0);
        expect_help_screen(read_file(*options.stdout_path), run.help);
        // The temporary file is removed so repeated runs do not pile up files.
        std::remove(options.stdout_path->c_str());
    }
}

// ---------------------------------------------------------------------------
// Row reading

TEST(RowReading, LineEndsLongLinesAndEndOfInput) {
    const std::string line300 = letters(300);
    // Thirty rows of nine letters, each ended by a lone LF, make 300 bytes with no CR. lshift sees
    // them as one row and keeps its first 255 bytes.
    const std::string lf_only = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += letters(9, i) + "\n";
        return s;
    }();
    // A margin of 0 passes rows unchanged, so the output shows only how rows are split, cut and
    // ended. Each case lists its name, words, input, expected output and exit code.
    run_cases("lshift",
              {
                  {"CR LF", {"0"}, "ab\r\ncd\r\n", "ab\r\ncd\r\n", 0},
                  {"lone CR ends a row", {"0"}, "ab\rcd\r\n", "ab\r\ncd\r\n", 0},
                  {"lone LF is an ordinary byte", {"0"}, "ab\ncd\r\n", "ab\ncd\r\n", 0},
                  {"CR CR LF: an empty row between", {"0"}, "ab\r\r\ncd", "ab\r\n\r\ncd\r\n", 0},
                  {"empty rows", {"0"}, "\r\n\r\n\r", "\r\n\r\n\r\n", 0},
                  {"255 bytes pass whole",
                   {"0"},
                   letters(255) + "\r\nx\r\n",
                   letters(255) + "\r\nx\r\n",
                   0},
                  {"300 bytes: the rest of the line is dropped",
                   {"0"},
                   line300 + "\r\nnext\r\n",
                   letters(255) + "\r\nnext\r\n",
                   0},
                  {"256 bytes, lone CR",
                   {"0"},
                   letters(256) + "\rnext",
                   letters(255) + "\r\nnext\r\n",
                   0},
                  {"LF line ends only: one row of 255 bytes",
                   {"0"},
                   lf_only,
                   lf_only.substr(0, 255) + "\r\n",
                   0},
                  {"byte 26 in a row", {"0"}, "ab" + eof_mark + "cd\r\nef\r\n", "ab\r\n", 0},
                  {"byte 26 after a CR", {"0"}, "ab\r" + eof_mark + "\ncd\r\n", "ab\r\n", 0},
                  {"byte 26 in the dropped rest of a long line",
                   {"0"},
                   line300.substr(0, 280) + eof_mark + "\r\nnext\r\n",
                   letters(255) + "\r\n",
                   0},
                  {"byte 26 first", {"0"}, eof_mark + "ab\r\n", "", 0},
                  {"empty input", {"0"}, "", "", 0},
                  {"no final line end", {"0"}, "abc", "abc\r\n", 0},
                  {"final CR LF gives no extra row", {"0"}, "abc\r\n", "abc\r\n", 0},
              });
}

TEST(RowReading, LargeInputThroughPipeMatchesReference) {
    // About 3 MB of rows of random length 0..400, most ended by CR LF, some
    // by a lone CR, with lone LFs inside and runs of empty rows between; the
    // last row has no line end.
    const std::string alphabet = "abcdefgh XYZ\t\n" + bytes({1, 130, 255});
    // A fixed seed gives the same input on every run, so a failure can be repeated.
    std::mt19937 random(16081989);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 400);
    std::uniform_int_distribution<int> line_end(0, 7);
    std::string input;
    while (input.size() < 3 * 1024 * 1024) {
        for (std::size_t n = length(random); n > 0; --n) input += alphabet[pick(random)];
        // About one row in eight ends with a lone CR, the rest with CR LF.
        input += line_end(random) == 0 ? "\r" : "\r\n";
        // In about one row in eight a run of up to 800 empty rows follows, each ended by a lone CR
        // (three times in eight) or by CR LF.
        if (line_end(random) == 1) {
            // A run of empty rows.
            for (std::size_t n = length(random) * 2; n > 0; --n) {
                input += line_end(random) < 3 ? "\r" : "\r\n";
            }
        }
    }
    input += "last";

    struct Transform {
        std::vector<std::string> args;
        // `rows_of` maps one input row to the exact bytes expected for it, including every CR LF.
        std::string (*rows_of)(const std::string& row);
    };
    const std::vector<Transform> transforms = {
        {{"0"}, [](const std::string& row) { return row + "\r\n"; }},
        {{"5"},
         [](const std::string& row) {
             // lshift 5 adds five blanks and then cuts the row back to 255 bytes.
             return (std::string(5, ' ') + row).substr(0, 255) + "\r\n";
         }},
        {{"ab", "XYZ"}, [](const std::string& row) { return swapped(row, "ab", "XYZ") + "\r\n"; }},
        {{"ab", "ba"}, [](const std::string& row) { return swapped(row, "ab", "ba") + "\r\n"; }},
        {{"70", "/w", "/p"},
         [](const std::string& row) {
             std::string s;
             std::size_t at = 0;
             // The row is cut into 70-byte pieces, each padded with blanks to 70. A 150-byte row
             // gives pieces of 70, 70 and 10 bytes plus 60 blanks. The do-while loop makes an
             // empty row one row of 70 blanks.
             do {
                 std::string piece = row.substr(at, 70);
                 s += piece + std::string(70 - piece.size(), ' ') + "\r\n";
                 at += 70;
             } while (at < row.size());
             return s;
         }},
        {{"-3"},
         [](const std::string& row) {
             // Up to three bytes are stripped, so rows shorter than three bytes become empty.
             return row.substr(std::min<std::size_t>(3, row.size())) + "\r\n";
         }},
        {{"70", "/w"},
         [](const std::string& row) {
             std::string s;
             std::size_t at = 0;
             // Without /p the pieces stay unpadded, and an empty row still gives one empty row.
             do {
                 s += row.substr(at, 70) + "\r\n";
                 at += 70;
             } while (at < row.size());
             return s;
         }},
        {{"70"}, [](const std::string& row) { return row.substr(0, 70) + "\r\n"; }},
    };
    // programs[i] pairs with transforms[i], so both lists must keep the same length and order.
    const char* programs[] = {"lshift", "lshift", "strswap", "strswap",
                              "rclamp", "lshift", "rclamp",  "rclamp"};

    // The second time a byte 26 stands far into the input, after many
    // full reads, and more input follows it.
    for (std::size_t mark_at : {input.size(), input.size() / 2 + 7}) {
        // On the first pass mark_at equals the input size and nothing is changed. On the second,
        // byte 26 is written into the same input and the reference rows are split again from the
        // marked input.
        if (mark_at < input.size()) input[mark_at] = '\x1a';
        const std::vector<std::string> rows = split_rows(input);
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            SCOPED_TRACE(programs[i] + describe_args(transforms[i].args) + ", byte 26 at " +
                         std::to_string(mark_at));
            std::string expected;
            for (const std::string& row : rows) expected += transforms[i].rows_of(row);
            // Through a pipe, reads may return partial blocks, so rows cross read boundaries.
            expect_run(
                run_program(program_path(programs[i]), transforms[i].args, input, pipe_input()),
                expected, 0);
        }
    }
}

// ---------------------------------------------------------------------------
// STRSWAP

TEST(Strswap, SubstitutesInEveryRow) {
    // Ten x in 250 bytes; with xyz for x the row grows to 270 bytes and is
    // cut at 255, in the middle of the last replacement.
    std::string row250 = letters(250);
    // Nine earlier x's each add two bytes, so the x at 235 lands at 253, its y at 254 and its z at
    // 255. The 270-byte row cut to 255 therefore ends in "xy".
    for (std::size_t at : {20, 40, 60, 80, 100, 120, 140, 160, 180, 235}) row250[at] = 'x';
    const std::string row250_swapped = swapped(row250, "x", "xyz");
    ASSERT_EQ(255u, row250_swapped.size());
    ASSERT_TRUE(row250_swapped.ends_with("xy"));

    // With one word, the search string is its own replacement, so occurrences stay and bytes 0 in
    // matching rows become that word. "?" and "/h" ask for help only when they stand alone.
    run_cases(
        "strswap",
        {
            {"every occurrence",
             {"home", "domicile"},
             "home sweet home\r\nno match\r\n",
             "domicile sweet domicile\r\nno match\r\n",
             0},
            {"case counts", {"home", "domicile"}, "Home HOME\r\n", "Home HOME\r\n", 0},
            {"left to right, no overlap", {"aa", "X"}, "aaa\r\naaaa\r\n", "Xa\r\nXX\r\n", 0},
            {"replacement not searched again", {"a", "aa"}, "banana", "baanaanaa\r\n", 0},
            {"no occurrence forms across a replacement", {"ab", "a"}, "aabb\r\n", "aab\r\n", 0},
            {"adjacent occurrences", {"pc", "PC"}, "pcpc\r\n", "PCPC\r\n", 0},
            {"one word: rows pass",
             {"abc"},
             "xabcx\r\n" + nul + "y\r\n",
             "xabcx\r\n" + nul + "y\r\n",
             0},
            {"one word: byte 0 in a row with an occurrence",
             {"abc"},
             "x" + nul + "y abc\r\n",
             "xabcy abc\r\n",
             0},
            {"byte 0 becomes the replacement where the search string occurs",
             {"ab", "Z"},
             nul + "ab" + nul + "\r\n" + nul + "a b\r\n",
             "ZZZ\r\n" + nul + "a b\r\n",
             0},
            {"growing row cut at 255", {"x", "xyz"}, row250 + "\r\n", row250_swapped + "\r\n", 0},
            {"? with a second word is a string", {"?", "x"}, "a?b??\r\n", "axbxx\r\n", 0},
            {"/h with a second word is a string", {"/h", "H"}, "a/hb\r\n", "aHb\r\n", 0},
            {"slash question mark alone is a string", {"/?"}, "a/?b\r\n", "a/?b\r\n", 0},
            {"hyphen h alone is a string", {"-h"}, "a-hb\r\n", "a-hb\r\n", 0},
            {"third word ignored", {"a", "b", "c"}, "abc\r\n", "bbc\r\n", 0},
            {"words with blanks", {"a b", "X Y"}, "a b a b a\tb\r\n", "X Y X Y a\tb\r\n", 0},
            {"empty words are dropped", {"", "a", "", "b"}, "aa\r\n", "bb\r\n", 0},
            {"empty second word dropped: one word",
             {"a", ""},
             nul + "ab\r\nb\r\n",
             "aab\r\nb\r\n",
             0},
            {"search longer than any row", {"abcdef", "x"}, "abcde\r\n", "abcde\r\n", 0},
            {"empty input", {"a", "b"}, "", "", 0},
        });
}

TEST(Strswap, WordsWithLineEndBytesMatchOnlyWithinRows) {
    // A row holds no CR, and the LF of a CR LF belongs to the line end: a
    // word with a CR never occurs, and one with an LF matches lone LFs
    // only. The same rows come out whether they stand among plain rows
    // (taken many at a time) or beside a lone CR or a byte 0 (taken one by
    // one), from a pipe or a file.
    run_cases(
        "strswap",
        {
            {"LF", {"\n", " "}, "one\r\ntwo\r\n", "one\r\ntwo\r\n", 0},
            {"CR LF", {"z\r\n", "Z"}, "y z\r\nq\r\n", "y z\r\nq\r\n", 0},
            {"CR", {"\r", "R"}, "one\r\ntwo\r\n", "one\r\ntwo\r\n", 0},
            {"lone LFs", {"\n", " "}, "x\ny\r\nz" + nul + "\r\n", "x y\r\nz" + nul + "\r\n", 0},
            {"LF LF after a line end", {"\n\n", "X"}, "a\r\n\n\nb\r\n", "a\r\nXb\r\n", 0},
            {"LF for CR", {"\n", "\r"}, "a\n\nb\r\n", "a\r\rb\r\n", 0},
        });

    // Many rows, so that stretches of plain rows cross blocks, with lone
    // LFs at their starts and ends, lone CRs and bytes 0 now and then.
    std::mt19937 random(19081991);
    // A byte 0 is picked like any piece, but it is kept only about one time in 41.
    const std::string pieces[] = {"a", "b", "\n", "ab", "\n\n", "a\nb", nul};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> rare(0, 40);
    std::string input;
    while (input.size() < 300 * 1024) {
        for (int n = length(random); n > 0; --n) {
            const std::string& piece = pieces[pick(random)];
            if (piece != nul || rare(random) == 0) input += piece;
        }
        // About one row in 41 ends with a lone CR, which takes the rows beside it one by one.
        input += rare(random) == 0 ? "\r" : "\r\n";
    }
    const std::vector<std::string> rows = split_rows(input);
    // The pairs include search words holding CR, which never match, a replacement equal to its
    // word, and the single word "\n".
    const std::vector<std::vector<std::string>> word_pairs = {
        {"\n", " "},   {"\n\n", "N"}, {"a\n", "A"}, {"\nb", "\r\n\r\n"}, {"b\r", "B"},
        {"\r\n", "-"}, {"\n", "\n"},  {"a", "\n"},  {"ab", "x"},         {"\n"},
    };
    for (const std::vector<std::string>& words : word_pairs) {
        // With a single word, the word replaces itself, so only bytes 0 in rows holding it change.
        const std::string& replacement = words.size() > 1 ? words[1] : words[0];
        std::string expected;
        for (const std::string& row : rows)
            expected += swapped(row, words[0], replacement) + "\r\n";
        for (const RunOptions& options : {pipe_input(), file_input()}) {
            SCOPED_TRACE("strswap" + describe_args(words));
            expect_run(run_program(program_path("strswap"), words, input, options), expected, 0);
        }
    }
}

TEST(Strswap, RowsWithByteZeroAcrossBlocks) {
    // Every row holds a byte 0, some an occurrence too: only those take the
    // byte 0 as an occurrence.
    std::string input;
    std::string expected;
    for (int k = 0; input.size() < 200 * 1024; ++k) {
        // Every third row holds "ab". Other rows reach "ab" too when k % 50 is 22 or more, because
        // letters wraps from w back to a, so the reference decides each row.
        const std::string row = k % 3 == 0 ? "ab" + nul + "cd" : "xy" + nul + letters(k % 50, 3);
        input += row + "\r\n";
        expected += swapped(row, "ab", "ABC") + "\r\n";
    }
    for (const RunOptions& options : {pipe_input(), file_input()}) {
        expect_run(run_program(program_path("strswap"), {"ab", "ABC"}, input, options), expected,
                   0);
    }
}

TEST(Strswap, TwoInAPipe) {
    const std::string strswap = program_path("strswap");
    // Single quotes keep each program path one word for the shell, which feeds the first strswap's
    // output to the second. The input's last row has no line end, and the output still ends in CR
    // LF.
    const std::string command = "'" + strswap + "' pc PC | '" + strswap + "' home domicile";
    expect_run(run_program("/bin/sh", {"-c", command}, "pcpc at home\r\nhome pc", pipe_input()),
               "PCPC at domicile\r\ndomicile PC\r\n", 0);
}

// ---------------------------------------------------------------------------
// LSHIFT

TEST(Lshift, ShiftsOrStripsEveryRow) {
    const std::string row200 = letters(200);
    const std::string row250 = letters(250);
    // Margins are limited to 128 blanks either way. A 250-byte row with margin 8 gives 8 + 247 =
    // 255 bytes, and "$FFFFFFFE", read as 32 bits, strips two bytes.
    run_cases("lshift",
              {
                  {"margin 8", {"8"}, "abc\r\n", rows_out({"        abc"}), 0},
                  {"margin -2", {"-2"}, "abcdef\r\nx\r\nxy\r\n", rows_out({"cdef", "", ""}), 0},
                  {"margin 0", {"0"}, "abc\r\n\r\n d", rows_out({"abc", "", " d"}), 0},
                  {"200 inserts 128 blanks",
                   {"200"},
                   "ab\r\n",
                   rows_out({std::string(128, ' ') + "ab"}),
                   0},
                  {"-300 strips 128 bytes",
                   {"-300"},
                   row200 + "\r\n" + letters(128) + "\r\n",
                   rows_out({row200.substr(128), ""}),
                   0},
                  {"250 bytes with margin 8: cut to 255",
                   {"8"},
                   row250 + "\r\n",
                   rows_out({"        " + row250.substr(0, 247)}),
                   0},
                  {"empty row with margin 4", {"4"}, "\r\n", rows_out({"    "}), 0},
                  {"second word ignored", {"8", "9"}, "a\r\n", rows_out({"        a"}), 0},
                  {"leading blanks", {"  3"}, "a\r\n", rows_out({"   a"}), 0},
                  {"plus sign", {"+2"}, "a\r\n", rows_out({"  a"}), 0},
                  {"hexadecimal", {"$A"}, "a\r\n", rows_out({"          a"}), 0},
                  {"negative hexadecimal", {"-$2"}, "abc\r\n", rows_out({"c"}), 0},
                  {"eight hex digits: 32 bits", {"$FFFFFFFE"}, "abc\r\n", rows_out({"c"}), 0},
                  {"empty words are dropped", {"", "2"}, "a\r\n", rows_out({"  a"}), 0},
                  {"empty input", {"8"}, "", "", 0},
              });
}

// Numbers beyond 16 bits are limited like any other, whatever their low 16
// bits would say.
TEST(Lshift, MarginsBeyond16BitsAreLimitedToo) {
    const std::string row200 = letters(200);
    const std::string indented = std::string(128, ' ') + "a";
    const std::string stripped = row200.substr(128);
    // Every margin above 128 inserts 128 blanks, and every margin below -128 strips 128 bytes.
    // "$80000000" counts as negative, so it strips.
    run_cases("lshift",
              {
                  {"32768", {"32768"}, "a\r\n", rows_out({indented}), 0},
                  {"40000", {"40000"}, "a\r\n", rows_out({indented}), 0},
                  {"65535", {"65535"}, "a\r\n", rows_out({indented}), 0},
                  {"65537", {"65537"}, "a\r\n", rows_out({indented}), 0},
                  {"largest number", {"2147483647"}, "a\r\n", rows_out({indented}), 0},
                  {"$7FFFFFFF", {"$7FFFFFFF"}, "a\r\n", rows_out({indented}), 0},
                  {"-40000", {"-40000"}, row200 + "\r\n", rows_out({stripped}), 0},
                  {"-65535", {"-65535"}, row200 + "\r\n", rows_out({stripped}), 0},
                  {"-2147483647", {"-2147483647"}, row200 + "\r\n", rows_out({stripped}), 0},
                  {"$80000000", {"$80000000"}, row200 + "\r\n", rows_out({stripped}), 0},
              });
}

TEST(Lshift, BadNumberReportedWithExitCode1) {
    // The caret marks the first rejected byte, or one past the end when the word ends too soon:
    // "-" gives column 2, "  " column 3, and "2147483648" column 10, where the value passes 32
    // bits.
    run_cases(
        "lshift",
        {
            {"? with a second word", {"?", "8"}, "abc\r\n", value_error("?", 1), 1},
            {"letter after digits", {"12x"}, "abc\r\n", value_error("12x", 3), 1},
            {"trailing blank", {"68 "}, "abc\r\n", value_error("68 ", 3), 1},
            {"two numbers in one word", {"8 9"}, "abc\r\n", value_error("8 9", 2), 1},
            {"lone sign", {"-"}, "abc\r\n", value_error("-", 2), 1},
            {"lone dollar", {"$"}, "abc\r\n", value_error("$", 2), 1},
            {"blanks only", {"  "}, "abc\r\n", value_error("  ", 3), 1},
            {"decimal beyond 32 bits", {"2147483648"}, "abc\r\n", value_error("2147483648", 10), 1},
            {"ninth hex digit", {"$123456789"}, "abc\r\n", value_error("$123456789", 10), 1},
            {"/h with a second word", {"/h", "x"}, "abc\r\n", value_error("/h", 1), 1},
        });
}

// ---------------------------------------------------------------------------
// RCLAMP

TEST(Rclamp, CutsWrapsAndPads) {
    const std::string row25 = letters(25);
    const std::string row20 = letters(20);
    const std::string row255 = letters(255);
    std::string one_byte_rows;
    // Each of the 255 letters becomes its own CR LF row, as margin 1 with wrapping should give.
    for (char c : row255) one_byte_rows += std::string(1, c) + "\r\n";
    // Margin 248 is the largest that is accepted, and a second number is the pad character's code.
    run_cases(
        "rclamp",
        {
            {"cut", {"10"}, row25 + "\r\nabcd\r\n", rows_out({row25.substr(0, 10), "abcd"}), 0},
            {"wrap",
             {"10", "/w"},
             row25 + "\r\n" + row20 + "\r\nabcd\r\n",
             rows_out({row25.substr(0, 10), row25.substr(10, 10), row25.substr(20),
                       row20.substr(0, 10), row20.substr(10), "abcd"}),
             0},
            {"wrap and pad",
             {"10", "/w", "/p"},
             row25 + "\r\nabc\r\n",
             rows_out({row25.substr(0, 10), row25.substr(10, 10), row25.substr(20) + "     ",
                       "abc       "}),
             0},
            {"pad with code 46", {"10", "46", "/p"}, "abc\r\n", rows_out({"abc......."}), 0},
            {"pad cuts long rows",
             {"10", "/p"},
             row25 + "\r\n",
             rows_out({row25.substr(0, 10)}),
             0},
            {"empty row padded", {"10", "/p"}, "\r\n", rows_out({"          "}), 0},
            {"empty row stays empty", {"10"}, "\r\n", rows_out({""}), 0},
            {"empty row stays empty when wrapping", {"10", "/w"}, "\r\n", rows_out({""}), 0},
            {"row as long as the margin",
             {"10", "/w", "/p"},
             row20.substr(0, 10),
             rows_out({row20.substr(0, 10)}),
             0},
            {"margin 1 wraps 255 bytes into 255 rows", {"1", "/w"}, row255, one_byte_rows, 0},
            {"margin 248", {"248"}, letters(250) + "\r\n", rows_out({letters(248)}), 0},
            {"pad code 0", {"10", "0", "/p"}, "ab\r\n", rows_out({"ab" + std::string(8, '\0')}), 0},
            {"capital P", {"10", "/P"}, "ab\r\n", rows_out({"ab        "}), 0},
            {"capital W", {"3", "/W"}, "abcdefg\r\n", rows_out({"abc", "def", "g"}), 0},
            {"switch before the margin", {"/w", "3"}, "abcd\r\n", rows_out({"abc", "d"}), 0},
            {"switch given twice", {"3", "/p", "/p"}, "a\r\n", rows_out({"a  "}), 0},
            {"third number ignored",
             {"10", "46", "5", "/p"},
             "ab\r\n",
             rows_out({"ab........"}),
             0},
            {"empty words are dropped",
             {"10", "", "46", "/p"},
             "ab\r\n",
             rows_out({"ab........"}),
             0},
            {"empty input", {"10", "/p"}, "", "", 0},
        });
}

TEST(Rclamp, ArgumentErrorsReportedWithExitCode1) {
    // The margin must be 1 to 248 and the pad code 0 to 255. The margin's range is checked before
    // the pad word is parsed, and a bad number is reported before a bad switch.
    run_cases(
        "rclamp",
        {
            {"margin 249", {"249"}, "abc\r\n", "MARGIN OUT OF RANGE\r\n", 1},
            {"margin 0", {"0"}, "abc\r\n", "MARGIN OUT OF RANGE\r\n", 1},
            {"margin -1", {"-1", "/p"}, "abc\r\n", "MARGIN OUT OF RANGE\r\n", 1},
            {"pad code 256", {"10", "256"}, "abc\r\n", "PAD CHARACTER OUT OF RANGE\r\n", 1},
            {"pad code -1", {"10", "-1"}, "abc\r\n", "PAD CHARACTER OUT OF RANGE\r\n", 1},
            {"switch only", {"/p"}, "abc\r\n", "NO MARGIN DEFINED\r\n", 1},
            {"longer switch", {"10", "/pad"}, "abc\r\n", "\r\nInvalid parameter /pad\r\n", 1},
            {"unknown switch shown as typed",
             {"10", "/P", "/WRAP"},
             "abc\r\n",
             "\r\nInvalid parameter /WRAP\r\n",
             1},
            {"lone slash", {"10", "/"}, "abc\r\n", "\r\nInvalid parameter /\r\n", 1},
            {"? as pad code", {"10", "?"}, "abc\r\n", value_error("?", 1), 1},
            {"bad margin", {"12x", "/p"}, "abc\r\n", value_error("12x", 3), 1},
            {"bad number before a bad switch", {"/q", "x"}, "abc\r\n", value_error("x", 1), 1},
            {"margin range before pad number",
             {"300", "y"},
             "abc\r\n",
             "MARGIN OUT OF RANGE\r\n",
             1},
            // Whatever their low 16 bits would say.
            {"margin 65546", {"65546"}, "abc\r\n", "MARGIN OUT OF RANGE\r\n", 1},
            {"margin -65526", {"-65526"}, "abc\r\n", "MARGIN OUT OF RANGE\r\n", 1},
            {"margin $1000A", {"$1000A"}, "abc\r\n", "MARGIN OUT OF RANGE\r\n", 1},
            {"pad code 65568", {"10", "65568"}, "abc\r\n", "PAD CHARACTER OUT OF RANGE\r\n", 1},
            {"pad code -65536", {"10", "-65536"}, "abc\r\n", "PAD CHARACTER OUT OF RANGE\r\n", 1},
        });
}

}  // namespace
}  // namespace nordtext::test
