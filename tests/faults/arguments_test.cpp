// Hostile command lines, end to end: numbers at and past every integer
// limit, arguments of 100 KB, thousands of arguments, bytes that are no
// UTF-8, and file names that hold line ends or terminal escape sequences.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/converter_support.h"
#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

using namespace std::chrono_literals;

const std::string hundred_kb(102400, 'x');

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

/// The number-error report: the message, the argument, and a caret under
/// the column (from 1) where reading stopped.
std::string value_error(std::string_view argument, std::size_t column) {
    return "ERROR IN VALUE\r\n" + std::string(argument) + "\r\n" + blanks(column - 1) + "^\r\n";
}

// ---------------------------------------------------------------------------
// Numbers: a value is read as 32 bits (decimal up to 2147483647, or up to
// eight significant hexadecimal digits); LSHIFT holds it to -128..128, and
// RCLAMP refuses whatever lies outside its ranges.

TEST(Numbers, LshiftAtAndPastEveryIntegerLimit) {
    const std::string row = "abc\r\n";
    const std::string widest = blanks(128) + row;
    std::vector<Case> cases = {
        {"127 blanks", {"127"}, row, blanks(127) + row, 0},
        {"128, the widest margin", {"128"}, row, widest, 0},
        {"-128 strips 128", {"-128"}, row, "\r\n", 0},
        {"-1 strips one", {"-1"}, row, "bc\r\n", 0},
        {"$FFFFFFFF is -1", {"$FFFFFFFF"}, row, "bc\r\n", 0},
        {"leading zero digits are not significant", {"$0000000000FF"}, row, widest, 0},
        {"2147483648 is past the largest", {"2147483648"}, row, value_error("2147483648", 10), 1},
        {"-2147483648 is past the largest",
         {"-2147483648"},
         row,
         value_error("-2147483648", 11),
         1},
        {"nine significant hexadecimal digits",
         {"$100000000"},
         row,
         value_error("$100000000", 10),
         1},
        {"twenty digits",
         {"99999999999999999999"},
         row,
         value_error("99999999999999999999", 10),
         1},
    };
    for (std::string number : {"129", "32767", "32768", "40000", "65535", "65536", "2147483647",
                               "$7FFFFFFF", "$10000"}) {
        cases.push_back({number + " indents by 128", {number}, row, widest, 0});
    }
    for (std::string number :
         {"-129", "-32768", "-32769", "-40000", "-65535", "-65536", "-2147483647", "$80000000"}) {
        cases.push_back({number + " strips 128", {number}, row, "\r\n", 0});
    }
    run_cases("lshift", cases);
}

TEST(Numbers, RclampAtAndPastEveryIntegerLimit) {
    const std::string row = "abcdefghij\r\n";
    const std::string margin_refused = "MARGIN OUT OF RANGE\r\n";
    const std::string pad_refused = "PAD CHARACTER OUT OF RANGE\r\n";
    std::vector<Case> cases = {
        {"1, the narrowest margin", {"1"}, row, "a\r\n", 0},
        {"248, the widest margin", {"248"}, row, row, 0},
        {"pad 255 is the last character", {"12", "255", "/p"}, row, "abcdefghij\xFF\xFF\r\n", 0},
        {"2147483648 is past the largest", {"2147483648"}, row, value_error("2147483648", 10), 1},
        {"a pad of nine hexadecimal digits",
         {"12", "$100000000"},
         row,
         value_error("$100000000", 10),
         1},
    };
    for (std::string margin : {"0", "249", "-1", "32767", "32768", "65535", "65536", "65546",
                               "2147483647", "-2147483647", "$FFFFFFFF", "$80000000"}) {
        cases.push_back({"margin " + margin, {margin}, row, margin_refused, 1});
    }
    for (std::string pad : {"256", "-1", "32768", "65568", "2147483647", "$FFFFFFFF"}) {
        cases.push_back({"pad " + pad, {"12", pad, "/p"}, row, pad_refused, 1});
    }
    run_cases("rclamp", cases);
}

// ---------------------------------------------------------------------------
// Arguments of 100 KB, thousands of arguments, bytes that are no UTF-8

