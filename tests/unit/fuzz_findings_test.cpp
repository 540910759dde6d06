// Cases that the fuzz targets (fuzz/) found, each where a routine and its
// plain model gave different results; kept here so that they stay fixed.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/streams.h"

namespace nordtext {
namespace {

std::string_view as_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A look at the plain rows ahead with a smaller row limit than the look
// before it took the rows that the earlier look had found plain, however
// long: a row of 10 bytes came back as plain within 4.
TEST(FuzzFindings, PeekPlainRowsHoldsEachLookToItsOwnLimit) {
    const std::string text = "a\r\nlonger row\r\nx\r\n";
    const int fd = memfd_create("nordtext-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fd, text.data(), text.size()));
    ::lseek(fd, 0, SEEK_SET);
    InStream in(fd, 4096);

    EXPECT_EQ(text, as_text(in.peek_plain_rows(248)));
    EXPECT_EQ(1u, in.consume_rows(3));
    EXPECT_TRUE(in.peek_plain_rows(4).empty());
    EXPECT_EQ("longer row\r\nx\r\n", as_text(in.peek_plain_rows(10)));
    EXPECT_EQ("longer row", in.next_row());
    EXPECT_EQ("x\r\n", as_text(in.peek_plain_rows(1)));
    ::close(fd);
}

}  // namespace
}  // namespace nordtext
