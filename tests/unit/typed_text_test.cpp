// Text typed on a terminal, block by block: line ends and UTF-8.

#include "support/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nordtext {
namespace {

std::string ended(TypedLineEnds& ends, std::string block) {
    ends.end_rows(reinterpret_cast<unsigned char*>(block.data()), block.size());
    return block;
}

TEST(TypedLineEnds, LoneLineFeedsEndRowsAndTheLfOfACrLfStays) {
    TypedLineEnds ends;
    EXPECT_EQ("a\rb\r\n\r\rc\r", ended(ends, "a\nb\r\n\n\nc\r"));
    // The CR that ended the last block owns an LF at the start of this one.
    EXPECT_EQ("\nd\r", ended(ends, "\nd\n"));
    EXPECT_EQ("\r", ended(ends, "\n"));
}

/// Runs `blocks` through one decoder as a reader would: each block read
/// behind what the last one held back; the last block is the end.
std::string decoded(const std::vector<std::string>& blocks) {
    Utf8Decoder decoder;
    std::string out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        unsigned char buffer[64];
        std::size_t size = decoder.put_back(buffer);
        for (char c : blocks[i]) buffer[size++] = static_cast<unsigned char>(c);
        size = decoder.decode(buffer, size, blocks[i].empty());
        out.append(reinterpret_cast<const char*>(buffer), size);
    }
    return out;
}

TEST(Utf8Decoder, CharactersCutBetweenBlocksComeOutWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"whole characters", {"x\xC3\xA4\xE2\x95\x9D", ""}, "x\x84\xBC"},
        {"a two-byte character cut", {"x\xC3", "\xA4y", ""}, "x\x84y"},
        {"a three-byte character cut twice", {"\xE2", "\x95", "\x9D", ""}, "\xBC"},
        {"no code page 437 form", {"\xF0\x9F", "\x98\x80", ""}, "?"},
        {"a cut character at the very end stays as it came", {"a\xE2\x95", ""}, "a\xE2\x95"},
        {"a stray continuation byte stays", {"\xA4", ""}, "\xA4"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, decoded(c.blocks)) << c.name;
}

}  // namespace
}  // namespace nordtext
