// The front-end's command line and the names and texts it derives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/plan.h"

namespace nordtext::frontend {
namespace {

using Words = std::vector<std::string>;

// Each program takes its own leading words. liftnord and bksweep take "/" switches, rclamp takes a
// number with "$"-values and switches, lshift takes one number, and strswap takes the next two
// words even when one is empty or looks like an option. Options such as "-r" and "-k" are taken
// out and never become files. After "--", every word is a file, even "-r" and "--", and a lone "-"
// is a file too.
TEST(FrontendPlan, SplitsProgramWordsOptionsAndFiles) {
    struct Case {
        Words words;
        std::string program;
        Words program_words;
        Words files;
    } cases[] = {
        {{"liftnord", "/v", "/C", "a.txt"}, "liftnord", {"/v", "/C"}, {"a.txt"}},
        {{"bksweep", "/n", "-r", "logs/"}, "bksweep", {"/n"}, {"logs/"}},
        // A converter's switch words end at the first other word.
        {{"dropnord", "a", "/p"}, "dropnord", {}, {"a", "/p"}},
        {{"rclamp", "60", "32", "/w", "a", "7"}, "rclamp", {"60", "32", "/w"}, {"a", "7"}},
        {{"rclamp", "60", "a", "/p"}, "rclamp", {"60"}, {"a", "/p"}},
        {{"rclamp", "60", "$2E", "/P", "a"}, "rclamp", {"60", "$2E", "/P"}, {"a"}},
        {{"rclamp", "-5", "$", "a"}, "rclamp", {"-5"}, {"$", "a"}},
        {{"lshift", "8", "9"}, "lshift", {"8"}, {"9"}},
        {{"strswap", "-r", "", "-k", "x"}, "strswap", {"-r", ""}, {"x"}},
        {{"nord8", "--", "-r", "--"}, "nord8", {}, {"-r", "--"}},
        {{"crdrop", "-", "a"}, "crdrop", {}, {"-", "a"}},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse_command_line(c.words);
        ASSERT_EQ(Request::run, parsed.request) << parsed.message;
        EXPECT_EQ(c.program, parsed.plan.program);
        EXPECT_EQ(c.program_words, parsed.plan.program_words);
        EXPECT_EQ(c.files, parsed.plan.files);
    }
}

// Options may stand between files and be joined in one word: "-rkL" sets three flags, "-j3"
// carries its value, and "-o" takes the next word.
TEST(FrontendPlan, ReadsOptions) {
    const ParsedCommandLine parsed =
        parse_command_line({"crdrop", "a", "-rkL", "-j3", "b", "-o", "out", "-q", "c"});
    ASSERT_EQ(Request::run, parsed.request) << parsed.message;
    const Options& options = parsed.plan.options;
    EXPECT_TRUE(options.recursive && options.keep_time && options.follow_links && options.quiet);
    EXPECT_FALSE(options.verbose);
    EXPECT_EQ(3u, options.jobs);
    EXPECT_EQ("out", options.output_dir.value_or(""));
    EXPECT_EQ((Words{"a", "b", "c"}), parsed.plan.files);
    EXPECT_EQ(ProgramKind::filter, parsed.plan.kind);
    EXPECT_EQ(ProgramKind::converter, parse_command_line({"liftnord", "a"}).plan.kind);
    // In "-vod" the letters after o are its value, so the output folder is "d".
    EXPECT_EQ("d", parse_command_line({"nord7", "-vod", "a"}).plan.options.output_dir);
}

// A usage error must always come with a message, and any other request with none. The errors cover
// an unknown or missing program, no files, a switch the program does not take, an unknown short or
// long option, and -j outside 1 to 1024, not a number or without a value. An empty -o and -q
// together with -v are errors as well. --version counts even after an unknown program, while "--"
// turns a following --help into a file.
TEST(FrontendPlan, TellsUsageErrorsHelpAndVersion) {
    struct Case {
        Words words;
        Request request;
    } cases[] = {
        {{}, Request::usage_error},
        {{"edlin", "a"}, Request::usage_error},
        {{"crdrop"}, Request::usage_error},
        {{"crdrop", "/t", "a"}, Request::usage_error},
        {{"nord7", "/x", "a"}, Request::usage_error},
        {{"liftnord", "/n", "a"}, Request::usage_error},
        {{"rclamp", "5", "/x", "a"}, Request::usage_error},
        {{"rclamp"}, Request::usage_error},
        {{"lshift"}, Request::usage_error},
        {{"strswap", "a"}, Request::usage_error},
        {{"crdrop", "-x", "a"}, Request::usage_error},
        {{"crdrop", "--recursive", "a"}, Request::usage_error},
        {{"crdrop", "-j", "0", "a"}, Request::usage_error},
        {{"crdrop", "-j", "1025", "a"}, Request::usage_error},
        {{"crdrop", "-j", "x", "a"}, Request::usage_error},
        {{"crdrop", "a", "-j"}, Request::usage_error},
        {{"crdrop", "a", "-o", ""}, Request::usage_error},
        {{"crdrop", "-q", "-v", "a"}, Request::usage_error},
        {{"--help"}, Request::help},
        {{"edlin", "--version"}, Request::version},
        {{"crdrop", "--", "--help"}, Request::run},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse_command_line(c.words);
        EXPECT_EQ(c.request, parsed.request) << ::testing::PrintToString(c.words);
        EXPECT_EQ(c.request == Request::usage_error, !parsed.message.empty());
    }
}

// "." parts, doubled slashes, a leading slash and a trailing slash are dropped. A name with a ".."
// anywhere, or with nothing left, reads as "" here through value_or.
TEST(FrontendPlan, DerivesNames) {
    struct Case {
        std::string given;
        std::string relative;
    } cases[] = {
        {"a.txt", "a.txt"},  {"./x//y/./b", "x/y/b"},
        {"/abs/c", "abs/c"}, {"../up", ""},
        {"x/../y", ""},      {".", ""},
        {"dir/", "dir"},     {"a b/\xC3\x96", "a b/\xC3\x96"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.relative, relative_output_name(c.given).value_or("")) << c.given;
    }
    EXPECT_EQ("a/b", join_path("a", "b"));
    EXPECT_EQ("a/b", join_path("a/", "b"));
    // A bare name gives ".", a name in the root gives "/", and repeated slashes before the last
    // part are stripped.
    EXPECT_EQ(".", parent_folder("a.txt"));
    EXPECT_EQ("/", parent_folder("/a.txt"));
    EXPECT_EQ("x/y", parent_folder("x/y//z"));
}

// Rows are LF bytes plus one for a last row holding bytes but no LF. The state carries across add
// calls, so "a" then "\n" is one row, while "a" then nothing is still one.
TEST(FrontendPlan, CountsRowsAcrossBlocks) {
    struct Case {
        Words blocks;
        std::size_t rows;
    } cases[] = {
        {{}, 0},
        {{""}, 0},
        {{"a"}, 1},
        {{"a\n"}, 1},
        {{"a\r\n", "b"}, 2},
        {{"a\n\n", ""}, 2},
        {{"a", "\n"}, 1},
        {{"\n", "\n", "x"}, 3},
    };
    for (const Case& c : cases) {
        RowCounter counter;
        for (const std::string& block : c.blocks) counter.add(block);
        EXPECT_EQ(c.rows, counter.rows()) << ::testing::PrintToString(c.blocks);
    }
    EXPECT_EQ("1 row", rows_text(1));
    EXPECT_EQ("0 rows", rows_text(0));
}

// Only the work folder's IN.TXT and OUT.TXT paths are swapped, for the real input and output
// names; other mentions of the folder, such as the folder path alone, stay as they are.
TEST(FrontendPlan, PutsTheRealNamesIntoAConvertersConsoleText) {
    struct Case {
        std::string console;
        std::string shown;
    } cases[] = {
        {"FILE /d/.n-1/OUT.TXT READY", "FILE /d/my file.txt READY"},
        {"FILE /d/.n-1/IN.TXT NOT FOUND\n/d/.n-1/OUT.TXT", "FILE /s/a_b NOT FOUND\n/d/my file.txt"},
        {"PATH /d/.n-1/ NOT FOUND", "PATH /d/.n-1/ NOT FOUND"},
        {"no names", "no names"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, with_real_names(c.console, "/d/.n-1", "/s/a_b", "/d/my file.txt"));
    }
}

TEST(FrontendPlan, IndentsConsoleTextAndHidesControlBytes) {
    // A leading LF, CRs and blank or space-only lines are dropped. Each remaining line is indented
    // by two spaces and ends in LF, and escape shows as "^[".
    EXPECT_EQ("  A\n  B^[[2J\n", indented_console_text("\nA\r\n   \nB\x1b[2J"));
    EXPECT_EQ("", indented_console_text(""));
    EXPECT_EQ("exit status 3", ending_text(true, 3));
    // rfind at position 0 tests only that the text begins with this, so what follows is left free.
    EXPECT_EQ(0u, ending_text(false, 9).rfind("killed by signal 9", 0));
}

}  // namespace
}  // namespace nordtext::frontend
