// nordtext: runs one of the suite's programs on many files, one process a
// file, and puts each result in place of its original by a rename only when
// the program succeeded.
//
// Each file gets a private folder (mkdtemp, mode 0700) beside the file it is
// to replace, on the same file system. A converter runs with that folder as
// its working directory on two short names that pass its 8.3 rule: IN.TXT,
// a symbolic link to the source's absolute path, and OUT.TXT; a filter reads
// the source as standard input and writes OUT.TXT there. Every child runs in
// a session of its own with standard input from /dev/null (a converter then
// has no terminal: its console texts go to standard error, which is
// captured, and no question is asked, since OUT.TXT never exists before).
// Whatever happens the folder is removed; the original is touched only by
// the final rename.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/plan.h"
#include "support/shown_name.h"

namespace nordtext::frontend {
namespace {

// ---------------------------------------------------------------------------
// Signals: SIGINT, SIGTERM and SIGHUP stop the run. The handler only notes
// the signal and wakes the main loop through a pipe.

volatile sig_atomic_t stop_signal = 0;
int wake_pipe[2] = {-1, -1};

extern "C" void note_stop_signal(int signal_number) {
    const int saved = errno;
    stop_signal = signal_number;
    const char byte = 0;
    [[maybe_unused]] ssize_t written = write(wake_pipe[1], &byte, 1);
    errno = saved;
}

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

/// How SIGPIPE was set when nordtext started: the children get it back.
struct sigaction inherited_sigpipe {};

bool install_stop_handlers() {
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : stop_signals) {
        // A signal ignored by the parent (nohup) stays ignored.
        struct sigaction old {};
        sigaction(signal_number, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
    // A closed standard output is a failed write, not the end of nordtext
    // with children still running.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &inherited_sigpipe);
    return true;
}

// ---------------------------------------------------------------------------
// Small host helpers

std::string error_text(int error) {
    return std::strerror(error);
}

std::string absolute_path(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) return path;
    return join_path(buffer, path);
}

/// Creates a folder and its parents; true when it exists as a folder after.
bool make_folders(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = parent_folder(path);
    if (parent != path && !make_folders(parent)) return false;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

/// Removes a private temporary folder and whatever a child left in it.
void remove_private_folder(const std::string& folder) {
    if (folder.empty()) return;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            unlink(join_path(folder, name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

/// The program's file: beside nordtext's own file, else on PATH.
std::string find_program_file(const std::string& program) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        const std::string candidate = join_path(parent_folder(self), program);
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the working directory.
        const std::string folder =
            end > start ? folders.substr(start, end - start) : std::string(".");
        start = end + 1;
        const std::string candidate = absolute_path(join_path(folder, program));
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

/// Writes all of `text` to a descriptor; false on a failed write.
bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

/// Reads at most `limit` bytes of a file.
std::string read_head(const std::string& path, std::size_t limit) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    while (text.size() < limit) {
        const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

// ---------------------------------------------------------------------------
// The files to convert

/// One file named or found, in the order it is shown.
struct Entry {
    /// The name as given or as found under a walked folder.
    std::string name;
    /// What the program reads (the link's target with -L).
    std::string source;
    /// What the result replaces or becomes.
    std::string destination;
    struct stat st {};
    /// Not converted: the reason, shown on standard error.
    std::string skip_reason;
    /// The same file as an earlier entry: its name.
    std::string same_as;

    /// What is shown for it once done.
    std::string out_text;
    std::string err_text;
    bool failed = false;
    bool done = false;
};

class Collector {
  public:
    explicit Collector(const Plan& plan) : plan_(plan) {}

    /// Remembers the -o folder, so that a walk never enters it.
    void exclude_folder(const struct stat& st) { excluded_.insert({st.st_dev, st.st_ino}); }

    void add_named(const std::string& name) { add(name, name, true); }

    std::vector<Entry> take() { return std::move(entries_); }

  private:
    void add(const std::string& name, const std::string& output_relative, bool named) {
        Entry entry;
        entry.name = name;
        struct stat st {};
        if (lstat(name.c_str(), &st) != 0) {
            skip(std::move(entry), error_text(errno));
            return;
        }
        std::string source = name;
        if (S_ISLNK(st.st_mode)) {
            if (!plan_.options.follow_links) {
                skip(std::move(entry), "a symbolic link, skipped (-L follows links)");
                return;
            }
            char* resolved = realpath(name.c_str(), nullptr);
            if (resolved == nullptr || stat(resolved, &st) != 0) {
                const int error = errno;
                std::free(resolved);
                skip(std::move(entry), "a symbolic link that leads nowhere: " + error_text(error));
                return;
            }
            source = resolved;
            std::free(resolved);
        }
        if (S_ISDIR(st.st_mode)) {
            if (!plan_.options.recursive) {
                skip(std::move(entry), "a folder, skipped (-r walks folders)");
                return;
            }
            if (excluded_.count({st.st_dev, st.st_ino}) != 0) {
                if (named) skip(std::move(entry), "the output folder itself, skipped");
                return;
            }
            if (!walked_.insert({st.st_dev, st.st_ino}).second) return;
            walk(name, output_relative);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            const char* what = S_ISFIFO(st.st_mode)   ? "a FIFO"
                               : S_ISSOCK(st.st_mode) ? "a socket"
                               : S_ISCHR(st.st_mode)  ? "a character device"
                               : S_ISBLK(st.st_mode)  ? "a block device"
                                                      : "not a regular file";
            skip(std::move(entry), std::string(what) + ", skipped");
            return;
        }
        entry.st = st;
        entry.source = source;
        if (auto earlier = seen_.find({st.st_dev, st.st_ino}); earlier != seen_.end()) {
            entry.same_as = earlier->second;
            entries_.push_back(std::move(entry));
            return;
        }
        seen_.emplace(std::make_pair(st.st_dev, st.st_ino), name);
        if (plan_.options.output_dir) {
            const auto relative = relative_output_name(output_relative);
            if (!relative) {
                skip(std::move(entry),
                     "its name cannot be placed under the output folder "
                     "(it holds '..'), skipped");
                return;
            }
            entry.destination = join_path(*plan_.options.output_dir, *relative);
        } else {
            entry.destination = source;
        }
        // Replacing the file itself (in place, or -o naming its own
        // folder): its other names and its protection are respected.
        struct stat there {};
        const bool replaces_source = lstat(entry.destination.c_str(), &there) == 0 &&
                                     there.st_dev == st.st_dev && there.st_ino == st.st_ino;
        if (replaces_source && st.st_nlink > 1) {
            skip(std::move(entry),
                 "has " + std::to_string(st.st_nlink) +
                     " hard links, refused: replacing it would split them (-o writes a copy)");
            return;
        }
        if (replaces_source && access(source.c_str(), W_OK) != 0) {
            skip(std::move(entry), "read-only, refused: " + error_text(errno));
            return;
        }
        entries_.push_back(std::move(entry));
    }

    void walk(const std::string& folder, const std::string& output_relative) {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) {
            Entry entry;
            entry.name = folder;
            skip(std::move(entry), error_text(errno));
            return;
        }
        while (const dirent* found = readdir(dir)) {
            const std::string child = found->d_name;
            if (child == "." || child == "..") continue;
            // A temporary folder of a run that was killed outright.
            if (child.rfind(".nordtext-", 0) == 0) continue;
            names.push_back(child);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        for (const std::string& child : names) {
            add(join_path(folder, child), join_path(output_relative, child), false);
        }
    }

    void skip(Entry entry, std::string reason) {
        entry.skip_reason = std::move(reason);
        entries_.push_back(std::move(entry));
    }

    const Plan& plan_;
    std::vector<Entry> entries_;
    std::map<std::pair<dev_t, ino_t>, std::string> seen_;
    std::set<std::pair<dev_t, ino_t>> walked_;
    std::set<std::pair<dev_t, ino_t>> excluded_;
};

// ---------------------------------------------------------------------------
// Running the program on one file

struct Running {
    std::size_t entry = 0;
    pid_t pid = -1;
    /// The child's standard error, read as it comes.
    int err_fd = -1;
    std::string console;
    /// The private folder beside the destination.
    std::string folder;
};

class Runner {
  public:
    Runner(const Plan& plan, std::string program_file, std::vector<Entry>& entries)
        : plan_(plan), program_file_(std::move(program_file)), entries_(entries) {}

    /// Converts every entry, `jobs` at a time, and writes each entry's text
    /// in order as soon as it and all before it are done. Returns the stop
    /// signal when the run was interrupted, 0 otherwise.
    int run(unsigned jobs) {
        std::size_t next = 0;
        std::size_t shown = 0;
        while (true) {
            while (stop_signal == 0 && running_.size() < jobs && next < entries_.size()) {
                start(next++);
            }
            shown = show_done(shown);
            if (stop_signal != 0) {
                stop_all();
                return stop_signal;
            }
            if (running_.empty() && next >= entries_.size()) return 0;
            wait_for_output();
        }
    }

  private:
    void fail(Entry& entry, const std::string& why, const std::string& console = "") {
        entry.failed = true;
        entry.err_text = "nordtext: " + shown_name(entry.name) + ": not converted: " + why + "\n" +
                         indented_console_text(console);
        entry.done = true;
    }

    void start(std::size_t index) {
        Entry& entry = entries_[index];
        if (!entry.skip_reason.empty()) {
            entry.failed = true;
            entry.err_text =
                "nordtext: " + shown_name(entry.name) + ": " + entry.skip_reason + "\n";
            entry.done = true;
            return;
        }
        if (!entry.same_as.empty()) {
            if (!plan_.options.quiet) {
                entry.out_text = shown_name(entry.name) + ": the same file as " +
                                 shown_name(entry.same_as) + ", taken once\n";
            }
            entry.done = true;
            return;
        }
        const std::string folder_of_destination = parent_folder(entry.destination);
        if (plan_.options.output_dir && !make_folders(folder_of_destination)) {
            fail(entry, "cannot create the folder " + shown_name(folder_of_destination) + ": " +
                            error_text(errno));
            return;
        }
        std::string folder = join_path(folder_of_destination, ".nordtext-XXXXXX");
        if (mkdtemp(folder.data()) == nullptr) {
            fail(entry, "cannot create a temporary folder in " + shown_name(folder_of_destination) +
                            ": " + error_text(errno));
            return;
        }
        Running child;
        child.entry = index;
        // The folder as a converter names it: absolute, "." and ".." and
        // links resolved.
        if (char* resolved = realpath(folder.c_str(), nullptr)) {
            child.folder = resolved;
            std::free(resolved);
        } else {
            child.folder = absolute_path(folder);
        }
        std::string problem = spawn(entry, child);
        if (!problem.empty()) {
            remove_private_folder(child.folder);
            fail(entry, problem);
            return;
        }
        running_.push_back(std::move(child));
    }

    /// Starts the program for `entry`; an error text when it could not be.
    std::string spawn(const Entry& entry, Running& child) {
        const std::string in_name = join_path(child.folder, "IN.TXT");
        const std::string out_name = join_path(child.folder, "OUT.TXT");
        int input = -1;
        int output = -1;
        std::vector<std::string> words{plan_.program};
        if (plan_.kind == ProgramKind::converter) {
            if (symlink(absolute_path(entry.source).c_str(), in_name.c_str()) != 0) {
                return "cannot make a link in the temporary folder: " + error_text(errno);
            }
            words.push_back("IN.TXT");
            words.push_back("OUT.TXT");
            input = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (input < 0) return "cannot open /dev/null: " + error_text(errno);
        } else {
            input = open(entry.source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            if (input < 0) return "cannot read it: " + error_text(errno);
            output = open(out_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (output < 0) {
                const int error = errno;
                close(input);
                return "cannot create a temporary file: " + error_text(error);
            }
        }
        words.insert(words.end(), plan_.program_words.begin(), plan_.program_words.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        int err_pipe[2];
        if (pipe2(err_pipe, O_CLOEXEC) != 0) {
            const int error = errno;
            close(input);
            if (output >= 0) close(output);
            return "cannot make a pipe: " + error_text(error);
        }
        // The child: a session of its own (no terminal), the signals that
        // nordtext catches or ignores for itself back to what they were.
        // posix_spawn starts it without copying nordtext's memory.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal_number : stop_signals) sigaddset(&defaults, signal_number);
        if (inherited_sigpipe.sa_handler != SIG_IGN) sigaddset(&defaults, SIGPIPE);
        sigset_t mask;
        sigprocmask(SIG_SETMASK, nullptr, &mask);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &mask);
        posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (plan_.kind == ProgramKind::converter) {
            posix_spawn_file_actions_addchdir_np(&actions, child.folder.c_str());
        }
        posix_spawn_file_actions_adddup2(&actions, input, 0);
        posix_spawn_file_actions_adddup2(&actions, output >= 0 ? output : err_pipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
        pid_t pid = -1;
        const int spawn_error =
            posix_spawn(&pid, program_file_.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(input);
        if (output >= 0) close(output);
        close(err_pipe[1]);
        if (spawn_error != 0) {
            close(err_pipe[0]);
            return "cannot start " + program_file_ + ": " + error_text(spawn_error);
        }
        child.pid = pid;
        child.err_fd = err_pipe[0];
        return "";
    }

    /// Waits until a child writes or ends, or a stop signal comes.
    void wait_for_output() {
        std::vector<pollfd> fds;
        fds.push_back({wake_pipe[0], POLLIN, 0});
        for (const Running& child : running_) fds.push_back({child.err_fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) return;
        if (fds[0].revents != 0) {
            char drain[64];
            while (read(wake_pipe[0], drain, sizeof drain) > 0) {
            }
        }
        std::vector<std::size_t> ended;
        for (std::size_t i = 0; i < running_.size(); ++i) {
            if (fds[i + 1].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(running_[i].err_fd, buffer, sizeof buffer);
            if (got > 0) {
                running_[i].console.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ended.push_back(i);
            }
        }
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            Running child = std::move(running_[*it]);
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(*it));
            close(child.err_fd);
            int status = 0;
            while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
            }
            finish(child, status);
            remove_private_folder(child.folder);
        }
    }

    /// Puts the result of a child that ended in place, or reports why not.
    void finish(Running& child, int status) {
        Entry& entry = entries_[child.entry];
        const std::string result = join_path(child.folder, "OUT.TXT");
        if (plan_.kind == ProgramKind::converter) {
            child.console =
                with_real_names(child.console, child.folder, absolute_path(entry.source),
                                absolute_path(entry.destination));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const bool exited = WIFEXITED(status);
            std::string console = child.console;
            // A filter writes its argument errors to standard output.
            if (plan_.kind == ProgramKind::filter && exited) {
                console = read_head(result, 4096) + console;
            }
            if (exited && WEXITSTATUS(status) == 127 && console.empty()) {
                console = "cannot run " + program_file_;
            }
            fail(entry,
                 plan_.program + " " +
                     ending_text(exited, exited ? WEXITSTATUS(status) : WTERMSIG(status)),
                 console);
            return;
        }
        const int fd = open(result.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat made {};
        if (fd < 0 || fstat(fd, &made) != 0 || !S_ISREG(made.st_mode)) {
            if (fd >= 0) close(fd);
            fail(entry, plan_.program + " left no result", child.console);
            return;
        }
        // The owner first: a change of owner may clear the set-user-ID bits.
        if (fchown(fd, entry.st.st_uid, entry.st.st_gid) != 0 && errno != EPERM) {
            const int error = errno;
            close(fd);
            fail(entry, "cannot set the owner: " + error_text(error));
            return;
        }
        if (fchmod(fd, entry.st.st_mode & 07777) != 0) {
            const int error = errno;
            close(fd);
            fail(entry, "cannot set the permissions: " + error_text(error));
            return;
        }
        RowCounter rows;
        char buffer[65536];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            rows.add(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
        if (plan_.options.keep_time) {
            const timespec times[2] = {entry.st.st_atim, entry.st.st_mtim};
            if (futimens(fd, times) != 0) {
                const int error = errno;
                close(fd);
                fail(entry, "cannot keep the time: " + error_text(error));
                return;
            }
        }
        close(fd);
        // The original must still be the file that was read.
        struct stat now {};
        if (stat(entry.source.c_str(), &now) != 0 || now.st_ino != entry.st.st_ino ||
            now.st_dev != entry.st.st_dev || now.st_size != entry.st.st_size ||
            now.st_mtim.tv_sec != entry.st.st_mtim.tv_sec ||
            now.st_mtim.tv_nsec != entry.st.st_mtim.tv_nsec) {
            fail(entry, "it changed while " + plan_.program + " ran");
            return;
        }
        if (rename(result.c_str(), entry.destination.c_str()) != 0) {
            fail(entry, "cannot put the result in place: " + error_text(errno));
            return;
        }
        if (!plan_.options.quiet) {
            entry.out_text =
                shown_name(entry.name) + ": " + rows_text(rows.rows()) + ", " +
                (plan_.options.output_dir ? "written to " + shown_name(entry.destination)
                                          : std::string("converted")) +
                "\n";
            if (plan_.options.verbose) entry.out_text += indented_console_text(child.console);
        }
        entry.done = true;
    }

    /// Writes the texts of the entries done, in order, from `shown` on;
    /// returns the first not yet shown.
    std::size_t show_done(std::size_t shown) {
        while (shown < entries_.size() && entries_[shown].done) {
            Entry& entry = entries_[shown++];
            if (!write_all(1, entry.out_text)) output_failed_ = true;
            write_all(2, entry.err_text);
            entry.out_text.clear();
            entry.err_text.clear();
        }
        return shown;
    }

    /// Stops every child and removes its folder.
    void stop_all() {
        for (Running& child : running_) {
            kill(-child.pid, SIGKILL);
            kill(child.pid, SIGKILL);
        }
        for (Running& child : running_) {
            close(child.err_fd);
            while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            remove_private_folder(child.folder);
        }
        running_.clear();
    }

  public:
    bool output_failed() const { return output_failed_; }

  private:
    const Plan& plan_;
    std::string program_file_;
    std::vector<Entry>& entries_;
    std::vector<Running> running_;
    bool output_failed_ = false;
};

int run(int argc, char** argv) {
    std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    ParsedCommandLine parsed = parse_command_line(words);
    switch (parsed.request) {
        case Request::help:
            return write_all(1, help_text()) ? 0 : 1;
        case Request::version:
            return write_all(1, version_text()) ? 0 : 1;
        case Request::usage_error:
            write_all(2, "nordtext: " + parsed.message +
                             "\nUsage: nordtext PROGRAM [PROGRAM'S WORDS] [OPTIONS] FILE... "
                             "(nordtext --help tells more)\n");
            return 2;
        case Request::run:
            break;
    }
    Plan& plan = parsed.plan;
    const std::string program_file = find_program_file(plan.program);
    if (program_file.empty()) {
        write_all(2, "nordtext: " + plan.program + " not found beside nordtext nor on PATH\n");
        return 1;
    }
    if (!install_stop_handlers()) {
        write_all(2, "nordtext: cannot make a pipe: " + error_text(errno) + "\n");
        return 1;
    }
    unsigned jobs = plan.options.jobs;
    if (jobs == 0) {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        jobs = cores > 0 ? static_cast<unsigned>(std::min<long>(cores, max_jobs)) : 1;
    }

    Collector collector(plan);
    if (plan.options.output_dir) {
        struct stat st {};
        if (!make_folders(*plan.options.output_dir) ||
            stat(plan.options.output_dir->c_str(), &st) != 0) {
            write_all(2, "nordtext: cannot create the folder " +
                             shown_name(*plan.options.output_dir) + ": " + error_text(errno) +
                             "\n");
            return 1;
        }
        collector.exclude_folder(st);
    }
    for (const std::string& file : plan.files) collector.add_named(file);
    std::vector<Entry> entries = collector.take();

    Runner runner(plan, program_file, entries);
    if (const int signal_number = runner.run(jobs); signal_number != 0) {
        return 128 + signal_number;
    }
    const bool any_failed =
        std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.failed; });
    return any_failed || runner.output_failed() ? 1 : 0;
}

}  // namespace
}  // namespace nordtext::frontend

int main(int argc, char** argv) {
    return nordtext::frontend::run(argc, argv);
}
