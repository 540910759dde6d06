// Injected faults, end to end: every program run under failing standard
// streams, failing files and a failing console. Each table row is a fault
// and a program; each run is checked for its messages and exit status, for
// ending within its time limit, for a source left byte for byte as it was,
// and for a destination that is deleted only where the run discards it and
// only when it is a regular file.
//
// Failures a test cannot easily make for real (EIO on a read, ENOSPC at a
// close) come from the fault shim (fault_shim.cpp), preloaded into the
// program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/harness/converter_support.h"
#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// The fault shim and the memory bound

/// The plain locale with the fault shim preloaded: the `nth` (and the next
/// `times` - 1) `call` on `target` (a descriptor number or a path) fails
/// with `error`.
std::vector<EnvSetting> with_fault(std::string_view call, const std::string& target,
                                   std::string_view error, int nth = 1, int times = 1) {
    std::vector<EnvSetting> environment = plain_locale;
    environment.push_back({"LD_PRELOAD", NORDTEXT_FAULT_SHIM});
    // Under the sanitizers the shim must not have to come after their
    // runtime.
    environment.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0"});
    environment.push_back({"NORDTEXT_FAULT_CALL", std::string(call)});
    environment.push_back({"NORDTEXT_FAULT_FD", target});
    environment.push_back({"NORDTEXT_FAULT_ERRNO", std::string(error)});
    environment.push_back({"NORDTEXT_FAULT_NTH", std::to_string(nth)});
    environment.push_back({"NORDTEXT_FAULT_TIMES", std::to_string(times)});
    return environment;
}

/// The plain locale with the fault shim preloaded: the file `target` fails
/// with `error` at byte `at_byte`, as a disk does: the write that reaches
/// it stops short there, and the next one fails.
std::vector<EnvSetting> with_fault_at_byte(const std::string& target, std::string_view error,
                                           long at_byte) {
    std::vector<EnvSetting> environment = with_fault("write", target, error);
    environment.push_back({"NORDTEXT_FAULT_AT_BYTE", std::to_string(at_byte)});
    return environment;
}

/// The plain locale with the fault shim preloaded: every allocation of
/// `from` bytes or more finds no memory.
std::vector<EnvSetting> with_memory_up_to(std::size_t from) {
    std::vector<EnvSetting> environment = plain_locale;
    environment.push_back({"LD_PRELOAD", NORDTEXT_MEMORY_SHIM});
    environment.push_back({"NORDTEXT_FAULT_MALLOC_FROM", std::to_string(from)});
    return environment;
}

/// The plain locale with the memory shim preloaded: the `nth` allocation
/// of the process finds no memory (0: none); the number of allocations is
/// written to `count_to`, when given, at a normal exit.
std::vector<EnvSetting> with_allocation_failing(long nth, const std::string& count_to = "") {
    std::vector<EnvSetting> environment = plain_locale;
    environment.push_back({"LD_PRELOAD", NORDTEXT_MEMORY_SHIM});
    environment.push_back({"NORDTEXT_FAULT_MALLOC_NTH", std::to_string(nth)});
    environment.push_back({"NORDTEXT_FAULT_MALLOC_COUNT_TO", count_to});
    return environment;
}

/// Allocations can be made to fail only where the sanitizers' allocator
/// does not stand in between.
#define SKIP_UNDER_SANITIZERS() \
    if (NORDTEXT_SANITIZED) GTEST_SKIP() << "the sanitizers own the allocator"

const std::string lack_of_memory = "RUN-TIME ERROR 8 NOT ENOUGH MEMORY";

/// An endless input must be read in memory that does not grow with it.
constexpr long peak_memory_bound_kb = 16 * 1024;

void expect_bounded_memory(const RunResult& result) {
#if NORDTEXT_MEASURES_MEMORY
    EXPECT_GT(result.peak_rss_kb, 0);
    EXPECT_LT(result.peak_rss_kb, peak_memory_bound_kb) << "peak resident set in KiB";
#else
    (void)result;  // the sanitizers' shadow memory says nothing of the program's
#endif
}

/// A run that must go on until it is stopped: it was stopped by the time
/// limit, not by anything else.
void expect_runs_until_stopped(const RunResult& result) {
    EXPECT_TRUE(result.timed_out) << result.describe();
    expect_bounded_memory(result);
}

/// Rows "row 1 {|}", "row 2 {|}", ... each of `width` bytes or more, ended
/// by CR LF.
std::string numbered_rows(int count, std::size_t width = 0) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string row = "row " + std::to_string(i) + " {|}";
        if (row.size() < width) row.append(width - row.size(), static_cast<char>('a' + i % 26));
        text += row + "\r\n";
    }
    return text;
}

/// A pipe that a thread keeps full of rows until its reader is gone; the
/// program reads it through /proc/self/fd.
class EndlessRows {
  public:
    EndlessRows() {
        if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
        writer_ = std::thread([fd = fds_[1]] {
            const std::string rows = numbered_rows(200);
            for (;;) {
                if (::write(fd, rows.data(), rows.size()) < 0 && errno != EINTR) return;
            }
        });
    }
    ~EndlessRows() {
        // The writer ends with EPIPE once no reader is left.
        ::close(fds_[0]);
        writer_.join();
        ::close(fds_[1]);
    }
    EndlessRows(const EndlessRows&) = delete;
    EndlessRows& operator=(const EndlessRows&) = delete;

    /// A path that opens the reading end anew.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fds_[0]); }

  private:
    int fds_[2];
    std::thread writer_;
};

// ---------------------------------------------------------------------------
// The stream filters

struct Filter {
    std::string program;
    std::vector<std::string> args;
    /// The size of the blocks it writes.
    std::size_t block = 4096;
};

const std::vector<Filter> filters = {
    {"nord8", {}, 16384},    {"nord7", {}, 16384}, {"crdrop", {}, 16384},
    {"strswap", {"a", "b"}}, {"lshift", {"2"}},    {"rclamp", {"10"}},
};

const std::string filter_text = "a{b|c}\r\nrow \x84\x94\x86 two\r\nlast line\r\n";

std::string name_of(const Filter& filter) {
    return filter.program + describe_args(filter.args);
}

void PrintTo(const Filter& filter, std::ostream* out) {
    *out << name_of(filter);
}

/// What the filter writes for filter_text when nothing fails.
std::string normal_output(const Filter& filter) {
    RunResult result =
        run_program(program_path(filter.program), filter.args, filter_text, file_input());
    EXPECT_EQ("exit code 0", result.describe()) << name_of(filter);
    EXPECT_FALSE(result.out.empty()) << name_of(filter);
    return result.out;
}

/// A fault of standard output: how it is made, the exit status it gives,
/// and what the file behind standard output (if any) holds afterwards.
struct OutputFault {
    std::string name;
    std::function<void(RunOptions&, const std::string& file)> arrange;
    int exit_code;
    /// From the normal output; not checked when empty.
    std::function<std::string(const std::string& normal)> file_after;
};

