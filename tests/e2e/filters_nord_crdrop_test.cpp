// End-to-end tests of NORD8, NORD7 and CRDROP: the built programs run as
// child processes with their input from a file, a pipe, a device or a
// terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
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

/// The text part of an input: everything before the first byte 26.
std::string text_part(std::string_view input) {
    // When no byte 26 is present, find returns npos and substr(0, npos) keeps the whole input. So
    // "ab\x1acd" gives "ab", and an input that starts with byte 26 gives an empty text part.
    return std::string(input.substr(0, input.find('\x1a')));
}

/// What a byte-translating filter makes of the input.
std::string translated(std::string_view input, std::string_view from, std::string_view to) {
    // Only the text part is translated, so every model output also drops byte 26 and everything
    // after it.
    std::string s = text_part(input);
    // Each byte is looked up in `from` and replaced by the byte at the same index in `to`, so the
    // two tables must be equally long and paired by position. Bytes not found pass unchanged; if a
    // byte stood twice in `from`, its first position would win.
    for (char& c : s) {
        if (auto at = from.find(c); at != std::string_view::npos) c = to[at];
    }
    return s;
}

// Six 7-bit characters, paired by position with the six bytes of nord8_to: '[' becomes the first
// of them, '}' the last.
const std::string nord8_from = "[\\]{|}";
const std::string nord8_to = bytes({142, 153, 143, 132, 148, 134});
// Eight entries against nord8's six: the last two map onto '~' and '^', which NORD8 passes
// unchanged. So NORD7 is not an exact inverse of NORD8.
const std::string nord7_from = bytes({132, 148, 142, 153, 143, 134, 129, 154});
const std::string nord7_to = "{|[\\]}~^";

std::string nord8_output(std::string_view input) {
    return translated(input, nord8_from, nord8_to);
}
std::string nord7_output(std::string_view input) {
    return translated(input, nord7_from, nord7_to);
}
// Every CR is removed wherever it stands, including a lone CR or the first CR of CR CR LF, while
// every LF stays.
std::string crdrop_output(std::string_view input) {
    std::string s = text_part(input);
    std::erase(s, '\r');
    return s;
}

// ---------------------------------------------------------------------------
// Filtering

TEST(Nord8, TranslatesRedirectedInput) {
    // Each Case gives a name, the arguments, the input, the expected standard output and the
    // expected exit code.
    run_cases("nord8",
              {
                  {"the six bracket characters", {}, "[\\]{|}", nord8_to, 0},
                  {"brace between letters", {}, "a{b", bytes({97, 132, 98}), 0},
                  {"tilde, circumflex and 8-bit bytes pass",
                   {},
                   "~^" + bytes({129, 154, 142, 255}),
                   "~^" + bytes({129, 154, 142, 255}),
                   0},
                  {"CR LF, lone LF, lone CR and no final line end",
                   {},
                   "a[\r\nb\nc\rd}",
                   "a" + bytes({142}) + "\r\nb\nc\rd" + bytes({134}),
                   0},
                  {"byte 26 ends the input", {}, "a{" + eof_mark + "}b\r\n", "a" + bytes({132}), 0},
                  {"byte 26 first", {}, eof_mark + "[x]", "", 0},
                  {"empty input", {}, "", "", 0},
                  {"help word is ignored", {"?"}, "[x]", bytes({142}) + "x" + bytes({143}), 0},
                  {"any words are ignored", {"/h", "/p"}, "|", bytes({148}), 0},
              });
}

// The 8-bit bytes NORD7 leaves alone (130, 155, 128, 255) are checked next to the eight it
// changes, so an over-wide table would show.
TEST(Nord7, TranslatesRedirectedInput) {
    run_cases(
        "nord7",
        {
            {"the eight letters", {}, nord7_from, nord7_to, 0},
            {"7-bit brackets and tilde pass", {}, "[~^{", "[~^{", 0},
            {"other 8-bit bytes pass",
             {},
             bytes({130, 155, 128, 255}),
             bytes({130, 155, 128, 255}),
             0},
            {"CR LF, lone LF, lone CR and no final line end",
             {},
             bytes({132}) + "\r\nb\nc\rd" + bytes({134}),
             "{\r\nb\nc\rd}",
             0},
            {"byte 26 ends the input", {}, bytes({97, 132}) + eof_mark + bytes({134, 98}), "a{", 0},
            {"empty input", {}, "", "", 0},
            {"words are ignored", {"/p"}, bytes({153}), "\\", 0},
        });
}

