// End-to-end tests of LIFTNORD's own part: its translation table on a whole
// run, its switches wherever they stand on the command line, its usage and
// its help screen. What the converter frame does for it (rows, the
// overwrite question, the console, refusals, full disks) is tested in
// converter_frame_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/converter_support.h"
#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

// LF line ends, unlike the CR LF of the help screen. The usage comes straight after the banner on
// the terminal.
const std::string usage_text =
    "\n"
    "Usage: LIFTNORD SourceFile DestinationFile [/p] [/m] [/v] [/c] [/o]\n"
    "/p = pause, /m = more, /v = VAX, /c = caret, /o = control\n"
    "   or: LIFTNORD ? for instructions\n";

// ---------------------------------------------------------------------------
// A whole run

using LiftnordRun = LiftnordTest;

// No switch is given, so only the six bracket characters change; "<IND>" and "^D" pass unchanged.
TEST_F(LiftnordRun, ShowsTheWholeTranscriptAndWritesTheConvertedRows) {
    put("in.txt", "Hej [Kalle] {|}\r\nB\\ TT\r\n<IND>^D\r\n");
    RunResult result = run({"in.txt", "OUT.TXT"});
    EXPECT_EQ(result.describe(), "exit code 0");
    // The byte count and the row count of 3 given to ready_report come from this converted text.
    const std::string converted = "Hej \x8EKalle\x8F \x84\x94\x86\r\nB\x99 TT\r\n<IND>^D\r\n";
    EXPECT_BYTES(converted, read_file(at("OUT.TXT")));
    // The name keeps its letter case: host names are case-sensitive.
    EXPECT_BYTES(liftnord_opening() + ready_report(at("OUT.TXT"), converted.size(), 3),
                 mask_clock(result.out));
}

// ---------------------------------------------------------------------------
// The command line

using LiftnordCommandLine = LiftnordTest;

// "?" as the first word gives the help even when names and an unknown switch follow. The help goes
// to the redirected standard output, while the banner alone reaches the terminal.
TEST_F(LiftnordCommandLine, HelpGoesToStandardOutputByteForByte) {
    const std::string help =
        "\r\n"
        "Usage: LIFTNORD SourceFile DestinationFile [/p] [/m] [/v] [/c] [/o]\r\n"
        "/p = pause, /m = more, /v = VAX, /c = caret, /o = control\r\n"
        "\r\n"
        "The program performs a Scandinavian conversion of 7-bit ascii characters.\r\n"
        "It also can convert assorted VAX, caret, and control characters into their\r\n"
        "Scandinavian counterparts. LIFTNORD is intended for text files only.\r\n"
        "\r\n"
        "The /p and /m parameters in the brackets [] are optional. If you are working\r\n"
        "with a single disk drive, /p allows to change the disk by pausing after you\r\n"
        "have loaded LIFTNORD. If you direct output to the screen (that is to CON),\r\n"
        "the /m option causes pause at the end of each screen.\r\n"
        "\r\n"
        "The applied Scandinavian (or rather the Finnish) translation table is\r\n"
        "[\x8E \\\x99 ]\x8F {\x84 |\x94 }\x86 \r\n"
        "The /v option adds the following VAX character translations:\r\n"
        "<IND> \x84, <SSA> \x86, <CCH> \x94, <SS2> \x8E, <SS3> \x8F, <X99> \x99, \r\n"
        "The /c option adds the following caret character translations: \r\n"
        "^D \x84, ^F \x86, ^T \x94, ^N \x8E, ^O \x8F, ^Y \x99, \r\n"
        "The /o option adds the following control character translations: \r\n"
        "\x04\x84 \x06\x86 \x0E\x8E \x0F\x8F \x14\x94 \x19\x99 \r\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"?"}, std::vector<std::string>{"?", "a.txt", "b.txt", "/x"}}) {
        SCOPED_TRACE(describe_args(args));
        PtyOptions options = keyboard_input();
        options.stdout_path = at("help.txt");
        RunResult result = run(args, {}, options);
        EXPECT_EQ(result.describe(), "exit code 0");
        EXPECT_BYTES(help, read_file(at("help.txt")));
        EXPECT_BYTES(liftnord_banner(), result.out);  // the banner stays on the terminal
    }
}

