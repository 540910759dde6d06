#pragma once

#include <optional>
#include <string_view>

namespace nordtext {

/// The text shown after a yes/no question, blanks included; the capital
/// marks the answer that Enter alone gives: " (n,Y)? " for a default letter
/// y or Y, " (N,y)? " for n or N, " (n,y)? " (no default) for anything else.
std::string_view yes_no_suffix(char default_letter);

/// The answer an input line gives to a yes/no question: true for a line of
/// the one letter y or Y, false for n or N. An empty line stands for the
/// default letter. Anything else ("yes", " y", "yy", or an empty line
/// without a y/n default) is no answer.
std::optional<bool> parse_yes_no(std::string_view line, char default_letter);

}  // namespace nordtext