TEST(LongArguments, Filters) {
    // Built step by step: GCC 12 warns falsely (-Wrestrict) about "a" + ...
    std::string kept_row = "a";
    kept_row.append(hundred_kb, 0, 254).append("\r\n");
    run_cases(
        "strswap",
        {
            {"a replacement longer than a row keeps the row's 255 bytes, and says so",
             {"x", hundred_kb},
             "axb\r\n",
             kept_row,
             1,
             cut_rows_report(1, 1)},
            {"a search longer than a row never occurs", {hundred_kb, "y"}, "axb\r\n", "axb\r\n", 0},
        });
    const std::string zeros_then_five = std::string(102400, '0') + "5";
    const std::string nines(102400, '9');
    run_cases(
        "lshift",
        {
            {"100 KB of zeros, then 5", {zeros_then_five}, "abc\r\n", blanks(5) + "abc\r\n", 0},
            {"100 KB of nines", {nines}, "abc\r\n", value_error(nines, 10), 1},
        });
    run_cases("rclamp", {{"a switch of 100 KB",
                          {"3", "/" + hundred_kb},
                          "abcdef\r\n",
                          "\r\nInvalid parameter /" + hundred_kb + "\r\n",
                          1}});
    run_cases("nord8", {{"arguments are not looked at", {hundred_kb}, "{|}", "\x84\x94\x86", 0}});
    run_cases("nord7", {{"arguments are not looked at", {hundred_kb}, "\x84\x94\x86", "{|}", 0}});
    RunResult crdrop = run_program(program_path("crdrop"), {hundred_kb}, "a\r\n", file_input());
    EXPECT_EQ("exit code 1", crdrop.describe());
    EXPECT_TRUE(crdrop.out.starts_with("\x07")) << "the bell, then the help screen";
}

TEST(LongArguments, ThousandsOfArguments) {
    std::vector<std::string> many(5000, "/w");
    std::vector<std::string> rclamp_args{"3"};
    rclamp_args.insert(rclamp_args.end(), many.begin(), many.end());
    run_cases("rclamp", {{"5000 switches", rclamp_args, "abcdefg\r\n", "abc\r\ndef\r\ng\r\n", 0}});

    std::vector<std::string> strswap_args{"a", "b"};
    strswap_args.insert(strswap_args.end(), 5000, "c");
    run_cases("strswap",
              {{"words after the second are ignored", strswap_args, "abc\r\n", "bbc\r\n", 0}});

    std::vector<std::string> lshift_args{"2"};
    lshift_args.insert(lshift_args.end(), 5000, "-2");
    run_cases("lshift",
              {{"words after the first are ignored", lshift_args, "abc\r\n", "  abc\r\n", 0}});
    run_cases("nord8", {{"5000 arguments", std::vector<std::string>(5000, "?"), "{", "\x84", 0}});
}

TEST(LongArguments, BytesThatAreNoUtf8) {
    run_cases("strswap",
              {
                  {"byte 255 to byte 128",
                   {"\xFF", "\x80"},
                   "a\xFF"
                   "b\r\n",
                   "a\x80"
                   "b\r\n",
                   0},
                  {"half a UTF-8 character", {"\xC3", "x"}, "\xC3\xA4\r\n", "x\xA4\r\n", 0},
              });
    run_cases("lshift", {{"a number of byte 255", {"\xFF"}, "abc\r\n", value_error("\xFF", 1), 1}});
    run_cases("rclamp", {{"a margin of byte 128", {"\x80"}, "abc\r\n", value_error("\x80", 1), 1}});
}

// ---------------------------------------------------------------------------
// The converters' command lines

const std::vector<std::string> converters = {"liftnord", "dropnord", "bksweep"};

/// A converter's console after the banner, up to its file checks.
std::string opening(const std::string& program) {
    if (program == "liftnord") {
        return console_banner("LIFTNORD", "1.4", "16-Aug-89") + "\n" +
               "Ascii to Scandinavian IBM translation is ON\n"
               "VAX character translation is OFF\n"
               "Caret character translation is OFF\n"
               "Control character translation is OFF\n";
    }
    if (program == "dropnord") return console_banner("DROPNORD", "1.2", "16-Aug-89") + "\n";
    return console_banner("BKSWEEP", "1.3", "16-Aug-89") + "\n" +
           "Backspace filter is ON, Noise filter is OFF\n";
}

class ConverterArguments : public ::testing::Test {
  protected:
    /// Runs the converter without a terminal in the scratch directory; its
    /// console is standard error.
    RunResult run(const std::string& program, const std::vector<std::string>& args) const {
        RunOptions options = file_input();
        options.child.working_directory = here;
        options.timeout = 20s;
        return run_without_terminal(program, args, "", options);
    }

    ScratchDir dir;
    const std::string here = std::filesystem::canonical(dir.path()).string();
};