// Each line has too few names, or an unknown, combined, empty or question-mark switch. Empty
// arguments are dropped, so {"", "a.txt", ""} has one name. Every case ends with exit code 1, the
// usage text and no destination file.
TEST_F(LiftnordCommandLine, UnusableCommandLinesShowTheUsage) {
    put("a.txt", "a\r\n");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.txt"},
        {"a.txt", "/v"},
        {"", "a.txt", ""},
        {"a.txt", "b.txt", "/x"},
        {"a.txt", "b.txt", "/pm"},
        {"a.txt", "b.txt", "/"},
        {"a.txt", "b.txt", "/?"},
        {"/x", "/v", "a.txt", "b.txt"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(describe_args(args));
        RunResult result = run(args);
        EXPECT_EQ(result.describe(), "exit code 1");
        EXPECT_BYTES(liftnord_banner() + usage_text, result.out);
        EXPECT_FALSE(exists(at("b.txt")));
    }
}

TEST_F(LiftnordCommandLine, FindsTheNamesAndSwitchesWhereverTheyStand) {
    std::string source;
    // Each row holds one VAX name, one caret pair, a byte 4 and brackets. So /v, /c and /o each
    // change exactly one spot, while the brackets always change.
    for (int i = 0; i < 30; ++i) source += "<IND>^D\x04[x]\r\n";
    put("a.txt", source);
    struct CommandCase {
        std::string name;
        std::vector<std::string> args;
        // In the order /v, /c, /o: {true} is /v alone, {false, true} is /c alone.
        LiftnordSwitches on;
        std::string row;
    };
    const std::vector<CommandCase> cases = {
        {"no switches", {"a.txt", "b.txt"}, {}, "<IND>^D\x04\x8Ex\x8F"},
        {"switches after the names",
         {"a.txt", "b.txt", "/v", "/c", "/o"},
         {true, true, true},
         "\x84\x84\x84\x8Ex\x8F"},
        {"switches in capitals",
         {"a.txt", "b.txt", "/V", "/C", "/O"},
         {true, true, true},
         "\x84\x84\x84\x8Ex\x8F"},
        {"a switch before the names", {"/v", "a.txt", "b.txt"}, {true}, "\x84^D\x04\x8Ex\x8F"},
        {"a switch between the names, given twice",
         {"a.txt", "/c", "b.txt", "/C"},
         {false, true},
         "<IND>\x84\x04\x8Ex\x8F"},
        {"a third name is ignored", {"a.txt", "b.txt", "c.txt"}, {}, "<IND>^D\x04\x8Ex\x8F"},
        {"absolute paths are names, not switches",
         {"{dir}/a.txt", "{dir}/b.txt", "/o"},
         {false, false, true},
         "<IND>^D\x84\x8Ex\x8F"},
        {"/m does not page a file destination",
         {"a.txt", "/m", "b.txt"},
         {},
         "<IND>^D\x04\x8Ex\x8F"},
        {"empty arguments are dropped", {"", "a.txt", "", "b.txt", ""}, {}, "<IND>^D\x04\x8Ex\x8F"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so every run writes a new destination and the read-back shows
        // only that run's rows.
        std::filesystem::remove(at("b.txt"));
        RunResult result = run(in_dir(c.args, here));
        EXPECT_EQ(result.describe(), "exit code 0");
        std::string expected;
        // Thirty rows, one for each row of the source, each ended by CR LF.
        for (int i = 0; i < 30; ++i) expected += c.row + "\r\n";
        EXPECT_BYTES(expected, read_file(at("b.txt")));
        EXPECT_BYTES(liftnord_opening(c.on) + ready_report(at("b.txt"), expected.size(), 30),
                     mask_clock(result.out));
        // A third name is neither read nor written.
        EXPECT_FALSE(exists(at("c.txt")));
    }
}

}  // namespace
}  // namespace nordtext::test
