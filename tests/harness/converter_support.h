#pragma once

// What the end-to-end tests of the file converters share: a scratch
// directory whose path the converters' file-name rules accept, the console
// texts every run shows, the two ways of giving a converter its console
// (a pseudo-terminal, or no terminal at all), running one as another user,
// and LIFTNORD in a scratch directory, through which the tests of the
// converter frame watch the frame at work.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {

/// A fresh directory under /tmp, removed with everything in it at the end.
/// Its name holds only characters a file name may have.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    /// The absolute path of `name` in the directory.
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    std::string path_;
};

/// A tmpfs of `size_kb` KiB mounted on a new directory at `path` for one
/// test, when the test may mount (root); unmounted at its end.
class SmallTmpfs {
  public:
    SmallTmpfs(std::string path, int size_kb);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    /// Why it could not be mounted.
    const std::string& error() const { return error_; }

  private:
    std::string path_;
    bool mounted_ = false;
    std::string error_;
};

/// True when `path` names something.
bool exists(const std::string& path);

/// The standard banner as the console shows it: an empty line, the title
/// line and the address line, each ended by LF.
std::string console_banner(std::string_view title, std::string_view version, std::string_view date);

/// Rows as a converter writes them: each followed by CR LF.
std::string crlf_rows(const std::vector<std::string>& rows);

/// The console transcript with the closing " DATE: ...   ELAPSED: ..."
/// line's date, time and elapsed time replaced by "<date>", "<time>" and
/// "<elapsed>", after checking their form. A date line of another form is
/// left as it is, so the comparison that follows shows it.
std::string mask_clock(std::string_view transcript);

/// The closing line as mask_clock leaves it, with its LF.
inline const std::string masked_date_line = " DATE: <date> <time>   ELAPSED: <elapsed>\n";

/// The completion report of a file destination, with its LF.
std::string ready_line(std::string_view destination, std::size_t size, std::size_t rows);

/// The key wait, the overwrite question and the bell, as the console shows
/// them.
inline const std::string key_wait = "To continue: press \xAE\xCD\xBC";
inline const std::string overwrite_prompt = "OVERWRITE (N,y)? ";
inline const std::string bell = "\x07";

/// Each answer typed once the overwrite question has appeared (again).
std::vector<PtyExchange> overwrite_answers(const std::vector<std::string>& typed);

/// Enter pressed at each of `count` key waits.
std::vector<PtyExchange> enter_at_key_waits(int count);

/// Every word with "{dir}" replaced by the directory.
std::vector<std::string> in_dir(std::vector<std::string> words, std::string_view dir);
std::string in_dir(std::string text, std::string_view dir);

/// Runs a converter on a fresh pseudo-terminal (raw mode, so the transcript
/// holds exactly what the program wrote), with the plain locale unless the
/// options say otherwise.
RunResult run_on_console(std::string_view program, const std::vector<std::string>& args,
                         PtyOptions options = keyboard_input());

/// Runs a converter without a controlling terminal (its own session, as
/// under cron or setsid): console texts go to standard error, answers come
/// from `answers` on standard input. Plain locale.
RunResult run_without_terminal(std::string_view program, const std::vector<std::string>& args,
                               std::string_view answers, RunOptions options = file_input());

/// The arguments of setpriv that run a program as user and group 65534,
/// to whom file modes apply (root ignores them).
inline const std::vector<std::string> as_nobody = {"--reuid=65534", "--regid=65534",
                                                   "--clear-groups"};

/// Where setpriv is installed, if it is.
std::optional<std::string> find_setpriv();

// ---------------------------------------------------------------------------
// LIFTNORD in a scratch directory

/// Which of LIFTNORD's translation switches are on.
struct LiftnordSwitches {
    bool vax = false;
    bool caret = false;
    bool control = false;
};

/// LIFTNORD's banner on the console.
std::string liftnord_banner();

/// LIFTNORD's console before the files are checked: the banner, the empty
/// line after the command line and the switch echo.
std::string liftnord_opening(LiftnordSwitches on = {});

/// The completion report of a file destination and the masked date line.
std::string ready_report(std::string_view destination, std::size_t size, std::size_t rows);

/// A fixture that runs LIFTNORD with a fresh scratch directory as its
/// current directory.
class LiftnordTest : public ::testing::Test {
  protected:
    /// The absolute path of `name` in the scratch directory, as the program
    /// names it.
    std::string at(std::string_view name) const { return here + "/" + std::string(name); }

    void put(std::string_view name, std::string_view content) const {
        write_file(at(name), content);
    }

    /// Runs LIFTNORD on its console in the scratch directory, typing each
    /// step's keys once its text has appeared.
    RunResult run(const std::vector<std::string>& args, std::vector<PtyExchange> steps = {},
                  PtyOptions options = keyboard_input()) const;

    /// Runs LIFTNORD in the scratch directory without a controlling terminal.
    RunResult run_detached(const std::vector<std::string>& args, std::string_view input) const;

    ScratchDir dir;
    const std::string here = std::filesystem::canonical(dir.path()).string();
};

}  // namespace nordtext::test
