#include "support/host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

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

ReadResult read_some(int fd, void* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return {static_cast<std::size_t>(got), 0};
        if (errno != EINTR) return {0, suite_error_number(errno)};
    }
}

int write_all(int fd, const void* buffer, std::size_t size) {
    const char* next = static_cast<const char*>(buffer);
    while (size > 0) {
        ssize_t put = ::write(fd, next, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return suite_error_number(errno);
        }
        next += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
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

}  // namespace nordtext::host