const std::vector<OutputFault> output_faults = {
    {"/dev/full", [](RunOptions& o, const std::string&) { o.stdout_path = "/dev/full"; }, 101,
     nullptr},
    {"closed (>&-)", [](RunOptions& o, const std::string&) { o.child.closed_descriptors = {1}; }, 6,
     nullptr},
    {"a read-only descriptor",
     [](RunOptions& o, const std::string& file) {
         write_file(file, "kept\r\n");
         o.stdout_path = file;
         o.stdout_read_only = true;
     },
     6, [](const std::string&) { return std::string("kept\r\n"); }},
    {"a pipe without a reader, SIGPIPE ignored",
     [](RunOptions& o, const std::string&) {
         o.stdout_reader_gone = true;
         o.child.ignored_signals = {SIGPIPE};
     },
     162, nullptr},
    // The filters ignore SIGXFSZ: the limit is a full disk, and the report
    // no longer fits either.
    {"a file-size limit",
     [](RunOptions& o, const std::string& file) {
         o.stdout_path = file;
         o.child.file_size_limit = 5;
     },
     101, [](const std::string& normal) { return normal.substr(0, 5); }},
    // A stream that was not ready is waited for, not taken as failing.
    {"EAGAIN on the first two writes",
     [](RunOptions& o, const std::string& file) {
         o.stdout_path = file;
         o.environment = with_fault("write", "1", "EAGAIN", 1, 2);
     },
     0, [](const std::string& normal) { return normal; }},
    {"EIO on the first write",
     [](RunOptions& o, const std::string& file) {
         o.stdout_path = file;
         o.environment = with_fault("write", "1", "EIO");
     },
     162,
     [](const std::string&) { return std::string("I/O ERROR 162 WRITING STANDARD OUTPUT\r\n"); }},
    // A network file system may tell of a full disk only when the file is
    // closed: the output is all there, and only the exit code can tell.
    {"ENOSPC when standard output is closed",
     [](RunOptions& o, const std::string& file) {
         o.stdout_path = file;
         o.environment = with_fault("close", "1", "ENOSPC");
     },
     101, [](const std::string& normal) { return normal; }},
    {"EDQUOT when standard output is closed",
     [](RunOptions& o, const std::string& file) {
         o.stdout_path = file;
         o.environment = with_fault("close", "1", "EDQUOT");
     },
     101, [](const std::string& normal) { return normal; }},
};

TEST(FilterFaults, StandardOutput) {
    ScratchDir dir;
    const std::string file = dir.file("out.txt");
    for (const Filter& filter : filters) {
        const std::string normal = normal_output(filter);
        for (const OutputFault& fault : output_faults) {
            SCOPED_TRACE(name_of(filter) + ", standard output " + fault.name);
            RunOptions options = file_input();
            options.timeout = 10s;
            fault.arrange(options, file);
            RunResult result =
                run_program(program_path(filter.program), filter.args, filter_text, options);
            EXPECT_EQ("exit code " + std::to_string(fault.exit_code), result.describe());
            EXPECT_EQ("", result.err);
            if (fault.file_after) {
                EXPECT_BYTES(fault.file_after(normal), read_file(file));
            }
            std::filesystem::remove(file);
        }
    }
}

// A write that fails after many blocks leaves the blocks in front of it,
// whole, and nothing after it. A write call may carry several blocks that
// pass through unchanged: the 4th call need not be the 4th block.
TEST(FilterFaults, StandardOutputFailingAfterManyBlocks) {
    ScratchDir dir;
    const std::string file = dir.file("out.txt");
    std::string input;
    while (input.size() < 1000000) input += filter_text;
    struct Case {
        std::string name;
        std::function<void(RunOptions&, std::size_t block)> arrange;
        int exit_code;
        std::size_t kept_blocks;  // the blocks of the normal output left in the file
        std::size_t kept_bytes;   // and the bytes after them
        std::string report;       // after those
        bool at_least;            // kept_blocks or more, whole
    };
    const std::vector<Case> cases = {
        {"a file-size limit inside the 41st block",
         [](RunOptions& o, std::size_t block) { o.child.file_size_limit = 40 * block + 5; }, 101,
         40, 5, "", false},
        {"EIO on the 4th write",
         [](RunOptions& o, std::size_t) { o.environment = with_fault("write", "1", "EIO", 4); },
         162, 3, 0, "I/O ERROR 162 WRITING STANDARD OUTPUT\r\n", true},
    };
    for (const Filter& filter : filters) {
        const RunResult normal =
            run_program(program_path(filter.program), filter.args, input, file_input());
        ASSERT_GT(normal.out.size(), 30 * filter.block) << name_of(filter);
        for (const Case& c : cases) {
            SCOPED_TRACE(name_of(filter) + ", " + c.name);
            RunOptions options = file_input();
            options.timeout = 10s;
            options.stdout_path = file;
            c.arrange(options, filter.block);
            RunResult result =
                run_program(program_path(filter.program), filter.args, input, options);
            EXPECT_EQ("exit code " + std::to_string(c.exit_code), result.describe());
            const std::string left = read_file(file);
            std::size_t kept = c.kept_blocks * filter.block + c.kept_bytes;
            if (c.at_least && left.size() >= kept + c.report.size()) {
                kept = left.size() - c.report.size();
                EXPECT_EQ(0u, kept % filter.block) << kept << " bytes kept";
            }
            EXPECT_BYTES(normal.out.substr(0, kept) + c.report, left);
            std::filesystem::remove(file);
        }
    }
}

/// A fault of standard input, the exit status it gives, and the report.
struct InputFault {
    std::string name;
    std::function<void(RunOptions&)> arrange;
    int exit_code;
    /// What standard output holds, from the normal output.
    std::function<std::string(const std::string& normal)> out;
};

std::string read_report(int error) {
    return "I/O ERROR " + std::to_string(error) + " READING STANDARD INPUT\r\n";
}

const std::vector<InputFault> input_faults = {
    {"closed (<&-)", [](RunOptions& o) { o.child.closed_descriptors = {0}; }, 6,
     [](const std::string&) { return read_report(6); }},
    {"a directory", [](RunOptions& o) { o.stdin_path = std::string("/"); }, 5,
     [](const std::string&) { return read_report(5); }},
    {"EAGAIN on the first two reads",
     [](RunOptions& o) { o.environment = with_fault("read", "0", "EAGAIN", 1, 2); }, 0,
     [](const std::string& normal) { return normal; }},
    {"EIO on the first read", [](RunOptions& o) { o.environment = with_fault("read", "0", "EIO"); },
     162, [](const std::string&) { return read_report(162); }},
    // What was written before the failed read goes out first.
    {"EIO on the second read",
     [](RunOptions& o) { o.environment = with_fault("read", "0", "EIO", 2); }, 162,
     [](const std::string& normal) { return normal + read_report(162); }},
};

TEST(FilterFaults, StandardInput) {
    for (const Filter& filter : filters) {
        const std::string normal = normal_output(filter);
        for (const InputFault& fault : input_faults) {
            SCOPED_TRACE(name_of(filter) + ", standard input " + fault.name);
            RunOptions options = file_input();
            options.timeout = 10s;
            fault.arrange(options);
            RunResult result =
                run_program(program_path(filter.program), filter.args, filter_text, options);
            EXPECT_EQ("exit code " + std::to_string(fault.exit_code), result.describe());
            EXPECT_BYTES(fault.out(normal), result.out);
            EXPECT_EQ("", result.err);
        }
    }
}

// Every kind of run, not only filtering, meets a full disk and a failing
// read the same way: help screens, argument errors and CRDROP's text test.

/// A command, its input, and the exit status it gives with standard output
/// on a full disk.
struct FullDiskRun {
    std::string program;
    std::vector<std::string> args;
    std::string input;
    int exit_code;
};

const std::vector<FullDiskRun> full_disk_runs = {
    {"nord8", {}, "a{b\r\n", 101},
    {"nord7", {}, bytes({97, 132, 98, 13, 10}), 101},
    {"crdrop", {}, "a\r\nb\r\n", 101},
    {"crdrop", {"/p"}, "a\r\n", 101},
    {"strswap", {"a", "b"}, "abc\r\n", 101},
    {"lshift", {"4"}, "abc\r\n", 101},
    {"rclamp", {"10", "/w", "/p"}, "abc\r\n", 101},
    {"strswap", {}, "", 101},
    {"lshift", {"?"}, "", 101},
    {"rclamp", {"/h"}, "", 101},
    {"lshift", {"12x"}, "abc\r\n", 101},
    {"rclamp", {"249"}, "abc\r\n", 101},
    {"rclamp", {"/p"}, "abc\r\n", 101},
    {"rclamp", {"10", "/pad"}, "abc\r\n", 101},
    // Nothing to write, so nothing fails: the text test writes nothing,
    // and an input that ends at once gives no row.
    {"crdrop", {"/t"}, "a\r\n", 0},
    {"crdrop", {"/t"}, bytes({0}), 1},
    {"strswap", {"a", "b"}, "", 0},
    {"lshift", {"4"}, eof_mark + "abc\r\n", 0},
};

