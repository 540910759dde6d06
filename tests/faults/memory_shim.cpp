// A lack of memory for the end-to-end tests, loaded into a program with
// LD_PRELOAD. malloc(3) finds no memory
// - for every block of at least NORDTEXT_FAULT_MALLOC_FROM bytes, as under
//   a tight address-space limit, or
// - for the NORDTEXT_FAULT_MALLOC_NTH-th call alone (counted from 1, from
//   the process's start), so that a test can fail each allocation of a run
//   in turn.
// operator new then calls the new-handler, or throws std::bad_alloc. Other
// blocks come from the C library as usual. With NORDTEXT_FAULT_MALLOC_COUNT_TO
// naming a file, the number of calls is written there when the process
// exits normally. Not for the sanitizers' builds, whose allocator must see
// every block.

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

long setting(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atol(text) : -1L;
}

long refused_from() {
    static const long from = setting("NORDTEXT_FAULT_MALLOC_FROM");
    return from;
}

long refused_call() {
    static const long nth = setting("NORDTEXT_FAULT_MALLOC_NTH");
    return nth;
}

// Not atomic: the programs allocate on one thread.
long calls = 0;

}  // namespace

extern "C" {

// The C library's own allocator, behind its malloc.
void* __libc_malloc(std::size_t size);

void* malloc(std::size_t size) {
    ++calls;
    if ((refused_from() >= 0 && size >= static_cast<std::size_t>(refused_from())) ||
        calls == refused_call()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

__attribute__((destructor)) void write_call_count() {
    const char* path = std::getenv("NORDTEXT_FAULT_MALLOC_COUNT_TO");
    if (path == nullptr || *path == '\0') return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    char text[32];
    const int size = std::snprintf(text, sizeof text, "%ld\n", calls);
    if (size > 0) (void)!::write(fd, text, static_cast<std::size_t>(size));
    ::close(fd);
}

}  // extern "C"