TEST_F(ConverterArguments, LongNamesAndManyArguments) {
    write_file(here + "/in.txt", "a[b\r\n");
    const std::string deep = [] {
        std::string path;
        for (int i = 0; i < 51200; ++i) path += "a/";
        return path + "x.txt";
    }();
    for (const std::string& program : converters) {
        SCOPED_TRACE(program);
        RunResult result = run(program, {"in.txt", hundred_kb + ".txt"});
        EXPECT_EQ("exit code 1", result.describe());
        EXPECT_EQ(opening(program) + "FILENAME " + hundred_kb + ".txt TOO LONG\n", result.err);

        // A path far past the host's limit is a path not found.
        result = run(program, {deep, "out.txt"});
        EXPECT_EQ("exit code 3", result.describe());
        EXPECT_EQ(opening(program) + "PATH " + here + "/" + deep.substr(0, deep.size() - 5) +
                      " NOT FOUND\n",
                  result.err);

        result = run(program, {"in.txt", "out.txt", "/" + hundred_kb});
        EXPECT_EQ("exit code 1", result.describe());
        EXPECT_NE(std::string::npos, result.err.find("Usage: ")) << result.err;

        // Names after the second are ignored, switches may repeat.
        std::vector<std::string> args{"in.txt", "out.txt"};
        args.insert(args.end(), 3000, "/m");
        args.insert(args.end(), 3000, "more.txt");
        result = run(program, args);
        EXPECT_EQ("exit code 0", result.describe()) << result.err;
        EXPECT_TRUE(exists(here + "/out.txt"));
        std::filesystem::remove(here + "/out.txt");
        EXPECT_EQ("a[b\r\n", read_file(here + "/in.txt"));
    }
}

// ---------------------------------------------------------------------------
// Names in console messages: their control bytes are shown in caret form,
// so a name can neither move the cursor nor drive the terminal; the file
// system gets the name as it is. Rows sent to CON are the user's data and
// go out raw.

TEST_F(ConverterArguments, RefusedNamesShowTheirControlBytesInCaretForm) {
    struct NameCase {
        std::string name;
        std::string shown;
    };
    const std::vector<NameCase> names = {
        {"a\x1B[2Jb.txt", "CHARACTER ^[ NOT ALLOWED IN FILENAME a^[[2Jb.txt"},
        {"a\nb.txt", "CHARACTER ^J NOT ALLOWED IN FILENAME a^Jb.txt"},
        {"x\x7F.txt", "CHARACTER ^? NOT ALLOWED IN FILENAME x^?.txt"},
        {"\x1B]0;title\x07.t", "CHARACTER ^[ NOT ALLOWED IN FILENAME ^[]0;title^G.t"},
        // Bytes from 128 up are no control bytes here: shown as they are.
        {"\xFF.txt", "CHARACTER \xFF NOT ALLOWED IN FILENAME \xFF.txt"},
    };
    write_file(here + "/in.txt", "a\r\n");
    for (const std::string& program : converters) {
        for (const NameCase& c : names) {
            SCOPED_TRACE(program + ": " + c.shown);
            RunResult as_source = run(program, {c.name, "out.txt"});
            EXPECT_EQ("exit code 1", as_source.describe());
            EXPECT_BYTES(opening(program) + c.shown + "\n", as_source.err);
            RunResult as_destination = run(program, {"in.txt", c.name});
            EXPECT_EQ("exit code 1", as_destination.describe());
            EXPECT_BYTES(opening(program) + c.shown + "\n", as_destination.err);
        }
    }
}

TEST_F(ConverterArguments, NamesInADirectoryWithEscapesAndLineEnds) {
    // The directory part of a name is the current directory's: never
    // checked, so it may hold anything.
    const std::string odd = here + "/d\x1B[31m\nx\x7F";
    const std::string shown = here + "/d^[[31m^Jx^?";
    ASSERT_TRUE(std::filesystem::create_directory(odd));
    // ESC 7 (save the cursor): a row that every converter passes as it is.
    const std::string row =
        "row \x1B"
        "7\r\n";
    write_file(odd + "/in.txt", row);
    for (const std::string& program : converters) {
        SCOPED_TRACE(program);
        PtyOptions options = keyboard_input();
        options.child.working_directory = odd;
        options.timeout = 20s;

        RunResult result = run_on_console(program, {"in.txt", "out.txt"}, options);
        EXPECT_EQ("exit code 0", result.describe());
        const std::string working = program == "bksweep" ? "Working \n" : "";
        EXPECT_BYTES(opening(program) + working + "FILE " + shown +
                         "/out.txt READY, SIZE 8 BYTES, 1 ROWS\n" + masked_date_line,
                     mask_clock(result.out));
        // The file itself has its true name.
        EXPECT_EQ(row, read_file(odd + "/out.txt"));

        // Asked to overwrite it, under the shown name.
        options.exchanges = {{"OVERWRITE (N,y)? ", "\r"}};
        result = run_on_console(program, {"in.txt", "out.txt"}, options);
        EXPECT_EQ("exit code 1", result.describe());
        EXPECT_BYTES(
            opening(program) + "FILE " + shown + "/out.txt ALREADY EXISTS\n" + "OVERWRITE (N,y)? ",
            result.out);
        std::filesystem::remove(odd + "/out.txt");
        options.exchanges.clear();

        result = run_on_console(program, {"gone.txt", "out.txt"}, options);
        EXPECT_EQ("exit code 2", result.describe());
        EXPECT_BYTES(opening(program) + "FILE " + shown + "/gone.txt NOT FOUND\n", result.out);

        // The rows on the console are the user's: the escape goes out raw.
        if (program == "liftnord") options.exchanges = {{"press ", "\r"}};
        result = run_on_console(program, {"in.txt", "CON"}, options);
        EXPECT_EQ("exit code 0", result.describe());
        EXPECT_NE(std::string::npos, result.out.find(row)) << result.out;
        EXPECT_EQ(row, read_file(odd + "/in.txt"));
    }
}