TEST(FilterFaults, EveryKindOfRunOnAFullDisk) {
    RunOptions options = file_input();
    options.stdout_path = "/dev/full";
    options.timeout = 10s;
    for (const FullDiskRun& run : full_disk_runs) {
        SCOPED_TRACE(run.program + describe_args(run.args));
        expect_run(run_program(program_path(run.program), run.args, run.input, options), "",
                   run.exit_code);
    }
}

TEST(FilterFaults, EveryKindOfRunReadingADirectory) {
    const std::vector<Filter> runs = {
        {"nord8", {}},           {"nord7", {}},     {"crdrop", {}},     {"crdrop", {"/t"}},
        {"strswap", {"a", "b"}}, {"lshift", {"0"}}, {"rclamp", {"10"}},
    };
    RunOptions options = file_input();
    options.stdin_path = std::string("/");
    options.timeout = 10s;
    for (const Filter& run : runs) {
        SCOPED_TRACE(name_of(run));
        RunResult result = run_program(program_path(run.program), run.args, "", options);
        EXPECT_EQ("exit code 5", result.describe());
        EXPECT_BYTES(read_report(5), result.out);
        EXPECT_EQ("", result.err);
    }
}

TEST(FilterFaults, LackOfMemoryIsReportedNotAnAbort) {
    SKIP_UNDER_SANITIZERS();
    // No stream buffer can be had: the report and exit code 8.
    for (const Filter& filter : filters) {
        SCOPED_TRACE(name_of(filter));
        RunOptions options = file_input();
        options.environment = with_memory_up_to(4096);
        options.timeout = 10s;
        RunResult result =
            run_program(program_path(filter.program), filter.args, filter_text, options);
        EXPECT_EQ("exit code 8", result.describe());
        EXPECT_BYTES(lack_of_memory + "\r\n", result.out);
        EXPECT_EQ("", result.err);
    }
}

// A failed write ends the run at once, though the input has more to come:
// the producer has paused, and the filter must not wait for it to say so.
TEST(FilterFaults, FailedWriteEndsTheRunWhileTheInputPauses) {
    ScratchDir dir;
    const std::string input_file = dir.file("in.txt");
    const std::string output_file = dir.file("out.txt");
    std::string input;
    while (input.size() < 40000) input += filter_text;
    write_file(input_file, input);
    for (const Filter& filter : filters) {
        SCOPED_TRACE(name_of(filter));
        // 20000 bytes, then a producer that holds its end of the pipe open
        // far longer than the time limit; the filter's exit code is the
        // shell's.
        const std::string script = "\"$0\" \"$@\" < <(exec 2>/dev/null; head -c 20000 '" +
                                   input_file + "'; exec sleep 60) > '" + output_file +
                                   "'; code=$?; kill $! 2>/dev/null; exit $code";
        std::vector<std::string> args{"-c", script, program_path(filter.program)};
        args.insert(args.end(), filter.args.begin(), filter.args.end());
        RunOptions options = file_input();
        options.child.file_size_limit = 5;
        options.timeout = 20s;
        RunResult result = run_program("/bin/bash", args, "", options);
        EXPECT_EQ("exit code 101", result.describe());
        EXPECT_EQ(normal_output(filter).substr(0, 5), read_file(output_file).substr(0, 5));
        std::filesystem::remove(output_file);
    }
}

// One test per filter, so that CTest runs them side by side: each spends
// its time waiting for the time limits.
class FilterEndlessInput : public ::testing::TestWithParam<Filter> {};
INSTANTIATE_TEST_SUITE_P(FilterFaults, FilterEndlessInput, ::testing::ValuesIn(filters),
                         [](const ::testing::TestParamInfo<Filter>& info) {
                             return info.param.program;
                         });

TEST_P(FilterEndlessInput, ReadInBoundedMemory) {
    const Filter& filter = GetParam();
    for (const bool zeros : {true, false}) {
        SCOPED_TRACE(name_of(filter) + (zeros ? " < /dev/zero" : " < an endless pipe of rows"));
        std::optional<EndlessRows> rows;
        RunOptions options = file_input();
        options.timeout = 700ms;
        options.stdout_path = "/dev/null";
        if (zeros) {
            options.stdin_path = std::string("/dev/zero");
        } else {
            rows.emplace();
            options.stdin_path = rows->path();
        }
        expect_runs_until_stopped(
            run_program(program_path(filter.program), filter.args, "", options));
    }
}

// ---------------------------------------------------------------------------
// The file converters

/// What tells the three converters apart on the console.
struct Converter {
    std::string program;
    std::string banner;
    /// The console after the banner and the empty line, before any check.
    std::string echo;
    /// BKSWEEP shows "Working " and its progress while it copies to a file.
    bool shows_progress;
    /// LIFTNORD waits for a key before rows go to the console.
    bool key_wait_before_console_rows;
};

const std::vector<Converter> converters = {
    {"liftnord", console_banner("LIFTNORD", "1.4", "16-Aug-89"),
     "Ascii to Scandinavian IBM translation is ON\n"
     "VAX character translation is OFF\n"
     "Caret character translation is OFF\n"
     "Control character translation is OFF\n",
     false, true},
    {"dropnord", console_banner("DROPNORD", "1.2", "16-Aug-89"), "", false, false},
    {"bksweep", console_banner("BKSWEEP", "1.3", "16-Aug-89"),
     "Backspace filter is ON, Noise filter is OFF\n", true, false},
};

/// The console up to the first check of the files.
std::string opening(const Converter& c) {
    return c.banner + "\n" + c.echo;
}

/// What BKSWEEP shows once it has started copying to a file.
std::string working(const Converter& c, std::string_view progress = "") {
    return c.shows_progress ? "Working " + std::string(progress) : "";
}

std::string disk_full(const Converter& c, const std::string& destination) {
    return "ERROR IN WRITING TO " + destination + "\n" +
           (c.program == "bksweep" ? "THE DISK IS FULL, " + destination + " DISCARDED\n"
                                   : std::string("THE DISK IS FULL, FILE DISCARDED\n"));
}

/// A failure of the destination's last write or its close: BKSWEEP has
/// its own lines (continuing its progress line), the others the fatal
/// report.
std::string failed_close(const Converter& c, const std::string& destination, int error) {
    if (c.program == "bksweep") {
        return "FAILED TO CLOSE " + destination + " PROPERLY\n" +
               "DISK FULL(?), FILE MAY BE TRUNCATED\n";
    }
    return "I/O ERROR " + std::to_string(error) + " WRITING " + destination + "\n";
}

/// 15 KB of rows: three blocks of 4096 bytes are written during the copy,
/// the rest when the destination is closed.
const std::string converter_text =
    "Hej [Kalle] {|} \x84\x94 ab\bc\r\n" + numbered_rows(300, 48) + "no line end";

/// How a destination must look after a run.
enum class Left {
    /// The run never touched it: absent, or as it was.
    untouched,
    /// The converted text, whole.
    whole,
    /// A beginning of the converted text, in whole blocks of 4096 bytes.
    written_blocks,
    /// Removed.
    deleted,
    /// There, whatever it holds.
    present,
};