// Unlike the translators, CRDROP removes bytes, so its output is shorter than its input whenever a
// CR is present.
TEST(Crdrop, DropsCarriageReturns) {
    run_cases("crdrop",
              {
                  {"CR LF becomes LF", {}, "a\r\nb\r\n", "a\nb\n", 0},
                  {"lone CR dropped, lone LF kept", {}, "a\rb\nc", "ab\nc", 0},
                  {"CR CR LF", {}, "x\r\r\ny", "x\ny", 0},
                  {"no final line end", {}, "abc", "abc", 0},
                  {"byte 26 ends the input", {}, "a\r\nb" + eof_mark + "c\r\n", "a\nb", 0},
                  {"empty input", {}, "", "", 0},
                  {"control and 8-bit bytes pass",
                   {},
                   bytes({0, 7, 9, 12, 27, 128, 255}),
                   bytes({0, 7, 9, 12, 27, 128, 255}),
                   0},
              });
}

// With /t nothing is written and the exit code answers. Only CR LF ends a line, and a line may
// hold at most 254 bytes counting its CRs and LF: 252 letters plus CR LF is 254 and passes, 253
// plus CR LF is 255 and fails. A last line without an end may hold 254 letters. A lone CR or lone
// LF does not end a line, so 30 lines of 9 letters and LF form one 300-byte line and fail.
TEST(Crdrop, TextTestAnswersThroughExitCode) {
    std::vector<Case> cases = {
        {"empty input", {"/t"}, "", "", 0},
        {"10 lines of 80 letters", {"/t"}, letter_lines(10, 80), "", 0},
        {"252 letters + CR LF", {"/t"}, letter_lines(1, 252), "", 0},
        {"253 letters + CR LF", {"/t"}, letter_lines(1, 253), "", 1},
        {"last line of 254 letters, no line end",
         {"/t"},
         letter_lines(3, 20) + letter_lines(1, 254, ""),
         "",
         0},
        {"last line of 255 letters, no line end",
         {"/t"},
         letter_lines(3, 20) + letter_lines(1, 255, ""),
         "",
         1},
        {"both CRs of CR CR LF count (254)", {"/t"}, letter_lines(1, 251, "\r\r\n"), "", 0},
        {"both CRs of CR CR LF count (255)", {"/t"}, letter_lines(1, 252, "\r\r\n"), "", 1},
        {"a long line before a short one",
         {"/t"},
         letter_lines(1, 253) + letter_lines(1, 1),
         "",
         1},
        {"line lengths do not add up", {"/t"}, letter_lines(40, 252), "", 0},
        {"a lone CR does not end a line",
         {"/t"},
         letter_lines(1, 200, "\r") + letter_lines(1, 60),
         "",
         1},
        {"200 bytes with LF line ends only", {"/t"}, letter_lines(20, 9, "\n"), "", 0},
        {"300 bytes with LF line ends only", {"/t"}, letter_lines(30, 9, "\n"), "", 1},
        {"byte 0", {"/t"}, "ab" + bytes({0}) + "\r\n", "", 1},
        {"byte 0 after byte 26", {"/t"}, "ab\r\n" + eof_mark + bytes({0}), "", 0},
        {"tab, form feed, escape, bell, DEL",
         {"/t"},
         bytes({9, 12, 27, 7, 127, 10, 13, 32}) + "x\r\n",
         "",
         0},
        {"capital T", {"/T"}, letter_lines(2, 10), "", 0},
        {"capital T, failing input", {"/T"}, letter_lines(1, 253), "", 1},
        {"words after the switch are ignored", {"/t", "/p"}, letter_lines(2, 10), "", 0},
    };
    // Bytes 128 to 255, with CR LF after each 64th (at 191 and 255), give two lines of 66 bytes.
    // These stay well under the length limit, so only the byte values are under test.
    std::string upper_half;
    for (int b = 128; b < 256; ++b) {
        upper_half += static_cast<char>(b);
        if (b % 64 == 63) upper_half += "\r\n";
    }
    cases.push_back({"bytes 128..255", {"/t"}, upper_half, "", 0});
    // Every control byte below 32 except 7, 9, 10, 12, 13 and 27, which the earlier case shows are
    // accepted, and 26, which ends the input.
    for (int b : {0,  1,  2,  3,  4,  5,  6,  8,  11, 14, 15, 16, 17,
                  18, 19, 20, 21, 22, 23, 24, 25, 28, 29, 30, 31}) {
        // The byte stands in the third line, after two clean ones, so only the byte itself can
        // make the test fail.
        cases.push_back({"non-text byte " + std::to_string(b),
                         {"/t"},
                         letter_lines(2, 10) + "x" + bytes({b}) + "y\r\n",
                         "",
                         1});
    }
    run_cases("crdrop", cases);
}

