#pragma once

// A file in memory for the unit tests of the streams: what a routine reads
// from a descriptor, or what it wrote to one.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace nordtext::test {

/// A file descriptor holding `bytes`, positioned at the start.
struct MemoryFile {
    explicit MemoryFile(const std::string& bytes) : fd(memfd_create("nordtext-test", 0)) {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd, bytes.data(), bytes.size()));
        ::lseek(fd, 0, SEEK_SET);
    }
    ~MemoryFile() { ::close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    /// Everything the file holds, read from its start.
    std::string contents() const {
        std::string out;
        ::lseek(fd, 0, SEEK_SET);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    int fd;
};

}  // namespace nordtext::test
