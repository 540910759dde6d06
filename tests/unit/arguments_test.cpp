// The words of the command line.

#include "support/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nordtext {
namespace {

TEST(CommandWords, DropsEmptyArgumentsAndKeepsBlanks) {
    const char* argv[] = {"prog", "", "a b", "", "?", nullptr};
    EXPECT_EQ((std::vector<std::string>{"a b", "?"}), command_words(5, argv));
}

}  // namespace
}  // namespace nordtext