/// One fault of a converter's files, and what each converter must do.
struct FileFault {
    std::string name;
    /// Sets up the files (given the fixture) and the run's options; returns
    /// a reason to skip, or nothing.
    std::function<std::optional<std::string>(class ConverterFaults&, PtyOptions&)> arrange;
    /// The console after the opening, per converter.
    std::function<std::string(const Converter&, class ConverterFaults&)> console;
    int exit_code;
    Left destination;
};

class ConverterFaults : public ::testing::Test {
  public:
    ScratchDir dir;
    const std::string here = std::filesystem::canonical(dir.path()).string();
    std::string source = here + "/in.txt";
    std::string destination = here + "/out.txt";
    std::string source_text = converter_text;
    /// The destination as it was before the run, when it existed.
    std::optional<std::string> old_destination;

    std::string at(std::string_view name) const { return here + "/" + std::string(name); }

    /// What a normal run of `c` makes of source_text, from a run of its
    /// own in a directory of its own.
    std::string converted(const Converter& c) {
        ScratchDir other;
        write_file(other.file("a.txt"), source_text);
        RunResult result =
            run_without_terminal(c.program, {other.file("a.txt"), other.file("b.txt")}, "");
        EXPECT_EQ("exit code 0", result.describe()) << c.program << ": " << result.err;
        return read_file(other.file("b.txt"));
    }

    /// Runs `c` on its console from `source` to `destination`.
    RunResult run(const Converter& c, PtyOptions options, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{source, destination};
        args.insert(args.end(), extra.begin(), extra.end());
        options.child.working_directory = here;
        return run_on_console(c.program, args, options);
    }

    /// Checks the source and the destination after a run of `c`.
    void expect_files(const Converter& c, Left left) {
        struct stat st;
        ASSERT_EQ(0, ::lstat(source.c_str(), &st)) << "the source is gone";
        EXPECT_BYTES(source_text, read_file(source)) << "the source changed";
        const bool there = ::lstat(destination.c_str(), &st) == 0;
        switch (left) {
            case Left::untouched:
                if (old_destination) {
                    EXPECT_BYTES(*old_destination, read_file(destination));
                } else {
                    EXPECT_FALSE(there) << "a destination was made";
                }
                break;
            case Left::whole:
                EXPECT_BYTES(converted(c), read_file(destination));
                break;
            case Left::written_blocks: {
                const std::string kept = read_file(destination);
                EXPECT_TRUE(there);
                EXPECT_EQ(0u, kept.size() % 4096) << kept.size() << " bytes";
                EXPECT_BYTES(converted(c).substr(0, kept.size()), kept);
                break;
            }
            case Left::deleted:
                EXPECT_FALSE(there) << "the discarded destination is still there";
                break;
            case Left::present:
                EXPECT_TRUE(there);
                break;
        }
    }

    /// Runs every converter under the fault and checks each run.
    void run_table(const FileFault& fault) {
        for (const Converter& c : converters) {
            SCOPED_TRACE(c.program + ": " + fault.name);
            reset();
            PtyOptions options = keyboard_input();
            options.timeout = 20s;
            if (std::optional<std::string> skip = fault.arrange(*this, options)) {
                GTEST_SKIP() << *skip;
            }
            write_file(source, source_text);
            RunResult result = run(c, options);
            EXPECT_EQ("exit code " + std::to_string(fault.exit_code), result.describe());
            EXPECT_BYTES(opening(c) + fault.console(c, *this), mask_clock(result.out));
            expect_files(c, fault.destination);
        }
    }

    /// Back to the first state: the usual names, no destination left in the
    /// scratch directory (never one outside it, such as /dev/full).
    void reset() {
        std::error_code ignored;
        if (destination.starts_with(here + "/")) std::filesystem::remove(destination, ignored);
        source = at("in.txt");
        destination = at("out.txt");
        std::filesystem::remove(destination, ignored);
        source_text = converter_text;
        old_destination.reset();
    }
};

/// Rows from the source fill its first block of 64 KiB and go on.
std::string rows_over_a_block() {
    return numbered_rows(600, 200);
}

const std::vector<FileFault> file_faults = {
    {"EIO on the first read of the source",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         o.environment = with_fault("read", f.source, "EIO");
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c) + (c.shows_progress ? "\n" : "") + "I/O ERROR 162 READING " + f.source +
                "\n";
     },
     162, Left::present},
    {"EIO on a later read of the source",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         f.source_text = rows_over_a_block();
         o.environment = with_fault("read", f.source, "EIO", 2);
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c, "1 2 3 ") + (c.shows_progress ? "\n" : "") + "I/O ERROR 162 READING " +
                f.source + "\n";
     },
     162, Left::written_blocks},
    {"ENOSPC on a write of the destination",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         o.environment = with_fault("write", f.destination, "ENOSPC");
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c) + disk_full(c, f.destination);
     },
     101, Left::deleted},
    {"EIO on a write of the destination",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         // The second block fails, however the blocks are handed over.
         o.environment = with_fault_at_byte(f.destination, "EIO", 4096);
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c, "1 ") + "WRITING TO " + f.destination + " DENIED\n" +
                "ZETRON 5.0 RUN-TIME ERROR NUMBER 162\n";
     },
     162, Left::written_blocks},
    {"EIO on a write of the destination after many blocks",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         // Rows of 64 bytes, written or not behind: the 41st block fails,
         // and the rows that end in front of its last byte are 2623.
         f.source_text = numbered_rows(6000, 62);
         o.environment = with_fault_at_byte(f.destination, "EIO", 40 * 4096);
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         std::string hundreds;
         for (int i = 1; i <= 26; ++i) hundreds += std::to_string(i) + " ";
         return working(c, hundreds) + "WRITING TO " + f.destination + " DENIED\n" +
                "ZETRON 5.0 RUN-TIME ERROR NUMBER 162\n";
     },
     162, Left::written_blocks},
    {"ENOSPC when the destination is closed",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         o.environment = with_fault("close", f.destination, "ENOSPC");
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c, "1 2 3 ") + failed_close(c, f.destination, 101);
     },
     101, Left::whole},
    {"EDQUOT when the destination is closed",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         o.environment = with_fault("close", f.destination, "EDQUOT");
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c, "1 2 3 ") + failed_close(c, f.destination, 101);
     },
     101, Left::whole},
    {"EIO when the source is closed",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         // The first close is the probe's.
         o.environment = with_fault("close", f.source, "EIO", 2);
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c, "1 2 3 ") + (c.shows_progress ? "\n" : "") + "I/O ERROR 162 CLOSING " +
                f.source + "\n";
     },
     162, Left::written_blocks},
    {"a file-size limit reached during the copy",
     [](ConverterFaults&, PtyOptions& o) -> std::optional<std::string> {
         o.child.file_size_limit = 5000;
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults& f) {
         return working(c, "1 ") + disk_full(c, f.destination);
     },
     101, Left::deleted},
    {"/dev/full as the destination, which is no file to delete",
     [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
         f.destination = "/dev/full";
         o.exchanges = {{overwrite_prompt, "y\r"}};
         return std::nullopt;
     },
     [](const Converter& c, ConverterFaults&) {
         return "FILE /dev/full ALREADY EXISTS\n" + overwrite_prompt + working(c) +
                disk_full(c, "/dev/full");
     },
     101, Left::present},
};

TEST_F(ConverterFaults, FilesFailing) {
    for (const FileFault& fault : file_faults) run_table(fault);
}