// ---------------------------------------------------------------------------
// What a host user types first: "--help" or "--version" as the only word.

struct Program {
    std::string name;
    std::string title_line;
    bool converter;
};

const std::vector<Program> programs = {
    {"liftnord", "LIFTNORD, a nordtext text utility, (Ver. 1.4) 16-Aug-89", true},
    {"dropnord", "DROPNORD, a nordtext text utility, (Ver. 1.2) 16-Aug-89", true},
    {"bksweep", "BKSWEEP, a nordtext text utility, (Ver. 1.3) 16-Aug-89", true},
    {"rclamp", "RCLAMP, a nordtext text utility, (Ver. 1.1) 16-Aug-89", false},
    {"lshift", "LSHIFT, a nordtext text utility, (Ver. 1.2) 16-Aug-89", false},
    {"strswap", "STRSWAP, a nordtext text utility, (Ver. 1.2) 16-Aug-88", false},
    {"crdrop", "CRDROP, a nordtext text utility, (Ver. 1.2) 18-Oct-91", false},
    {"nord7", "NORD7, a nordtext text utility, (Ver. 1.1) 22-May-91", false},
    {"nord8", "NORD8, a nordtext text utility, (Ver. 1.1) 22-May-91", false},
};

/// The help screen that "?" shows, as it reaches its channel.
std::string help_screen(const Program& p) {
    if (!p.converter) {
        // On a terminal, where every filter takes "?" (or its input not
        // being redirected) for a call for help.
        return run_on_pty(program_path(p.name), {"?"}, keyboard_input()).out;
    }
    RunResult result = run_without_terminal(p.name, {"?"}, "");
    if (p.name == "liftnord") return result.out;  // its help goes to standard output
    // The others show it on the console, after the banner.
    const std::string banner = "\n" + p.title_line + "\n" +
                               "Address: Nordtext Utilities, 12 Harbour Lane, 00100 Example Town\n";
    EXPECT_EQ(banner, result.err.substr(0, banner.size()));
    return result.err.substr(banner.size());
}

TEST(HostRequests, HelpOrVersionAloneAnswerOnStandardOutput) {
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        RunResult version = run_program(program_path(p.name), {"--version"}, "", file_input());
        EXPECT_EQ("exit code 0", version.describe());
        EXPECT_BYTES(p.title_line + (p.converter ? "\n" : "\r\n"), version.out);
        EXPECT_EQ("", version.err);

        // On a terminal too: no program waits for typed input.
        PtyOptions options = keyboard_input();
        options.timeout = 10s;
        RunResult help = run_on_pty(program_path(p.name), {"--help"}, options);
        EXPECT_EQ("exit code 0", help.describe());
        const std::string expected = help_screen(p);
        EXPECT_GT(expected.size(), 200u);
        EXPECT_BYTES(expected, help.out);
    }
}

TEST(HostRequests, BesideOtherWordsTheyKeepTheirOldMeaning) {
    // "--help" is a number RCLAMP cannot read, and a file name to DROPNORD.
    RunResult rclamp = run_program(program_path("rclamp"), {"--help", "/w"}, "a\r\n", file_input());
    EXPECT_EQ("exit code 1", rclamp.describe());
    EXPECT_BYTES(value_error("--help", 2), rclamp.out);
    RunResult dropnord = run_without_terminal("dropnord", {"--version", "b.txt"}, "");
    EXPECT_EQ("exit code 1", dropnord.describe());
    EXPECT_NE(dropnord.err.find("FILENAME --version TOO LONG"), std::string::npos) << dropnord.err;
    EXPECT_EQ("", dropnord.out);
}

}  // namespace
}  // namespace nordtext::test
