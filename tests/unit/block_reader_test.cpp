// Text read block by block: the end-of-file mark, and typed text turned
// into the rows a file would hold, whatever the read size.

#include "support/block_reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace nordtext {
namespace {

/// A descriptor holding `bytes`, positioned at the start.
class BytesFile {
  public:
    explicit BytesFile(const std::string& bytes) : fd_(::memfd_create("nordtext-test", 0)) {
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd_, bytes.data(), bytes.size()));
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~BytesFile() { ::close(fd_); }
    int fd() const { return fd_; }

  private:
    int fd_;
};

/// Every block the reader gives, read `size` bytes at a time.
std::vector<std::string> blocks(BlockReader& reader, std::size_t size) {
    std::vector<std::string> out;
    std::vector<unsigned char> buffer(std::max(size, BlockReader::smallest_buffer));
    for (std::size_t n = reader.read(buffer.data(), size); n > 0;
         n = reader.read(buffer.data(), size)) {
        out.emplace_back(reinterpret_cast<const char*>(buffer.data()), n);
    }
    return out;
}

TEST(BlockReader, EndsInFrontOfTheMarkAndReadsNoFurther) {
    BytesFile file(std::string("hello\x1aworld", 11));
    BlockReader reader(file.fd());
    EXPECT_EQ((std::vector<std::string>{"hell", "o"}), blocks(reader, 4));
    // Once ended it stays ended, and the block with the mark was the last
    // read.
    unsigned char buffer[BlockReader::smallest_buffer];
    EXPECT_EQ(0u, reader.read(buffer, 4));
    EXPECT_EQ(8, ::lseek(file.fd(), 0, SEEK_CUR));
}

TEST(BlockReader, TypedTextArrivesAsFileRowsWhateverTheReadSize) {
    const std::string typed =
        "\xC3\xA4 \xE2\x95\x9D\nx\r\n\n\xC3\x84\xF0\x9F\x98\x80\x1a"
        "after";
    const std::string expected = "\x84 \xBC\rx\r\n\r\x8E?";
    for (std::size_t size : {1u, 2u, 3u, 5u, 4096u}) {
        BytesFile file(typed);
        BlockReader reader(file.fd());
        reader.decode_utf8();
        reader.end_rows_at_line_feeds();
        std::string got;
        for (const std::string& block : blocks(reader, size)) got += block;
        EXPECT_EQ(expected, got) << "read size " << size;
    }
}

}  // namespace
}  // namespace nordtext
