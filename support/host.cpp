#include "support/host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

namespace nordtext::host {

int suite_error_number(int host_error) {
    switch (host_error) {
        case ENOENT:
            return error::file_not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return error::path_not_found;
        case EMFILE:
        case ENFILE:
            return error::too_many_open_files;
        case EACCES:
        case EPERM:
        case EISDIR:
            return error::access_denied;
        case EBADF:
            return error::invalid_handle;
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return error::disk_full;
        case EROFS:
            return error::write_protected;
        case ENXIO:
        case ENODEV:
            return error::drive_not_ready;
        default:
            return error::hardware_failure;
    }
}

namespace {

/// After EAGAIN on a non-blocking descriptor: waits until it is ready for
/// `events`, or hung up, or in error (the next read or write then tells
/// which). Returns 0, or the suite error number when it cannot wait.
int wait_until_ready(int fd, short events) {
    for (;;) {
        pollfd ready{fd, events, 0};
        int count = ::poll(&ready, 1, -1);
        if (count < 0) {
            if (errno == EINTR) continue;
            return suite_error_number(errno);
        }
        if ((ready.revents & POLLNVAL) != 0) return error::invalid_handle;
        return 0;
    }
}

bool would_block(int host_error) {
    return host_error == EAGAIN || host_error == EWOULDBLOCK;
}

}  // namespace

ReadResult read_some(int fd, void* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return {static_cast<std::size_t>(got), 0};
        if (errno == EINTR) continue;
        if (would_block(errno)) {
            if (int error = wait_until_ready(fd, POLLIN); error != 0) return {0, error};
            continue;
        }
        return {0, suite_error_number(errno)};
    }
}

WriteResult write_counted(int fd, const void* buffer, std::size_t size) {
    const char* next = static_cast<const char*>(buffer);
    std::size_t written = 0;
    while (written < size) {
        ssize_t put = ::write(fd, next + written, size - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (would_block(errno)) {
                if (int error = wait_until_ready(fd, POLLOUT); error != 0) return {written, error};
                continue;
            }
            return {written, suite_error_number(errno)};
        }
        written += static_cast<std::size_t>(put);
    }
    return {written, 0};
}

bool is_terminal(int fd) {
    return ::isatty(fd) == 1;
}

namespace {

bool names_utf8(std::string_view locale) {
    // The charset is the part after the dot, up to an optional @modifier.
    auto dot = locale.find('.');
    if (dot == std::string_view::npos) return false;
    auto charset = locale.substr(dot + 1);
    charset = charset.substr(0, charset.find('@'));
    std::string_view letters_only;
    char folded[8];
    std::size_t n = 0;
    for (char c : charset) {
        if (c == '-' || c == '_') continue;
        if (n == sizeof folded) return false;
        folded[n++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    letters_only = std::string_view(folded, n);
    return letters_only == "utf8";
}

}  // namespace

bool locale_is_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return names_utf8(value);
    }
    return false;
}

int open_controlling_terminal() {
    return ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
}

void discard_typed_input(int terminal_fd) {
    ::tcflush(terminal_fd, TCIFLUSH);
}

void report_write_failures_as_errors() {
    report_file_size_limit_as_error();
    std::signal(SIGPIPE, SIG_IGN);
}

void report_file_size_limit_as_error() {
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

FileInfo info_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), S_ISREG(st.st_mode), S_ISDIR(st.st_mode)};
}

/// ENOENT says nothing of where the path broke off: a missing file in an
/// existing directory is "file not found", a missing directory is "path not
/// found".
int missing_path_error(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st;
    if (::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return error::file_not_found;
    return error::path_not_found;
}

OpenResult open_path(const std::string& path, int flags, bool device) {
    for (;;) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) return {fd, 0};
        if (errno == EINTR) continue;
        if (errno == ENOENT) {
            return {-1, device ? error::drive_not_ready : missing_path_error(path)};
        }
        return {-1, suite_error_number(errno)};
    }
}

}  // namespace

OpenResult open_for_reading(const std::string& path, bool without_waiting) {
    OpenResult opened = open_path(path, O_RDONLY | (without_waiting ? O_NONBLOCK : 0), false);
    if (opened.fd >= 0 && without_waiting) {
        // Reads after a quick look wait as usual.
        int flags = ::fcntl(opened.fd, F_GETFL);
        if (flags >= 0) ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return opened;
}

OpenResult open_for_writing(const std::string& path, bool create) {
    return open_path(path, O_WRONLY | (create ? O_CREAT : 0), !create);
}

std::optional<FileInfo> describe(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return info_of(st);
}

std::optional<FileInfo> describe(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return info_of(st);
}

int truncate_to_empty(int fd) {
    while (::ftruncate(fd, 0) != 0) {
        if (errno != EINTR) return suite_error_number(errno);
    }
    return 0;
}

int close_file(int fd) {
    // After EINTR the descriptor is gone on Linux; closing again could hit
    // another one.
    if (::close(fd) != 0 && errno != EINTR) return suite_error_number(errno);
    return 0;
}

void discard_written_file(const std::string& path, int fd) {
    std::optional<FileInfo> open_file = describe(fd);
    if (!open_file || !open_file->regular) return;
    // Emptied first: no other name of the file (a hard link) keeps the
    // rows, and a full disk gets its space back.
    truncate_to_empty(fd);
    // The name that received the rows: the path itself, or where its
    // symbolic links lead.
    std::string target = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    // Checked right before the removal, so that a file put in its place
    // since the open is never removed.
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (!info_of(st).same_file_as(*open_file)) return;
    ::unlink(target.c_str());
}

std::optional<std::string> current_directory() {
    // A longer path cannot be opened as a whole: names relative to such a
    // directory are refused rather than resolved somewhere else.
    std::vector<char> buffer(PATH_MAX);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::nullopt;
    // Outside the process's root the kernel names the directory
    // "(unreachable)/...": no absolute path.
    if (buffer[0] != '/') return std::nullopt;
    return std::string(buffer.data());
}

LocalTime local_time_now() {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm local{};
    time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
            local.tm_hour,        local.tm_min,     local.tm_sec,  static_cast<int>(now.tv_usec)};
}

}  // namespace nordtext::host
