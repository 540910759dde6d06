/*
 * Rules for yes/no questions: the suffix that marks the default answer, and how one input line
 * maps to yes, no or no answer.
 */
#include "support/prompt_rules.h"

namespace nordtext {
namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

std::string_view yes_no_suffix(char default_letter) {
    switch (upper(default_letter)) {
        case 'Y':
            return " (n,Y)? ";
        case 'N':
            return " (N,y)? ";
        default:
            return " (n,y)? ";
    }
}

std::optional<bool> parse_yes_no(std::string_view line, char default_letter) {
    // An empty line takes the default letter, which then must itself be y or n to give an answer.
    const char answer = upper(line.empty() ? default_letter : line.front());
    if (line.size() > 1) return std::nullopt;
    if (answer == 'Y') return true;
    if (answer == 'N') return false;
    return std::nullopt;
}

}  // namespace nordtext
