/*
 * Implements the converter test helpers: a scratch directory and a size-limited tmpfs whose
 * lifetimes follow their objects, builders for the exact console texts a converter prints, and two
 * launchers that give a converter either a pseudo-terminal or no terminal. Tests concatenate the
 * text builders' strings and compare them with a transcript after mask_clock has masked its clock
 * values. LiftnordTest joins these: run and run_detached set the child's working directory to the
 * canonical scratch path and then call the launchers, so relative names resolve inside the scratch
 * directory.
 */
#include "tests/harness/converter_support.h"

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <utility>

namespace nordtext::test {

ScratchDir::ScratchDir() {
    std::string pattern = "/tmp/nordtext-conv-XXXXXX";
    // mkdtemp rewrites the six X characters in the string's own buffer and creates the directory;
    // on failure the constructor throws, so no destructor runs for a half-made object.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // Errors land here and are dropped, so the destructor never throws and a failed cleanup does
    // not fail the test.
    std::error_code ignored;
    // Tests may leave read-only directories behind; open them up first.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // Only the top directory's mode was widened above; remove_all then deletes it with its
    // contents.
    std::filesystem::remove_all(path_, ignored);
}

SmallTmpfs::SmallTmpfs(std::string path, int size_kb) : path_(std::move(path)) {
    // An existing directory is accepted, but any other failure throws std::filesystem_error before
    // mounting is tried.
    std::filesystem::create_directory(path_);
    // For size_kb 64 the option text is "size=64k".
    const std::string options = "size=" + std::to_string(size_kb) + "k";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        // errno is read straight after mount fails, so error() can say, for example, why a run
        // without root could not mount.
        error_ = std::strerror(errno);
    }
}

SmallTmpfs::~SmallTmpfs() {
    // Nothing is done when the mount failed; MNT_DETACH lets the unmount succeed even while files
    // in the mount are still open, and the directory itself stays.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow a final symbolic link, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string console_banner(std::string_view title, std::string_view version,
                           std::string_view date) {
    // The leading LF gives the empty line; the title and address lines end with LF alone, not CR
    // LF.
    std::string banner = "\n";
    banner.append(title).append(", a nordtext text utility, (Ver. ").append(version);
    banner.append(") ").append(date).append("\n");
    banner.append("Address: Nordtext Utilities, 12 Harbour Lane, 00100 Example Town\n");
    return banner;
}

std::string crlf_rows(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& row : rows) s += row + "\r\n";
    return s;
}

std::string mask_clock(std::string_view transcript) {
    // Matches a weekday abbreviation, a day 1 to 31 without a leading zero, a full month name, a
    // four-digit year, a two-digit time and an elapsed time with hundredths; the regex is built
    // once per process because building it is costly.
    static const std::regex date_line(
        R"( DATE: (Sun|Mon|Tue|Wed|Thu|Fri|Sat)-([1-9]|[12][0-9]|3[01])-)"
        R"((January|February|March|April|May|June|July|August|September|October|November|December))"
        R"(-[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]   ELAPSED: [0-9]{2}:[0-5][0-9]:[0-5][0-9]\.[0-9]{2})");
    // Only text that fits the whole pattern is replaced, so a day written as 05 or an elapsed time
    // without hundredths stays visible in the comparison.
    return std::regex_replace(std::string(transcript), date_line,
                              " DATE: <date> <time>   ELAPSED: <elapsed>");
}

std::string ready_line(std::string_view destination, std::size_t size, std::size_t rows) {
    // ready_line("OUT.TXT", 120, 3) gives "FILE OUT.TXT READY, SIZE 120 BYTES, 3 ROWS\n".
    return "FILE " + std::string(destination) + " READY, SIZE " + std::to_string(size) +
           " BYTES, " + std::to_string(rows) + " ROWS\n";
}

std::vector<PtyExchange> overwrite_answers(const std::vector<std::string>& typed) {
    std::vector<PtyExchange> steps;
    // Each answer is paired with the overwrite prompt, so the next answer waits until the question
    // shows again.
    for (const std::string& answer : typed) steps.push_back({overwrite_prompt, answer});
    return steps;
}

std::vector<PtyExchange> enter_at_key_waits(int count) {
    // Each step waits for key_wait and then sends a CR as the Enter key.
    return std::vector<PtyExchange>(static_cast<std::size_t>(count), {key_wait, "\r"});
}

std::vector<std::string> in_dir(std::vector<std::string> words, std::string_view dir) {
    for (std::string& word : words) {
        // The search restarts from the beginning after each replacement; 5 is the length of
        // "{dir}", so "{dir}/a.txt" with dir "/tmp/x" becomes "/tmp/x/a.txt".
        for (auto at = word.find("{dir}"); at != std::string::npos; at = word.find("{dir}")) {
            word.replace(at, 5, dir);
        }
    }
    return words;
}

std::string in_dir(std::string text, std::string_view dir) {
    // The text is wrapped in a one-element vector, and that element is returned.
    return in_dir(std::vector<std::string>{std::move(text)}, dir)[0];
}

std::optional<std::string> find_setpriv() {
    // The first of these paths that is executable wins.
    for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv", "/usr/sbin/setpriv"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return std::nullopt;
}

RunResult run_on_console(std::string_view program, const std::vector<std::string>& args,
                         PtyOptions options) {
    return run_on_pty(program_path(program), args, options);
}

RunResult run_without_terminal(std::string_view program, const std::vector<std::string>& args,
                               std::string_view answers, RunOptions options) {
    // The caller's options are overridden so that the child always starts in its own session
    // without a controlling terminal.
    options.new_session = true;
    return run_program(program_path(program), args, answers, options);
}

std::string liftnord_banner() {
    return console_banner("LIFTNORD", "1.4", "16-Aug-89");
}

std::string liftnord_opening(LiftnordSwitches on) {
    auto on_off = [](bool on) { return on ? "ON" : "OFF"; };
    // The ASCII translation line is always ON; each of the other three lines prints ON or OFF from
    // its switch.
    return liftnord_banner() + "\n" + "Ascii to Scandinavian IBM translation is ON\n" +
           "VAX character translation is " + on_off(on.vax) + "\n" +
           "Caret character translation is " + on_off(on.caret) + "\n" +
           "Control character translation is " + on_off(on.control) + "\n";
}

std::string ready_report(std::string_view destination, std::size_t size, std::size_t rows) {
    // The date line is already masked, so compare this text with mask_clock's output.
    return ready_line(destination, size, rows) + masked_date_line;
}

RunResult LiftnordTest::run(const std::vector<std::string>& args, std::vector<PtyExchange> steps,
                            PtyOptions options) const {
    // Any working directory given in options is replaced by the scratch directory.
    options.child.working_directory = here;
    options.exchanges = std::move(steps);
    return run_on_console("liftnord", args, options);
}

RunResult LiftnordTest::run_detached(const std::vector<std::string>& args,
                                     std::string_view input) const {
    RunOptions options = file_input();
    options.child.working_directory = here;
    return run_without_terminal("liftnord", args, input, options);
}

}  // namespace nordtext::test
