// A fault injector for the end-to-end tests, loaded into a program with
// LD_PRELOAD: it makes chosen read(2), write(2) or close(2) calls on one
// descriptor fail with a chosen errno, as a failing disk, a full quota or a
// lost network file system would. Set in the environment:
//
//   NORDTEXT_FAULT_CALL   read, write or close
//   NORDTEXT_FAULT_FD     the descriptor: a number, or an absolute path, for
//                         every descriptor open on that file (matched by
//                         device and inode when the call is made)
//   NORDTEXT_FAULT_NTH    the first call that fails, counting from 1 the
//                         calls of that kind on that descriptor (default 1)
//   NORDTEXT_FAULT_TIMES  how many calls fail from there on (default 1;
//                         0: every later call)
//   NORDTEXT_FAULT_ERRNO  the error: EIO, ENOSPC, EDQUOT, EFBIG, EAGAIN,
//                         EINTR, EPIPE, or a number
//   NORDTEXT_FAULT_AT_BYTE  for writes, instead of counting calls: the file
//                         fails at this offset, as a disk does. A write
//                         that reaches past it writes the bytes in front of
//                         it and stops short; a write from it on fails.
//
// A failed close still releases the descriptor, as Linux does. Without
// NORDTEXT_FAULT_CALL the shim changes nothing.

#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

enum class Call { none, read, write, close };

struct Plan {
    Call call = Call::none;
    int fd = -1;  // when no path is given
    const char* path = nullptr;
    long nth = 1;
    long times = 1;
    int error = EIO;
    long at_byte = -1;  // writes fail from this file offset on
    long seen = 0;      // matching calls so far
    bool loaded = false;
};

Plan plan;

int error_named(const char* text) {
    struct Named {
        const char* name;
        int value;
    };
    static const Named names[] = {{"EIO", EIO},     {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
                                  {"EFBIG", EFBIG}, {"EAGAIN", EAGAIN}, {"EINTR", EINTR},
                                  {"EPIPE", EPIPE}, {"EBADF", EBADF},   {"EACCES", EACCES},
                                  {"EROFS", EROFS}, {"ENXIO", ENXIO}};
    for (const Named& n : names) {
        if (std::strcmp(n.name, text) == 0) return n.value;
    }
    return std::atoi(text);
}

long number_or(const char* text, long fallback) {
    return text != nullptr && *text != '\0' ? std::atol(text) : fallback;
}

Plan& loaded_plan() {
    if (plan.loaded) return plan;
    plan.loaded = true;
    const char* call = std::getenv("NORDTEXT_FAULT_CALL");
    const char* fd = std::getenv("NORDTEXT_FAULT_FD");
    if (call == nullptr || fd == nullptr) return plan;
    if (std::strcmp(call, "read") == 0) plan.call = Call::read;
    if (std::strcmp(call, "write") == 0) plan.call = Call::write;
    if (std::strcmp(call, "close") == 0) plan.call = Call::close;
    if (fd[0] == '/') {
        plan.path = fd;
    } else {
        plan.fd = std::atoi(fd);
    }
    plan.nth = number_or(std::getenv("NORDTEXT_FAULT_NTH"), 1);
    plan.times = number_or(std::getenv("NORDTEXT_FAULT_TIMES"), 1);
    if (const char* error = std::getenv("NORDTEXT_FAULT_ERRNO")) plan.error = error_named(error);
    plan.at_byte = number_or(std::getenv("NORDTEXT_FAULT_AT_BYTE"), -1);
    return plan;
}

bool names_planned_file(int fd, const char* path) {
    struct stat open_file;
    struct stat named;
    return ::fstat(fd, &open_file) == 0 && ::stat(path, &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool is_planned(Call call, int fd) {
    Plan& p = loaded_plan();
    if (p.call != call) return false;
    return p.path != nullptr ? names_planned_file(fd, p.path) : fd == p.fd;
}

/// Counts a call of `call` on `fd`; true when it is to fail.
bool should_fail(Call call, int fd) {
    Plan& p = loaded_plan();
    if (!is_planned(call, fd) || p.at_byte >= 0) return false;
    const long index = ++p.seen;
    return index >= p.nth && (p.times == 0 || index < p.nth + p.times);
}

template <class Fn>
Fn next_definition(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
    static auto real = next_definition<ssize_t (*)(int, void*, size_t)>("read");
    if (should_fail(Call::read, fd)) {
        errno = plan.error;
        return -1;
    }
    return real(fd, buffer, size);
}

ssize_t __read_chk(int fd, void* buffer, size_t size, size_t) {
    return read(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    static auto real = next_definition<ssize_t (*)(int, const void*, size_t)>("write");
    if (loaded_plan().at_byte >= 0 && is_planned(Call::write, fd)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= 0 && at + static_cast<off_t>(size) > plan.at_byte) {
            if (at < plan.at_byte) return real(fd, buffer, static_cast<size_t>(plan.at_byte - at));
            errno = plan.error;
            return -1;
        }
    }
    if (should_fail(Call::write, fd)) {
        errno = plan.error;
        return -1;
    }
    return real(fd, buffer, size);
}

int close(int fd) {
    static auto real = next_definition<int (*)(int)>("close");
    // Matched before the descriptor is gone.
    const bool fail = should_fail(Call::close, fd);
    const int result = real(fd);
    if (fail && result == 0) {
        errno = plan.error;
        return -1;
    }
    return result;
}

}  // extern "C"