// Rows that change go out in stretches too, moved down over the bytes they
// came from: when a block fails, the rows counted are still those that end in
// front of its last byte in what was written, not in what was read.
TEST_F(ConverterFaults, FileSizeLimitWhileRowsShrink) {
    run_table({"a file-size limit while every row shrinks",
               [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
                   // 94 bytes a row read; BKSWEEP writes 32 (30 and CR LF).
                   f.source_text.clear();
                   for (int i = 0; i < 3000; ++i) {
                       f.source_text += std::string(30, 'k') + std::string(30, 'x') +
                                        std::string(30, '\b') + "\r\n";
                   }
                   // The 10th block fails: its last byte is 40959, and the
                   // rows that end in front of it are 1279.
                   o.child.file_size_limit = 40000;
                   return std::nullopt;
               },
               [](const Converter& c, ConverterFaults& f) {
                   return working(c, "1 2 3 4 5 6 7 8 9 10 11 12 ") + disk_full(c, f.destination);
               },
               101, Left::deleted});
}

// A tiny file system that fills: mounted where the test may mount (root).

TEST_F(ConverterFaults, SmallDiskFillsDuringTheCopy) {
    SmallTmpfs disk(at("disk"), 16);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    run_table({"a 16 KiB disk filling during the copy",
               [](ConverterFaults& f, PtyOptions&) -> std::optional<std::string> {
                   f.source_text = numbered_rows(200, 200);  // 40 KB
                   f.destination = f.at("disk/out.txt");
                   return std::nullopt;
               },
               [](const Converter& c, ConverterFaults& f) {
                   return working(c, "1 ") + disk_full(c, f.destination);
               },
               101, Left::deleted});
}

TEST_F(ConverterFaults, SmallDiskFillsAtTheFinalClose) {
    SmallTmpfs disk(at("disk"), 16);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    // Four blocks of 4096 bytes fill the disk exactly; the last rows, written
    // when the destination is closed, do not fit.
    run_table({"a 16 KiB disk filling at the final close",
               [](ConverterFaults& f, PtyOptions&) -> std::optional<std::string> {
                   // 128 rows of 128 bytes, then three short rows.
                   f.source_text.clear();
                   for (int i = 0; i < 128; ++i) f.source_text += std::string(126, 'x') + "\r\n";
                   f.source_text += numbered_rows(3);
                   f.destination = f.at("disk/out.txt");
                   return std::nullopt;
               },
               [](const Converter& c, ConverterFaults& f) {
                   return working(c, "1 ") + failed_close(c, f.destination, 101);
               },
               101, Left::written_blocks});
}

