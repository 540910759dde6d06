// The child-process runner itself, on the system shell: what the program
// tests rely on but cannot show on their own.

#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace nordtext::test {
namespace {

const std::string shell = "/bin/sh";

TEST(Harness, KeepsStreamsApartAndSetsTheEnvironment) {
    ::setenv("NORDTEXT_HARNESS_REMOVED", "still here", 1);
    RunOptions options;
    options.environment = {{"NORDTEXT_HARNESS_ADDED", "x"},
                           {"NORDTEXT_HARNESS_REMOVED", std::nullopt}};
    RunResult result = run_program(
        shell,
        {"-c",
         "cat; printf '%s/%s' \"$NORDTEXT_HARNESS_ADDED\" \"${NORDTEXT_HARNESS_REMOVED-unset}\"; "
         "printf err >&2; exit 3"},
        "in\n", options);
    EXPECT_EQ("exit code 3", result.describe());
    EXPECT_EQ("in\nx/unset", result.out);
    EXPECT_EQ("err", result.err);

    // A child that never reads a large piece of piped input neither blocks
    // the parent nor brings it down with SIGPIPE.
    options.stdin_source = StdinSource::pipe;
    result = run_program(shell, {"-c", "exit 0"}, std::string(1 << 20, 'a'), options);
    EXPECT_EQ("exit code 0", result.describe());
}

TEST(Harness, ReportsSignalsAndHangs) {
    RunResult result = run_program(shell, {"-c", "kill -SEGV $$"}, "");
    EXPECT_EQ(SIGSEGV, result.term_signal);
    EXPECT_FALSE(result.exited());

    RunOptions options;
    options.timeout = std::chrono::milliseconds(300);
    EXPECT_TRUE(run_program(shell, {"-c", "exec sleep 60"}, "", options).timed_out);

    PtyOptions pty;
    pty.timeout = std::chrono::milliseconds(300);
    EXPECT_TRUE(run_on_pty(shell, {"-c", "exec sleep 60"}, pty).timed_out);
}

TEST(Harness, PtyDialogue) {
    PtyOptions options;
    options.exchanges = {{"Name? ", "Ada\n"}, {"Again? ", "Bo\n"}};
    RunResult result = run_on_pty(
        shell,
        {"-c",
         "test -t 0 && test -t 1 || exit 9; printf 'Name? '; read -r a; printf 'Again? '; "
         "read -r b; printf '<%s,%s>\\n' \"$a\" \"$b\""},
        options);
    EXPECT_EQ("exit code 0", result.describe());
    // Raw mode: no echo of the typed text and no CR added to the LF.
    EXPECT_EQ("Name? Again? <Ada,Bo>\n", result.out);

    // Standard input from a file, standard output still the terminal.
    options = {};
    options.stdin_bytes = "from file";
    result = run_on_pty(shell, {"-c", "test -t 0 && exit 9; test -t 1 || exit 8; cat"}, options);
    EXPECT_EQ("exit code 0", result.describe());
    EXPECT_EQ("from file", result.out);
}

}  // namespace
}  // namespace nordtext::test
