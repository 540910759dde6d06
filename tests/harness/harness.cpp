#include "tests/harness/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace nordtext::test {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail_setup(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

/// A file descriptor that is closed when it goes out of scope.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

Pipe make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail_setup("pipe2");
    return {Fd(fds[0]), Fd(fds[1])};
}

void set_flag(int fd, int get_cmd, int set_cmd, int flag) {
    int flags = ::fcntl(fd, get_cmd);
    if (flags < 0 || ::fcntl(fd, set_cmd, flags | flag) < 0) fail_setup("fcntl");
}

void set_nonblocking(int fd) {
    set_flag(fd, F_GETFL, F_SETFL, O_NONBLOCK);
}
void set_close_on_exec(int fd) {
    set_flag(fd, F_GETFD, F_SETFD, FD_CLOEXEC);
}

/// Writes all of `bytes` to `fd`; `what` names it when that fails.
void write_whole(int fd, std::string_view bytes, const std::string& what) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            fail_setup("write " + what);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

/// An unlinked temporary file holding `bytes`, positioned at its start.
Fd temporary_file_with(std::string_view bytes) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp");
    path += "/nordtext-e2e-XXXXXX";
    Fd file(::mkostemp(path.data(), O_CLOEXEC));
    if (!file.is_open()) fail_setup("mkostemp " + path);
    ::unlink(path.c_str());
    write_whole(file.get(), bytes, path);
    if (::lseek(file.get(), 0, SEEK_SET) != 0) fail_setup("lseek " + path);
    return file;
}

/// One end of a stream socket pair that holds `bytes` to be read, after
/// which a read fails with ECONNRESET: the other end was closed while data
/// it had not read was waiting in it.
Fd socket_reset_after(std::string_view bytes) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) fail_setup("socketpair");
    Fd peer(fds[0]);
    Fd end(fds[1]);
    write_whole(peer.get(), bytes, "socket");
    write_whole(end.get(), "unread", "socket");
    peer.reset();
    return end;
}

/// The file that stands in for standard output, when there is one.
Fd open_stdout_path(const std::optional<std::string>& path, bool read_only = false,
                    bool append = false) {
    Fd file;
    if (path) {
        const int flags = read_only ? O_RDONLY : O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
        file.reset(::open(path->c_str(), flags | O_CLOEXEC, 0644));
        if (!file.is_open()) fail_setup("open " + *path);
    }
    return file;
}

/// The argument and environment vectors of the child, built before fork so
/// that the child has nothing left to do but rearrange descriptors and exec.
class ExecVectors {
  public:
    ExecVectors(const std::string& program, const std::vector<std::string>& args,
                const std::vector<EnvSetting>& changes)
        : args_{program} {
        args_.insert(args_.end(), args.begin(), args.end());
        for (char** entry = environ; *entry != nullptr; ++entry) env_.emplace_back(*entry);
        for (const EnvSetting& change : changes) {
            std::string prefix = change.name + "=";
            std::erase_if(env_, [&](const std::string& e) { return e.starts_with(prefix); });
            if (change.value) env_.push_back(prefix + *change.value);
        }
        for (std::string& a : args_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        for (std::string& e : env_) envp_.push_back(e.data());
        envp_.push_back(nullptr);
    }

    /// In the child: SIGPIPE back to its default (the parent ignores it, and
    /// an ignored signal would stay ignored across exec), the signals the
    /// setup names ignored, its descriptors closed, then exec.
    [[noreturn]] void exec(const ChildSetup& setup) const {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGPIPE, &action, nullptr);
        action.sa_handler = SIG_IGN;
        for (int signal : setup.ignored_signals) ::sigaction(signal, &action, nullptr);
        for (int fd : setup.closed_descriptors) ::close(fd);
        ::execve(argv_[0], argv_.data(), envp_.data());
        static constexpr char message[] = "harness: execve failed\n";
        (void)!::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(127);
    }