TEST_F(ConverterFaults, ReadOnlyFileSystem) {
    SmallTmpfs disk(at("ro"), 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    write_file(at("ro/old.txt"), "old\r\n");
    write_file(at("ro/in.txt"), converter_text);
    if (::mount(nullptr, at("ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        GTEST_SKIP() << "cannot make the tmpfs read-only: " << std::strerror(errno);
    }
    const auto write_protected = [](const Converter&, ConverterFaults& f) {
        return "FILE ACCESS TO " + f.destination + " DENIED\nTHE DISK IS WRITE-PROTECTED\n";
    };
    run_table({"a new destination on a read-only file system",
               [](ConverterFaults& f, PtyOptions&) -> std::optional<std::string> {
                   f.destination = f.at("ro/new.txt");
                   return std::nullopt;
               },
               write_protected, 150, Left::untouched});
    run_table({"an existing destination on a read-only file system",
               [](ConverterFaults& f, PtyOptions& o) -> std::optional<std::string> {
                   f.destination = f.at("ro/old.txt");
                   f.old_destination = "old\r\n";
                   o.exchanges = {{overwrite_prompt, "y\r"}};
                   return std::nullopt;
               },
               [](const Converter&, ConverterFaults& f) {
                   return "FILE " + f.destination + " ALREADY EXISTS\n" + overwrite_prompt +
                          "FILE ACCESS TO " + f.destination +
                          " DENIED\nTHE DISK IS WRITE-PROTECTED\n";
               },
               150, Left::untouched});
    // Reading from a read-only disk is no fault.
    for (const Converter& c : converters) {
        SCOPED_TRACE(c.program + ": a source on a read-only file system");
        reset();
        source = at("ro/in.txt");
        RunResult result = run(c, keyboard_input());
        EXPECT_EQ("exit code 0", result.describe());
        const std::string whole = converted(c);
        EXPECT_BYTES(whole, read_file(destination));
        EXPECT_BYTES(converter_text, read_file(source));
    }
}

// ---------------------------------------------------------------------------
// File modes, as a user they bind (root ignores them)

TEST_F(ConverterFaults, UnprivilegedUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the programs as another user";
    const std::optional<std::string> setpriv = find_setpriv();
    if (!setpriv) GTEST_SKIP() << "setpriv is not installed";
    // The scratch directory's parents must let user 65534 through.
    std::filesystem::permissions(here, std::filesystem::perms(0755));
    struct ModeCase {
        std::string name;
        std::function<void(ConverterFaults&)> arrange;
        std::function<std::string(ConverterFaults&)> console;
        int exit_code;
    };
    const std::vector<ModeCase> cases = {
        {"an unreadable source",
         [](ConverterFaults& f) {
             write_file(f.source, f.source_text);
             std::filesystem::permissions(f.source, std::filesystem::perms(0600));
         },
         [](ConverterFaults& f) {
             return "FILE " + f.source + " IS NOT AVAILABLE\nZETRON 5.0 RUN-TIME ERROR NUMBER 5\n";
         },
         5},
        {"a source in a directory the user may not enter",
         [](ConverterFaults& f) {
             std::filesystem::create_directory(f.at("locked"));
             f.source = f.at("locked/in.txt");
             write_file(f.source, f.source_text);
             std::filesystem::permissions(f.at("locked"), std::filesystem::perms(0700));
         },
         [](ConverterFaults& f) {
             return "FILE " + f.source + " IS NOT AVAILABLE\nZETRON 5.0 RUN-TIME ERROR NUMBER 5\n";
         },
         5},
        {"a destination in a directory the user may not write",
         [](ConverterFaults& f) {
             std::filesystem::create_directory(f.at("shut"));
             std::filesystem::permissions(f.at("shut"), std::filesystem::perms(0755));
             f.destination = f.at("shut/out.txt");
             write_file(f.source, f.source_text);
             std::filesystem::permissions(f.source, std::filesystem::perms(0644));
         },
         [](ConverterFaults& f) {
             return "FILE ACCESS TO " + f.destination +
                    " DENIED\nFILE IS READ-ONLY OR DISK IS FULL\n";
         },
         5},
    };
    for (const ModeCase& m : cases) {
        for (const Converter& c : converters) {
            SCOPED_TRACE(c.program + ": " + m.name);
            reset();
            m.arrange(*this);
            std::vector<std::string> args = as_nobody;
            args.push_back(program_path(c.program));
            args.push_back(source);
            args.push_back(destination);
            PtyOptions options = keyboard_input();
            options.child.working_directory = here;
            options.timeout = 20s;
            RunResult result = run_on_pty(*setpriv, args, options);
            EXPECT_EQ("exit code " + std::to_string(m.exit_code), result.describe());
            EXPECT_BYTES(opening(c) + m.console(*this), result.out);
            EXPECT_BYTES(source_text, read_file(source));
            EXPECT_FALSE(exists(destination));
        }
    }
}

// ---------------------------------------------------------------------------
// A source that shrinks or vanishes while it is read: changed while the
// program pages rows on the console, its first 64 KiB block read.

TEST_F(ConverterFaults, SourceShrinksOrVanishesWhileRead) {
    // Rows that every converter shows as they are.
    std::string rows;
    for (int i = 1; i <= 600; ++i) {
        std::string row = "row " + std::to_string(i) + " ";
        rows += row + std::string(200 - row.size(), static_cast<char>('a' + i % 26)) + "\r\n";
    }
    constexpr std::size_t block = 65536;
    // Rows wholly in the first block; the row the block cuts ends at the cut.
    const std::string first_block = rows.substr(0, block);
    struct Change {
        std::string name;
        std::function<void(const std::string& source)> apply;
        /// The rows the console shows, as the source gives them.
        std::string read;
    };
    const std::vector<Change> changes = {
        {"cut to nothing", [](const std::string& s) { std::filesystem::resize_file(s, 0); },
         first_block},
        {"removed", [](const std::string& s) { std::filesystem::remove(s); }, rows},
    };
    for (const Change& change : changes) {
        for (const Converter& c : converters) {
            SCOPED_TRACE(c.program + ": the source " + change.name);
            reset();
            write_file(source, rows);
            PtyOptions options = keyboard_input();
            options.timeout = 30s;
            // Enter at every key wait; the source changes at the second.
            options.exchanges.assign(200, {key_wait, "\r"});
            options.exchanges[1].action = [&] { change.apply(source); };
            std::vector<std::string> args{source, "CON", "/m"};
            options.child.working_directory = here;
            RunResult result = run_on_console(c.program, args, options);
            EXPECT_EQ("exit code 0", result.describe());
            // The rows the console shows: those read, without the key waits.
            std::string shown = mask_clock(result.out);
            for (auto at = shown.find(key_wait); at != std::string::npos;
                 at = shown.find(key_wait)) {
                shown.erase(at, key_wait.size());
            }
            std::string expected_rows;
            for (const std::string& row : split_rows(change.read)) expected_rows += row + "\r\n";
            EXPECT_BYTES(opening(c) + expected_rows + "\n" + masked_date_line, shown);
        }
    }
}

// ---------------------------------------------------------------------------
// Standard streams: the converters' console is the terminal, so faults of
// standard output touch only LIFTNORD's help screen; without a terminal the
// console is standard error and standard input.

TEST_F(ConverterFaults, StandardOutputFaultsReachOnlyTheHelpScreen) {
    const std::string file = at("stdout.txt");
    for (const OutputFault& fault : output_faults) {
        for (const Converter& c : converters) {
            SCOPED_TRACE(c.program + ", standard output " + fault.name);
            reset();
            write_file(source, source_text);
            RunOptions options = file_input();
            options.timeout = 20s;
            fault.arrange(options, file);
            options.child.working_directory = here;
            // The file-size limit is for standard output here, not for the
            // destination.
            const bool limited = options.child.file_size_limit.has_value();
            if (limited) options.child.file_size_limit = 1 << 20;
            RunResult result = run_without_terminal(c.program, {source, destination}, "", options);
            EXPECT_EQ("exit code 0", result.describe());
            EXPECT_TRUE(mask_clock(result.err).ends_with(masked_date_line)) << result.err;
            expect_files(c, Left::whole);
            std::filesystem::remove(file);
        }
        SCOPED_TRACE("liftnord ?, standard output " + fault.name);
        RunOptions options = file_input();
        options.timeout = 20s;
        fault.arrange(options, file);
        RunResult result = run_without_terminal("liftnord", {"?"}, "", options);
        EXPECT_EQ("exit code " + std::to_string(fault.exit_code), result.describe());
        const std::string report =
            fault.exit_code == 0
                ? ""
                : "I/O ERROR " + std::to_string(fault.exit_code) + " WRITING STANDARD OUTPUT\n";
        EXPECT_BYTES(converters[0].banner + report, result.err);
        std::filesystem::remove(file);
    }
}

TEST_F(ConverterFaults, StandardStreamsWithoutATerminal) {
    struct StreamFault {
        std::string name;
        std::function<void(RunOptions&)> arrange;
        /// After the overwrite prompt.
        std::string console;
        int exit_code;
    };
    const std::vector<StreamFault> faults = {
        {"standard input at its end", [](RunOptions&) {}, "\n", 1},
        {"standard input closed", [](RunOptions& o) { o.child.closed_descriptors = {0}; },
         "\nI/O ERROR 6 ON THE CONSOLE\n", 6},
        {"standard input a directory", [](RunOptions& o) { o.stdin_path = std::string("/"); },
         "\nI/O ERROR 5 ON THE CONSOLE\n", 5},
        {"EIO reading standard input",
         [](RunOptions& o) { o.environment = with_fault("read", "0", "EIO"); },
         "\nI/O ERROR 162 ON THE CONSOLE\n", 162},
    };
    for (const StreamFault& fault : faults) {
        for (const Converter& c : converters) {
            SCOPED_TRACE(c.program + ": " + fault.name);
            reset();
            write_file(source, source_text);
            old_destination = "old\r\n";
            write_file(destination, *old_destination);
            RunOptions options = file_input();
            options.timeout = 20s;
            fault.arrange(options);
            options.child.working_directory = here;
            RunResult result = run_without_terminal(c.program, {source, destination}, "", options);
            EXPECT_EQ("exit code " + std::to_string(fault.exit_code), result.describe());
            EXPECT_BYTES(opening(c) + "FILE " + destination + " ALREADY EXISTS\n" +
                             overwrite_prompt + fault.console,
                         result.err);
            expect_files(c, Left::untouched);
        }
    }
    // Standard error, the console's text channel, closed: nothing can be
    // shown, so nothing is done.
    for (const Converter& c : converters) {
        SCOPED_TRACE(c.program + ": standard error closed");
        reset();
        write_file(source, source_text);
        RunOptions options = file_input();
        options.child.closed_descriptors = {2};
        options.child.working_directory = here;
        options.timeout = 20s;
        RunResult result = run_without_terminal(c.program, {source, destination}, "", options);
        EXPECT_EQ("exit code 6", result.describe());
        expect_files(c, Left::untouched);
    }
}

// One test per converter, so that CTest runs them side by side: each spends
// its time waiting for the time limits.
void PrintTo(const Converter& c, std::ostream* out) {
    *out << c.program;
}

class ConverterEndlessSource : public ConverterFaults,
                               public ::testing::WithParamInterface<Converter> {};
INSTANTIATE_TEST_SUITE_P(ConverterFaults, ConverterEndlessSource, ::testing::ValuesIn(converters),
                         [](const ::testing::TestParamInfo<Converter>& info) {
                             return info.param.program;
                         });

TEST_P(ConverterEndlessSource, ReadInBoundedMemory) {
    const Converter& c = GetParam();
    {
        SCOPED_TRACE(c.program + ": an endless FIFO of rows to NUL");
        reset();
        source = at("rows");
        ASSERT_EQ(0, ::mkfifo(source.c_str(), 0600));
        std::atomic<bool> stop = false;
        // Held open for reading and writing, the FIFO always has a writer and
        // a reader: the program never reads an end of file, not even when it
        // opens the source again after its look at it, and no write fails
        // while the program has it closed. It never waits long, so that it
        // sees the stop.
        std::thread writer([&] {
            const std::string rows = numbered_rows(200);
            const int fd = ::open(source.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return;
            while (!stop) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, 50) == 1 && ::write(fd, rows.data(), rows.size()) < 0 &&
                    errno != EAGAIN) {
                    break;
                }
            }
            ::close(fd);
        });
        PtyOptions options = keyboard_input();
        options.timeout = 1s;
        options.exchanges = {{overwrite_prompt, "y\r"}};
        options.child.working_directory = here;
        RunResult result = run_on_console(c.program, {source, "NUL"}, options);
        stop = true;
        writer.join();
        expect_runs_until_stopped(result);
        std::filesystem::remove(source);
    }
    {
        SCOPED_TRACE(c.program + ": /dev/zero, one endless line");
        reset();
        PtyOptions options = keyboard_input();
        options.timeout = 3s;
        options.child.working_directory = here;
        RunResult result = run_on_console(c.program, {"/dev/zero", destination}, options);
        if (c.program == "bksweep") {
            // The first 255 bytes make the row; the rest of the line is
            // read and dropped, and the line never ends.
            expect_runs_until_stopped(result);
        } else {
            EXPECT_EQ("exit code 1", result.describe());
            EXPECT_BYTES(opening(c) + "A ROW IN /dev/zero EXCEEDS 248 CHARACTERS\n" + "FILE " +
                             destination + " DISCARDED\n",
                         result.out);
            EXPECT_FALSE(exists(destination));
            expect_bounded_memory(result);
        }
    }
    {
        SCOPED_TRACE(c.program + ": the answer read from /dev/zero without a terminal");
        reset();
        write_file(source, source_text);
        old_destination = "old\r\n";
        write_file(destination, *old_destination);
        RunOptions options = file_input();
        options.stdin_path = std::string("/dev/zero");
        options.timeout = 3s;  // long enough for a growing answer to show
        options.child.working_directory = here;
        RunResult result = run_without_terminal(c.program, {source, destination}, "", options);
        expect_runs_until_stopped(result);
        expect_files(c, Left::untouched);
    }
}

// ---------------------------------------------------------------------------
// The console: the terminal hangs up, or is at its end

struct ConsoleWait {
    std::string name;
    /// The switches and the destination (the scratch file when empty).
    std::vector<std::string> extra;
    std::string destination;
    /// The text the console shows when it waits.
    std::string wait;
    bool existing_destination;
};

const std::vector<ConsoleWait> console_waits = {
    {"the overwrite question", {}, "", overwrite_prompt, true},
    {"the disk-change pause", {"/p"}, "", key_wait, false},
    {"paging rows on the console", {"/m"}, "CON", key_wait, false},
};

TEST_F(ConverterFaults, TerminalHangsUpWhileTheProgramWaits) {
    for (const bool ignores_hang_up : {false, true}) {
        for (const ConsoleWait& wait : console_waits) {
            for (const Converter& c : converters) {
                SCOPED_TRACE(c.program + ": hang-up at " + wait.name +
                             (ignores_hang_up ? ", SIGHUP ignored" : ""));
                reset();
                source_text = numbered_rows(100);
                write_file(source, source_text);
                if (wait.existing_destination) {
                    old_destination = "old\r\n";
                    write_file(destination, *old_destination);
                }
                std::vector<std::string> args{
                    source, wait.destination.empty() ? destination : wait.destination};
                args.insert(args.end(), wait.extra.begin(), wait.extra.end());
                PtyOptions options = keyboard_input();
                options.timeout = 10s;
                options.child.working_directory = here;
                if (ignores_hang_up) options.child.ignored_signals = {SIGHUP};
                // LIFTNORD's key wait before rows on the console comes first.
                if (wait.destination == "CON" && c.key_wait_before_console_rows) {
                    options.exchanges.push_back({key_wait, "\r"});
                }
                options.exchanges.push_back({wait.wait, "", {}, true});
                RunResult result = run_on_console(c.program, args, options);
                EXPECT_FALSE(result.timed_out) << "still running after the hang-up";
                if (ignores_hang_up) {
                    // The console fails (EIO): the fatal report, which nobody
                    // can see any more, and its error number. A question may
                    // first see the end of the input and take its default,
                    // no: then the run ends as declined, the report unseen.
                    const bool declined =
                        wait.existing_destination && result.exited() && result.exit_code == 1;
                    if (!declined) {
                        EXPECT_EQ("exit code 162", result.describe());
                    }
                } else {
                    EXPECT_EQ(SIGHUP, result.term_signal) << result.describe();
                }
                expect_files(c, Left::untouched);
            }
        }
    }
}

TEST_F(ConverterFaults, TerminalAtItsEndIsTheEndOfInput) {
    // The terminal's own end of input (Ctrl-D at the start of a line): the
    // question takes its default, no; a key wait returns. Just as without
    // a terminal at the end of standard input.
    for (const Converter& c : converters) {
        SCOPED_TRACE(c.program + ": end of input at the overwrite question");
        reset();
        write_file(source, source_text);
        old_destination = "old\r\n";
        write_file(destination, *old_destination);
        PtyOptions options = keyboard_input();
        options.cooked = true;
        options.timeout = 10s;
        options.exchanges = {{overwrite_prompt, "\x04"}};
        RunResult on_terminal = run(c, options);
        RunOptions detached = file_input();
        detached.child.working_directory = here;
        RunResult without = run_without_terminal(c.program, {source, destination}, "", detached);
        EXPECT_EQ("exit code 1", on_terminal.describe());
        EXPECT_EQ(without.describe(), on_terminal.describe());
        // The terminal puts CR in front of each LF.
        std::string shown = on_terminal.out;
        for (auto at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at)) {
            shown.erase(at, 1);
        }
        EXPECT_BYTES(without.err, shown);
        expect_files(c, Left::untouched);
    }
    for (const Converter& c : converters) {
        SCOPED_TRACE(c.program + ": end of input at the disk-change pause");
        reset();
        write_file(source, source_text);
        PtyOptions options = keyboard_input();
        options.cooked = true;
        options.timeout = 10s;
        options.exchanges = {{key_wait, "\x04"}};
        RunResult result = run(c, options, {"/p"});
        EXPECT_EQ("exit code 0", result.describe());
        expect_files(c, Left::whole);
    }
}

