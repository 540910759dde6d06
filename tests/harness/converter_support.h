#pragma once

// What the end-to-end tests of the file converters share: a scratch
// directory whose path the converters' file-name rules accept, the console
// texts every run shows, and the two ways of giving a converter its console
// (a pseudo-terminal, or no terminal at all).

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

/// Writes `bytes` to `path`, replacing what was there.
void write_file(const std::string& path, std::string_view bytes);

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

}  // namespace nordtext::test