// /dev/null is a device, not a file, yet the filters treat it as redirected input: no help screen,
// empty output and exit code 0.
TEST(Filters, DeviceInputCountsAsRedirected) {
    RunOptions options = file_input();
    options.stdin_path = "/dev/null";
    for (const char* program : {"nord8", "nord7", "crdrop"}) {
        SCOPED_TRACE(program);
        expect_run(run_program(program_path(program), {}, "", options), "", 0);
    }
}

TEST(Filters, AllByteValuesInRandomOrder) {
    // A fixed seed makes every run shuffle the same way. Each round is a permutation of all 256
    // values, so byte 26 lands somewhere inside, and the models drop whatever follows it.
    std::mt19937 random(1991);
    for (int round = 0; round < 4; ++round) {
        std::string input;
        for (int b = 0; b < 256; ++b) input += static_cast<char>(b);
        std::shuffle(input.begin(), input.end(), random);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_run(run_program(program_path("nord8"), {}, input, file_input()), nord8_output(input),
                   0);
        expect_run(run_program(program_path("nord7"), {}, input, file_input()), nord7_output(input),
                   0);
        expect_run(run_program(program_path("crdrop"), {}, input, file_input()),
                   crdrop_output(input), 0);
    }
}

TEST(Filters, LargeInputThroughPipeLosesNothing) {
    // About 3 MB of lines of random length from an alphabet that holds every
    // byte the filters change, CR and LF included, but no byte 26.
    const std::string alphabet = "abcdefgh XYZ[\\]{|}~^\r\n\t" + nord7_from + bytes({130, 255});
    // Again a fixed seed, so each run of the test builds the same input.
    std::mt19937 random(22051991);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // 3 MiB plus 17 bytes, so the length is no power of two.
    std::string input(3 * 1024 * 1024 + 17, '\0');
    for (char& c : input) c = alphabet[pick(random)];

    // The second time a byte 26 stands far into the input, after many full
    // reads, and more input follows it.
    for (std::size_t mark_at : {input.size(), input.size() / 2 + 3}) {
        if (mark_at < input.size()) input[mark_at] = '\x1a';
        SCOPED_TRACE("byte 26 at " + std::to_string(mark_at));
        expect_run(run_program(program_path("nord8"), {}, input, pipe_input()), nord8_output(input),
                   0);
        expect_run(run_program(program_path("nord7"), {}, input, pipe_input()), nord7_output(input),
                   0);
        expect_run(run_program(program_path("crdrop"), {}, input, pipe_input()),
                   crdrop_output(input), 0);
    }

    // 40000 lines of 78 letters and CR LF make 3,200,000 bytes through a pipe. Every line is
    // short, so /t exits 0.
    std::string text = letter_lines(40000, 78);
    expect_run(run_program(program_path("crdrop"), {"/t"}, text, pipe_input()), "", 0);
    // A byte 0 ten bytes before the end, inside the last line. /t must read through nearly all the
    // input to find it and then exit 1.
    text[text.size() - 10] = '\0';
    expect_run(run_program(program_path("crdrop"), {"/t"}, text, pipe_input()), "", 1);
}

// ---------------------------------------------------------------------------
// Help screens

const HelpScreen nord8_help = {
    "NORD8",
    "1.1",
    "22-May-91",
    {.before_banner = 8},
    {
        "NORD8 is a filter for changing 7-bit Scandinavian characters to their",
        "8-bit equivalents.",
        "",
        "E.g. if you have a text file UNIX.TXT, apply",
        "TYPE UNIX.TXT | NORD8 > PC.TXT",
        "   or",
        "NORD8 < UNIX.TXT",
        "   or",
        "NORD8 < UNIX.TXT > PC.TXT",
    },
};

// expect_help_screen compares the output against this title, version, date, layout and these text
// lines.
const HelpScreen nord7_help = {
    "NORD7",
    "1.1",
    "22-May-91",
    {.before_banner = 8},
    {
        "NORD7 is a filter for changing 8-bit Scandinavian characters to their",
        "7-bit equivalents.",
        "",
        "E.g. if you have a text file PC.TXT, apply",
        "TYPE PC.TXT | NORD7 > UNIX.TXT",
        "   or",
        "NORD7 < PC.TXT",
        "   or",
        "NORD7 < PC.TXT > UNIX.TXT",
    },
};

