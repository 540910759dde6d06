// A lack of memory for the end-to-end tests, loaded into a program with
// LD_PRELOAD: malloc(3) of at least NORDTEXT_FAULT_MALLOC_FROM bytes finds
// no memory, as under a tight address-space limit (operator new then calls
// the new-handler, or throws std::bad_alloc). Smaller blocks come from the
// C library as usual. Not for the sanitizers' builds, whose allocator must
// see every block.

#include <errno.h>

#include <cstddef>
#include <cstdlib>

namespace {

long refused_from() {
    static const long from = [] {
        const char* text = std::getenv("NORDTEXT_FAULT_MALLOC_FROM");
        return text != nullptr && *text != '\0' ? std::atol(text) : -1L;
    }();
    return from;
}

}  // namespace

extern "C" {

// The C library's own allocator, behind its malloc.
void* __libc_malloc(std::size_t size);

void* malloc(std::size_t size) {
    if (refused_from() >= 0 && size >= static_cast<std::size_t>(refused_from())) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

}  // extern "C"
