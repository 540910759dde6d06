// Case folding of command words.

#include "support/text.h"

#include <gtest/gtest.h>

namespace nordtext {
namespace {

TEST(CaseFolding, ChangesAsciiLettersOnly) {
    EXPECT_EQ("/T ABC\x84\x94", to_upper("/t aBc\x84\x94"));
    EXPECT_EQ("/t abc\x8e", to_lower("/T AbC\x8e"));
}

}  // namespace
}  // namespace nordtext