// Its text names the /t switch and the exit code 1, which TextTestAnswersThroughExitCode checks.
const HelpScreen crdrop_help = {
    "CRDROP",
    "1.2",
    "18-Oct-91",
    {},
    {
        "CRDROP is a true filter for changing PC end of lines (ascii 13, 10) to Unix",
        "end of lines (ascii 10). This kind of filter is useful if you transfer ascii",
        "data from a PC to a Unix machine.",
        "",
        "E.g. if you have a text file pc.txt, apply",
        "TYPE PC.TXT | CRDROP > UNIX.TXT",
        "   or",
        "CRDROP < PC.TXT   (faster)",
        "   or",
        "CRDROP < PC.TXT > UNIX.TXT",
        "",
        "A test switch can be used. CRDROP /t returns errorlevel==1 if the file",
        "looks like a non-text or non-MsDos-file. When the test switch is on, the",
        "conversion will not be made, that is no output will be produced.",
        "",
        "Errorlevel==1 is also returned if the input is not redirected, or if the",
        "MsDos version is earlier than 2.0.",
    },
};

// Each program runs on a terminal with keyboard input: once with output to the terminal, once with
// standard output sent to a file.
TEST(HelpScreens, KeyboardInputGetsTheHelpScreen) {
    struct HelpRun {
        const char* program;
        std::vector<std::string> args;
        const HelpScreen& help;
        int exit_code;
    };
    // Keyboard input alone gives the help screen and exit code 1. Only a sole help word, "?" or
    // "/H", gives 0; a second word after "?", or any other word, keeps the 1.
    const std::vector<HelpRun> runs = {
        // Shown for the missing input, 1; asked for with a sole help word, 0.
        {"nord8", {}, nord8_help, 1},       {"nord8", {"?"}, nord8_help, 0},
        {"nord7", {}, nord7_help, 1},       {"nord7", {"/p"}, nord7_help, 1},
        {"nord7", {"/H"}, nord7_help, 0},   {"nord8", {"?", "x"}, nord8_help, 1},
        {"crdrop", {}, crdrop_help, 1},     {"crdrop", {"/t"}, crdrop_help, 1},
        {"crdrop", {"/p"}, crdrop_help, 1},  // no bell: the keyboard test comes first
    };
    // The banner texts of every run are kept, to check at the end that they agree.
    std::vector<BannerTexts> seen;
    for (const HelpRun& run : runs) {
        SCOPED_TRACE(run.program + describe_args(run.args));
        RunResult result = run_on_pty(program_path(run.program), run.args, keyboard_input());
        EXPECT_EQ("exit code " + std::to_string(run.exit_code), result.describe());
        seen.push_back(expect_help_screen(result.out, run.help));

        // With standard output redirected, the help goes into the file and
        // nothing else reaches the terminal.
        PtyOptions redirected = keyboard_input();
        // A fresh file per run, removed after the check so the next run does not find it.
        redirected.stdout_path = temp_path("help");
        result = run_on_pty(program_path(run.program), run.args, redirected);
        EXPECT_EQ("exit code " + std::to_string(run.exit_code), result.describe());
        EXPECT_PRED_FORMAT2(BytesEqual, "", result.out);
        expect_help_screen(read_file(*redirected.stdout_path), run.help);
        std::remove(redirected.stdout_path->c_str());
    }
    // The compact banner is the same in every program but for title,
    // version and date.
    for (const BannerTexts& texts : seen) EXPECT_EQ(seen.front(), texts);
}

TEST(HelpScreens, CrdropBadSwitchRingsBellThenHelps) {
    // Only "/t" and "/T" are accepted switches, so a wrong switch, a missing slash or a doubled
    // letter all ring the bell.
    for (const char* word : {"/p", "t", "/tt"}) {
        SCOPED_TRACE(word);
        RunResult result = run_program(program_path("crdrop"), {word}, "a\r\n", file_input());
        EXPECT_EQ("exit code 1", result.describe());
        EXPECT_EQ("", result.err);
        // ASSERT stops the test before substr(1) strips the bell, so the help is never compared on
        // output that lacks it or is empty.
        ASSERT_TRUE(result.out.starts_with("\x07")) << hex_dump(result.out, 0, 16);
        expect_help_screen(std::string_view(result.out).substr(1), crdrop_help);
    }
}

}  // namespace
}  // namespace nordtext::test
