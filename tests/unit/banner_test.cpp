// The banner above every screen.

#include "support/banner.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/streams.h"
#include "tests/harness/memory_file.h"

namespace nordtext {
namespace {

using test::MemoryFile;

TEST(Banner, StandardAndCompactVariants) {
    MemoryFile file("");
    {
        OutStream out(file.fd, 64, false);
        print_banner(out, "LIFTNORD", "1.4", "16-Aug-89");
        print_banner_compact(out, "NORD8", "", "");
        // Flushes before the stream goes out of scope, so that the file holds the text before
        // contents reads it.
        out.flush();
    }
    std::string text = file.contents();
    // The text begins with the empty line's CR LF and then the standard banner's title.
    ASSERT_EQ(0u, text.find("\r\nLIFTNORD, "));
    EXPECT_NE(std::string::npos, text.find(", (Ver. 1.4) 16-Aug-89\r\nAddress: "));
    EXPECT_NE(std::string::npos, text.find("\r\nNORD8, "));
    // The compact variant, given an empty version and an empty date, still prints the version's
    // brackets and the space before the date.
    EXPECT_NE(std::string::npos, text.find(", (Ver. ) \r\nAddress: "));
    EXPECT_EQ(0u, contact_line().find("Email: "));
    // Two title lines and two address lines, after one leading empty line.
    std::size_t lines = 0;
    // Counts each CR LF pair and steps 2 bytes past it before searching again.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(5u, lines);
}

}  // namespace
}  // namespace nordtext