  private:
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

/// Writes to a pipe whose reader has gone must fail with EPIPE in the
/// parent, not kill the test.
void ignore_sigpipe() {
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

/// The program a child runs. A child that runs as the unprivileged user
/// gets a copy of its own in a directory every user may enter: the build
/// tree may lie where that user cannot reach it (a clone in /root, or in a
/// directory made by mktemp -d). The programs need nothing else from the
/// build tree. The copy is removed with this object.
class ReachableProgram {
  public:
    ReachableProgram(const std::string& program, const ChildSetup& setup) : path_(program) {
        if (!setup.unprivileged || ::geteuid() != 0) return;
        std::string pattern = "/tmp/nordtext-program-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) fail_setup("mkdtemp");
        directory_ = pattern;
        path_ = directory_ + "/" + std::filesystem::path(program).filename().string();
        std::filesystem::copy_file(program, path_);
        std::filesystem::permissions(directory_, std::filesystem::perms(0755));
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    ~ReachableProgram() {
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }
    ReachableProgram(const ReachableProgram&) = delete;
    ReachableProgram& operator=(const ReachableProgram&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string directory_;
};

/// In the child: applies the setup; false when a step failed.
bool apply_child_setup(const ChildSetup& setup) {
    if (setup.working_directory && ::chdir(setup.working_directory->c_str()) != 0) return false;
    if (setup.remove_working_directory && ::rmdir(setup.working_directory->c_str()) != 0) {
        return false;
    }
    if (setup.unprivileged && ::geteuid() == 0) {
        constexpr unsigned nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            return false;
        }
    }
    if (setup.file_size_limit) {
        rlimit limit{static_cast<rlim_t>(*setup.file_size_limit),
                     static_cast<rlim_t>(*setup.file_size_limit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    return true;
}

int remaining_ms(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

/// Kills a child that has outlived its time.
void kill_on_timeout(pid_t pid, RunResult& result) {
    ::kill(pid, SIGKILL);
    result.timed_out = true;
}

/// Waits for the child until the deadline, then kills it; fills in how it
/// ended.
void wait_child(pid_t pid, Clock::time_point deadline, RunResult& result) {
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t got = ::wait4(pid, &status, result.timed_out ? 0 : WNOHANG, &usage);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) fail_setup("waitpid");
        if (!result.timed_out && Clock::now() >= deadline) {
            kill_on_timeout(pid, result);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.peak_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.term_signal = WTERMSIG(status);
    }
}

/// Reads what is available from `fd` into `into`; closes `fd` at its end or
/// on an error (EIO is how a pseudo-terminal master reports that the last
/// slave descriptor is gone).
void drain(Fd& fd, std::string& into) {
    char buffer[65536];
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        fd.reset();
    }
}

/// Writes the next piece of `bytes` from `done` on; closes `fd` when all is
/// written or the reader has gone.
void feed(Fd& fd, std::string_view bytes, std::size_t& done, bool close_when_done) {
    if (done < bytes.size()) {
        ssize_t put = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && errno != EINTR && errno != EAGAIN) {
            fd.reset();
            return;
        }
    }
    if (close_when_done && done == bytes.size()) fd.reset();
}

constexpr short readable = POLLIN | POLLHUP | POLLERR;
constexpr short writable = POLLOUT | POLLHUP | POLLERR;

}  // namespace

std::string RunResult::describe() const {
    if (timed_out) return "timed out";
    if (term_signal != 0) return "killed by signal " + std::to_string(term_signal);
    return "exit code " + std::to_string(exit_code);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      std::string_view stdin_bytes, const RunOptions& options) {
    ignore_sigpipe();
    const ReachableProgram reachable(program, options.child);
    const ExecVectors vectors(reachable.path(), args, options.environment);
    const bool through_pipe = !options.stdin_path && options.stdin_source == StdinSource::pipe;

    Fd stdin_file;
    Pipe stdin_pipe;
    if (options.stdin_path) {
        stdin_file.reset(::open(options.stdin_path->c_str(), O_RDONLY | O_CLOEXEC));
        if (!stdin_file.is_open()) fail_setup("open " + *options.stdin_path);
    } else if (through_pipe) {
        stdin_pipe = make_pipe();
        if (options.nonblocking_pipes) set_nonblocking(stdin_pipe.read.get());
    } else if (options.stdin_source == StdinSource::reset_socket) {
        stdin_file = socket_reset_after(stdin_bytes);
    } else {
        stdin_file = temporary_file_with(stdin_bytes);
    }
    Pipe out = make_pipe();
    Pipe err = make_pipe();
    if (options.nonblocking_pipes) set_nonblocking(out.write.get());
    Fd stdout_file =
        open_stdout_path(options.stdout_path, options.stdout_read_only, options.append_stdout);
    if (options.stdout_reader_gone) {
        // Nothing is collected: the child writes into a pipe nobody reads.
        stdout_file = std::move(out.write);
        out.read.reset();
    }

    const Clock::time_point deadline = Clock::now() + options.timeout;
    pid_t pid = ::fork();
    if (pid < 0) fail_setup("fork");
    if (pid == 0) {
        int in_fd = through_pipe ? stdin_pipe.read.get() : stdin_file.get();
        int out_fd = stdout_file.is_open() ? stdout_file.get() : out.write.get();
        if ((options.new_session && ::setsid() < 0) || !apply_child_setup(options.child) ||
            ::dup2(in_fd, STDIN_FILENO) < 0 || ::dup2(out_fd, STDOUT_FILENO) < 0 ||
            ::dup2(err.write.get(), STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        vectors.exec(options.child);
    }

    // The child's ends belong to the child now.
    stdin_file.reset();
    stdin_pipe.read.reset();
    out.write.reset();
    err.write.reset();
    stdout_file.reset();
    if (options.start_delay.count() > 0) std::this_thread::sleep_for(options.start_delay);

    RunResult result;
    std::size_t fed = 0;
    if (through_pipe) {
        set_nonblocking(stdin_pipe.write.get());
        if (stdin_bytes.empty()) stdin_pipe.write.reset();
    }
    while (out.read.is_open() || err.read.is_open()) {
        pollfd fds[3];
        Fd* owners[3];
        nfds_t count = 0;
        for (Fd* fd : {&stdin_pipe.write, &out.read, &err.read}) {
            if (!fd->is_open()) continue;
            short events = fd == &stdin_pipe.write ? POLLOUT : POLLIN;
            fds[count] = {fd->get(), events, 0};
            owners[count++] = fd;
        }
        int left = remaining_ms(deadline);
        if (left == 0) {
            kill_on_timeout(pid, result);
            break;
        }
        int ready = ::poll(fds, count, left);
        if (ready < 0 && errno != EINTR) fail_setup("poll");
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (owners[i] == &stdin_pipe.write) {
                if (fds[i].revents & writable) feed(stdin_pipe.write, stdin_bytes, fed, true);
            } else if (fds[i].revents & readable) {
                drain(*owners[i], owners[i] == &out.read ? result.out : result.err);
            }
        }
    }
    // Closing our ends first lets a child blocked on them go on to its end.
    stdin_pipe.write.reset();
    out.read.reset();
    err.read.reset();
    wait_child(pid, deadline, result);
    return result;
}

RunResult run_on_pty(const std::string& program, const std::vector<std::string>& args,
                     const PtyOptions& options) {
    ignore_sigpipe();
    const ReachableProgram reachable(program, options.child);
    const ExecVectors vectors(reachable.path(), args, options.environment);

    int master_fd = -1;
    int slave_fd = -1;
    winsize size{};
    size.ws_row = options.rows;
    size.ws_col = options.columns;
    if (::openpty(&master_fd, &slave_fd, nullptr, nullptr, &size) != 0) fail_setup("openpty");
    Fd master(master_fd);
    Fd slave(slave_fd);
    set_close_on_exec(master.get());
    set_close_on_exec(slave.get());
    termios mode{};
    if (::tcgetattr(slave.get(), &mode) != 0) fail_setup("tcgetattr");
    if (!options.cooked) {
        ::cfmakeraw(&mode);
        if (::tcsetattr(slave.get(), TCSANOW, &mode) != 0) fail_setup("tcsetattr");
    }

    Fd stdin_file;
    if (options.stdin_bytes) stdin_file = temporary_file_with(*options.stdin_bytes);
    Fd stdout_file = open_stdout_path(options.stdout_path);

    const Clock::time_point deadline = Clock::now() + options.timeout;
    pid_t pid = ::fork();
    if (pid < 0) fail_setup("fork");
    if (pid == 0) {
        int in_fd = stdin_file.is_open() ? stdin_file.get() : slave.get();
        int out_fd = stdout_file.is_open() ? stdout_file.get() : slave.get();
        if (::setsid() < 0 || ::ioctl(slave.get(), TIOCSCTTY, 0) < 0 ||
            !apply_child_setup(options.child) || ::dup2(in_fd, STDIN_FILENO) < 0 ||
            ::dup2(out_fd, STDOUT_FILENO) < 0 || ::dup2(slave.get(), STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        vectors.exec(options.child);
    }

    // With our copy of the slave closed, the master reports EIO once the
    // child's copies are gone too.
    slave.reset();
    stdin_file.reset();
    stdout_file.reset();
    set_nonblocking(master.get());

    RunResult result;
    std::string to_type = options.input;
    std::size_t typed = 0;
    std::size_t next_exchange = 0;
    std::size_t search_from = 0;
    while (master.is_open()) {
        while (next_exchange < options.exchanges.size()) {
            const PtyExchange& step = options.exchanges[next_exchange];
            std::size_t found = result.out.find(step.wait_for, search_from);
            if (found == std::string::npos) break;
            search_from = found + step.wait_for.size();
            if (step.action) step.action();
            if (step.hang_up) {
                master.reset();
                break;
            }
            to_type += step.type;
            ++next_exchange;
        }
        if (!master.is_open()) break;
        pollfd fd{master.get(), static_cast<short>(POLLIN | (typed < to_type.size() ? POLLOUT : 0)),
                  0};
        int left = remaining_ms(deadline);
        if (left == 0) {
            kill_on_timeout(pid, result);
            break;
        }
        int ready = ::poll(&fd, 1, left);
        if (ready < 0 && errno != EINTR) fail_setup("poll");
        if (ready <= 0) continue;
        if ((fd.revents & POLLOUT) && typed < to_type.size()) {
            feed(master, to_type, typed, false);
        }
        if (master.is_open() && (fd.revents & readable)) drain(master, result.out);
    }
    master.reset();
    wait_child(pid, deadline, result);
    return result;
}

std::string hex_dump(std::string_view bytes, std::size_t from, std::size_t to) {
    to = std::min(to, bytes.size());
    std::string text;
    char piece[32];
    for (std::size_t line = from - from % 16; line < to; line += 16) {
        std::snprintf(piece, sizeof piece, "%08zx ", line);
        text += piece;
        std::string ascii;
        for (std::size_t i = line; i < line + 16; ++i) {
            if (i < from || i >= to) {
                text += "   ";
                ascii += ' ';
                continue;
            }
            auto byte = static_cast<unsigned char>(bytes[i]);
            std::snprintf(piece, sizeof piece, " %02x", byte);
            text += piece;
            ascii += byte >= 32 && byte < 127 ? static_cast<char>(byte) : '.';
        }
        text += "  |" + ascii + "|\n";
    }
    return text;
}

::testing::AssertionResult BytesEqual(const char* expected_expr, const char* actual_expr,
                                      std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    auto first = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    auto diff = static_cast<std::size_t>(first.first - expected.begin());
    // A window around the first difference; small strings are shown whole.
    constexpr std::size_t before = 64;
    constexpr std::size_t after = 192;
    std::size_t from = diff > before ? diff - before : 0;
    std::size_t to = diff + after;
    if (std::max(expected.size(), actual.size()) <= before + after) {
        from = 0;
        to = before + after;
    }
    std::ostringstream message;
    message << "bytes differ: " << expected_expr << " vs " << actual_expr << "\n"
            << "expected length " << expected.size() << ", actual length " << actual.size()
            << ", first difference at offset " << diff << " (0x" << std::hex << diff << std::dec
            << ")\nexpected:\n"
            << hex_dump(expected, from, to) << "actual:\n"
            << hex_dump(actual, from, to);
    return ::testing::AssertionFailure() << message.str();
}

}  // namespace nordtext::test