// ---------------------------------------------------------------------------
// The converters' files at their edges: a destination the user may write
// but not read, a symbolic link as destination, a working directory that is
// gone, and a lack of memory.

/// The end of a whole run of `c` on converter_text into `destination`.
std::string finished(const Converter& c, const std::string& destination, std::size_t size) {
    return working(c, "1 2 3 ") + (c.shows_progress ? "\n" : "") + "FILE " + destination +
           " READY, SIZE " + std::to_string(size) + " BYTES, 302 ROWS\n" + masked_date_line;
}

TEST_F(ConverterFaults, DestinationTheUserMayWriteButNotRead) {
    // Existence is told by the file's metadata, not by a read; the size in
    // the report comes from the file written.
    std::filesystem::permissions(here, std::filesystem::perms(0755));
    for (const std::string answer : {"\r", "y\r"}) {
        for (const Converter& c : converters) {
            SCOPED_TRACE(c.program + (answer == "\r" ? ": declined" : ": accepted"));
            reset();
            write_file(source, source_text);
            std::filesystem::permissions(source, std::filesystem::perms(0644));
            old_destination = "old\r\n";
            write_file(destination, *old_destination);
            std::filesystem::permissions(destination, std::filesystem::perms(0222));
            PtyOptions options = keyboard_input();
            options.child.unprivileged = true;
            options.exchanges = {{overwrite_prompt, answer}};
            options.timeout = 20s;
            RunResult result = run(c, options);
            const std::string asked =
                "FILE " + destination + " ALREADY EXISTS\n" + overwrite_prompt;
            std::filesystem::permissions(destination, std::filesystem::perms(0644));
            if (answer == "\r") {
                EXPECT_EQ("exit code 1", result.describe());
                EXPECT_BYTES(opening(c) + asked, result.out);
                expect_files(c, Left::untouched);
            } else {
                EXPECT_EQ("exit code 0", result.describe());
                EXPECT_BYTES(opening(c) + asked + finished(c, destination, converted(c).size()),
                             mask_clock(result.out));
                expect_files(c, Left::whole);
            }
        }
    }
}

