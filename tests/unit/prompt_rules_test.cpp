// The yes/no question: its suffix and the answers it takes.

#include "support/prompt_rules.h"

#include <gtest/gtest.h>

#include <optional>

namespace nordtext {
namespace {

// A capital marks the default: y or Y gives "(n,Y)", n or N gives "(N,y)", and any other byte,
// byte 0 included, leaves both letters small.
TEST(YesNo, SuffixMarksTheDefault) {
    EXPECT_EQ(" (n,Y)? ", yes_no_suffix('y'));
    EXPECT_EQ(" (n,Y)? ", yes_no_suffix('Y'));
    EXPECT_EQ(" (N,y)? ", yes_no_suffix('n'));
    EXPECT_EQ(" (N,y)? ", yes_no_suffix('N'));
    for (char other : {'x', ' ', '\0', '?'}) EXPECT_EQ(" (n,y)? ", yes_no_suffix(other));
}

// An answer is y or n alone, in either case, whatever the default. An empty line takes the default
// only when that default is y or n. Anything else, including spaces around a letter and whole
// words, gives nullopt.
TEST(YesNo, OnlyASingleLetterOrEnterWithADefaultAnswers) {
    struct Case {
        const char* line;
        char default_letter;
        std::optional<bool> answer;
    } cases[] = {
        {"y", 'N', true},          {"Y", 'N', true},
        {"n", 'Y', false},         {"N", 'y', false},
        {"y", 'x', true},          {"n", 'x', false},
        {"", 'Y', true},           {"", 'y', true},
        {"", 'N', false},          {"", 'n', false},
        {"", 'x', std::nullopt},   {"", ' ', std::nullopt},
        {"", '\0', std::nullopt},  {"yes", 'N', std::nullopt},
        {"no", 'Y', std::nullopt}, {" y", 'N', std::nullopt},
        {"y ", 'N', std::nullopt}, {"yy", 'N', std::nullopt},
        {"x", 'Y', std::nullopt},  {" ", 'Y', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, parse_yes_no(c.line, c.default_letter))
            << "\"" << c.line << "\" default " << c.default_letter;
    }
}

}  // namespace
}  // namespace nordtext
