#pragma once

// Runs a built program as a child process, the way a user or a script would:
// with standard input from a file, a pipe or a terminal, standard output
// collected through a pipe, redirected to a path or shown on a terminal, and
// a chosen environment. Used by the end-to-end tests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nordtext::test {

/// One change to the child's environment: set `name` to `value`, or remove
/// it when `value` is empty (std::nullopt).
struct EnvSetting {
    std::string name;
    std::optional<std::string> value;
};

/// What the child sets up for itself before it starts the program.
struct ChildSetup {
    /// The child's current directory.
    std::optional<std::string> working_directory;
    /// The working directory is removed once the child is in it, as when
    /// another shell removed the directory a user stands in. It must be
    /// empty.
    bool remove_working_directory = false;
    /// When the tests run as root, the child runs as the unprivileged user
    /// and group 65534 (nobody), to whom permissions apply. It runs a copy
    /// of the program in a directory of its own that every user may enter,
    /// wherever the build tree lies.
    bool unprivileged = false;
    /// A limit on the size of files the child writes (RLIMIT_FSIZE), in
    /// bytes.
    std::optional<std::uint64_t> file_size_limit;
    /// Signals the child ignores, as it would when its parent ignored them
    /// (a shell under nohup, a service that ignores SIGPIPE).
    std::vector<int> ignored_signals;
    /// Descriptors closed right before the program starts, after standard
    /// input, output and error are in place (">&-" is {1}).
    std::vector<int> closed_descriptors;
};

/// Where the child's standard input comes from in run_program.
enum class StdinSource {
    /// A temporary regular file holding the bytes.
    file,
    /// A pipe that the parent feeds while the child runs.
    pipe,
    /// A socket that delivers the bytes (a few kilobytes at most) and then
    /// fails the next read with ECONNRESET, as a connection that its peer
    /// reset.
    reset_socket,
};

struct RunOptions {
    StdinSource stdin_source = StdinSource::file;
    /// When set, standard input is this path opened for reading (a device
    /// such as /dev/null, say) and the stdin bytes are not used.
    std::optional<std::string> stdin_path;
    /// When set, standard output is this path (opened for writing, created
    /// and truncated if it is a regular file) instead of the collecting pipe.
    std::optional<std::string> stdout_path;
    /// With stdout_path: the path is opened for reading only, untruncated,
    /// so that every write to standard output fails.
    bool stdout_read_only = false;
    /// Standard output is a pipe whose reading end is closed before the
    /// program starts: every write to it fails (EPIPE, or SIGPIPE when the
    /// program does not ignore it).
    bool stdout_reader_gone = false;
    /// With stdout_path: the path is opened for appending, untruncated (the
    /// shell's ">>").
    bool append_stdout = false;
    /// The child's ends of the standard input and output pipes are
    /// non-blocking, as a caller may hand them over.
    bool nonblocking_pipes = false;
    /// The parent waits this long after the start before it feeds standard
    /// input or reads the output, so that the child first finds its input
    /// pipe empty and its output pipe filling up.
    std::chrono::milliseconds start_delay{0};
    std::vector<EnvSetting> environment;
    /// A child still running after this long is killed; the result says so.
    std::chrono::milliseconds timeout{60000};
    /// Starts the child in a session of its own, without a controlling
    /// terminal, as under cron or setsid.
    bool new_session = false;
    ChildSetup child;
};

/// How a child process ended and what it wrote.
struct RunResult {
    /// Standard output, or everything shown on the terminal for run_on_pty.
    std::string out;
    /// Standard error (always empty for run_on_pty, where it is the terminal).
    std::string err;
    /// The exit code, or -1 when the child did not exit normally.
    int exit_code = -1;
    /// The signal that ended the child, 0 when it exited.
    int term_signal = 0;
    bool timed_out = false;
    /// The child's peak resident set size in KiB (its rusage), 0 when it
    /// could not be had.
    long peak_rss_kb = 0;

    bool exited() const { return !timed_out && term_signal == 0; }
    /// "exit code 3", "killed by signal 11" or "timed out", for messages.
    std::string describe() const;
};

/// Runs `program` with `args` and `stdin_bytes` as its standard input;
/// collects standard output and standard error separately. Throws
/// std::runtime_error when the child cannot be set up.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      std::string_view stdin_bytes, const RunOptions& options = {});

/// A step of a terminal dialogue: once `wait_for` has appeared in the output
/// (after the point where the previous step's text was found), `type` is
/// typed. An empty `wait_for` types at once.
struct PtyExchange {
    std::string wait_for;
    std::string type;
    /// Run once `wait_for` has appeared, before `type` is typed: a change
    /// to the files while the program waits for a key.
    std::function<void()> action = {};
    /// Once `wait_for` has appeared, the terminal hangs up: its master side
    /// is closed, nothing more is typed or collected, and the child is
    /// waited for until the timeout.
    bool hang_up = false;
};

struct PtyOptions {
    /// Typed as soon as the child starts.
    std::string input;
    /// Typed step by step, after `input`.
    std::vector<PtyExchange> exchanges;
    /// When set, standard input is a temporary file holding these bytes and
    /// only standard output and standard error are the terminal.
    std::optional<std::string> stdin_bytes;
    /// When set, standard output is this path (as in RunOptions) and only
    /// standard error is left on the terminal.
    std::optional<std::string> stdout_path;
    std::vector<EnvSetting> environment;
    std::chrono::milliseconds timeout{60000};
    /// The terminal's usual line mode (echo, line editing, CR LF on output)
    /// instead of raw mode.
    bool cooked = false;
    ChildSetup child;
    unsigned short rows = 25;
    unsigned short columns = 80;
};

/// Runs `program` on a fresh pseudo-terminal in raw mode (no echo, no line
/// end translation), as the session leader with the terminal as its
/// controlling terminal. Types the options' input and collects all terminal
/// output until the child has ended. Throws std::runtime_error when the
/// child cannot be set up.
RunResult run_on_pty(const std::string& program, const std::vector<std::string>& args,
                     const PtyOptions& options = {});

/// Hex dump of bytes [from, to) of `bytes`, 16 to a line, offsets in hex and
/// printable ASCII at the right.
std::string hex_dump(std::string_view bytes, std::size_t from, std::size_t to);

/// Compares two byte strings; on a mismatch the message gives both lengths,
/// the first differing offset and hex dumps of both around it. For use with
/// EXPECT_PRED_FORMAT2(BytesEqual, expected, actual).
::testing::AssertionResult BytesEqual(const char* expected_expr, const char* actual_expr,
                                      std::string_view expected, std::string_view actual);

/// Checks two byte strings with BytesEqual.
#define EXPECT_BYTES(expected, actual) \
    EXPECT_PRED_FORMAT2(::nordtext::test::BytesEqual, expected, actual)

}  // namespace nordtext::test