TEST_F(ConverterFaults, DiscardThroughASymbolicLinkRemovesTheFileItLeadsTo) {
    struct LinkCase {
        std::string name;
        std::function<void(ConverterFaults&, PtyOptions&)> arrange;
        std::function<std::string(const Converter&, ConverterFaults&)> console;
        int exit_code;
        bool bksweep_too;
    };
    const std::vector<LinkCase> cases = {
        {"a full disk", [](ConverterFaults&, PtyOptions& o) { o.child.file_size_limit = 5000; },
         [](const Converter& c, ConverterFaults& f) {
             return working(c, "1 ") + disk_full(c, f.destination);
         },
         101, true},
        {"a row over the limit",
         [](ConverterFaults& f, PtyOptions&) {
             f.source_text = numbered_rows(600, 48) + std::string(249, 'x') + "\r\n";
         },
         [](const Converter&, ConverterFaults& f) {
             return "A ROW IN " + f.source + " EXCEEDS 248 CHARACTERS\nFILE " + f.destination +
                    " DISCARDED\n";
         },
         1, false},
    };
    std::filesystem::create_directory(at("elsewhere"));
    const std::string target = at("elsewhere/target.txt");
    for (const LinkCase& l : cases) {
        for (const Converter& c : converters) {
            if (c.program == "bksweep" && !l.bksweep_too) continue;  // it has no row limit
            SCOPED_TRACE(c.program + ": " + l.name);
            reset();
            destination = at("link.txt");
            write_file(target, "old\r\n");
            std::filesystem::create_symlink(target, destination);
            PtyOptions options = keyboard_input();
            options.exchanges = {{overwrite_prompt, "y\r"}};
            options.timeout = 20s;
            l.arrange(*this, options);
            write_file(source, source_text);
            RunResult result = run(c, options);
            EXPECT_EQ("exit code " + std::to_string(l.exit_code), result.describe());
            EXPECT_BYTES(opening(c) + "FILE " + destination + " ALREADY EXISTS\n" +
                             overwrite_prompt + l.console(c, *this),
                         result.out);
            EXPECT_FALSE(exists(target)) << "the rows stay behind the link";
            // Only the file that received the rows goes; the link stays.
            EXPECT_TRUE(std::filesystem::is_symlink(destination));
            EXPECT_BYTES(source_text, read_file(source));
        }
    }
}

TEST_F(ConverterFaults, LostWorkingDirectoryRefusesRelativeNames) {
    const std::string gone = at("gone");
    struct LostCase {
        std::string name;
        std::vector<std::string> args;
        std::string console;
        int exit_code;
    };
    const std::vector<LostCase> cases = {
        {"a relative destination", {source, "lostwd.txt"}, "PATH ./ NOT FOUND\n", 3},
        {"a relative source", {"in.txt", destination}, "PATH ./ NOT FOUND\n", 3},
        {"a source in a relative directory",
         {"sub/in.txt", destination},
         "PATH sub/ NOT FOUND\n",
         3},
        {"absolute names", {source, destination}, "", 0},
    };
    for (const LostCase& l : cases) {
        for (const Converter& c : converters) {
            SCOPED_TRACE(c.program + ": " + l.name);
            reset();
            write_file(source, source_text);
            std::filesystem::create_directory(gone);
            PtyOptions options = keyboard_input();
            options.child.working_directory = gone;
            options.child.remove_working_directory = true;
            options.timeout = 20s;
            RunResult result = run_on_console(c.program, l.args, options);
            EXPECT_EQ("exit code " + std::to_string(l.exit_code), result.describe());
            if (l.exit_code == 0) {
                expect_files(c, Left::whole);
                continue;
            }
            EXPECT_BYTES(opening(c) + l.console, result.out);
            expect_files(c, Left::untouched);
            // Never resolved against another directory.
            EXPECT_FALSE(exists("/lostwd.txt"));
            std::error_code ignored;
            std::filesystem::remove("/lostwd.txt", ignored);
        }
    }
}

TEST_F(ConverterFaults, WorkingDirectoryTooDeepToNameRefusesRelativeNames) {
    // 25 levels of 200 letters: no absolute path of it fits the host's
    // limit. Bash builds it step by step and starts the program there.
    const std::string level(200, 'd');
    for (const Converter& c : converters) {
        SCOPED_TRACE(c.program);
        reset();
        write_file(source, source_text);
        // The shell removes the tree itself: no path names its depths.
        const std::string script =
            "cd '" + here + "' && for i in $(seq 25); do mkdir " + level + " && cd " + level +
            " || exit 99; done; '" + program_path(c.program) + "' '" + source +
            "' deep.txt; code=$?; cd '" + here + "' && rm -rf " + level + "; exit $code";
        PtyOptions options = keyboard_input();
        options.timeout = 20s;
        RunResult result = run_on_pty("/bin/bash", {"-c", script}, options);
        EXPECT_EQ("exit code 3", result.describe());
        EXPECT_BYTES(opening(c) + "PATH ./ NOT FOUND\n", result.out);
        expect_files(c, Left::untouched);
        EXPECT_FALSE(exists(at(level)));
    }
}

TEST_F(ConverterFaults, LackOfMemoryLeavesAnExistingDestinationAsItWas) {
    // The source's block cannot be had: every buffer is made before the
    // destination is emptied, so the old file stays whole.
    SKIP_UNDER_SANITIZERS();
    for (const Converter& c : converters) {
        SCOPED_TRACE(c.program);
        reset();
        write_file(source, source_text);
        old_destination = "old\r\n";
        write_file(destination, *old_destination);
        PtyOptions options = keyboard_input();
        options.environment = with_memory_up_to(16384);
        options.exchanges = {{overwrite_prompt, "y\r"}};
        options.timeout = 20s;
        RunResult result = run(c, options);
        EXPECT_EQ("exit code 8", result.describe());
        EXPECT_BYTES(opening(c) + "FILE " + destination + " ALREADY EXISTS\n" + overwrite_prompt +
                         lack_of_memory + "\n",
                     result.out);
        expect_files(c, Left::untouched);
    }
}

// Every allocation of a run, failed in turn, with an existing destination
// to overwrite: each buffer and text the copy needs is made before the
// destination is emptied, so the old file stays, or the new one is whole;
// never an emptied or partial file. BKSWEEP's source has a row of 255
// characters among its first rows: the warning text is made for it, and,
// as nothing of it is cut, the run ends with exit code 0.
TEST_F(ConverterFaults, LackOfMemoryAtAnyAllocationLeavesTheOldFileOrTheWholeNewOne) {
    SKIP_UNDER_SANITIZERS();
    const std::string old = "old\r\n";
    for (const Converter& c : converters) {
        SCOPED_TRACE(c.program);
        reset();
        if (c.program == "bksweep")
            source_text = numbered_rows(150) + std::string(255, 'w') + "\r\n" + converter_text;
        write_file(source, source_text);
        const std::string whole = converted(c);
        const std::string count_file = at("count");
        RunOptions options = file_input();
        options.timeout = 20s;
        options.environment = with_allocation_failing(0, count_file);
        write_file(destination, old);
        RunResult normal = run_without_terminal(c.program, {source, destination}, "y\n", options);
        ASSERT_EQ("exit code 0", normal.describe()) << normal.err;
        ASSERT_PRED_FORMAT2(BytesEqual, whole, read_file(destination));
        const long allocations = std::stol(read_file(count_file));
        ASSERT_GT(allocations, 0);
        int failed_runs = 0;
        for (long nth = 1; nth <= allocations; ++nth) {
            SCOPED_TRACE("allocation " + std::to_string(nth) + " of " +
                         std::to_string(allocations));
            write_file(destination, old);
            options.environment = with_allocation_failing(nth);
            RunResult result =
                run_without_terminal(c.program, {source, destination}, "y\n", options);
            failed_runs += result.exit_code != 0;
            EXPECT_FALSE(result.timed_out);
            const std::string left = read_file(destination);
            if (left != old) {
                ASSERT_PRED_FORMAT2(BytesEqual, whole, left) << result.describe() << "\n"
                                                             << result.err;
            }
        }
        // The sweep reached the run: some allocations failed it.
        EXPECT_GT(failed_runs, 0);
    }
}

}  // namespace
}  // namespace nordtext::test
