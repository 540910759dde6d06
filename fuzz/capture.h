#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace nordtext::fuzz {

/// A memory file that collects what an output stream writes.
class Capture {
  public:
    Capture() : fd_(memfd_create("nordtext-fuzz", MFD_CLOEXEC)) {
        if (fd_ < 0) std::abort();
    }
    /// Empties the file; its descriptor, at the start.
    int fd() {
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) std::abort();
        return fd_;
    }
    std::string contents() const {
        std::string out;
        char buffer[4096];
        for (off_t at = 0;;) {
            ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
            if (n <= 0) return out;
            out.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

  private:
    int fd_;
};

}  // namespace nordtext::fuzz
