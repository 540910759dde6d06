#pragma once

#include <string>
#include <vector>

namespace nordtext {

/// The words of the command line: every non-empty argument after the
/// program name, exactly as the shell handed it over. Empty arguments are
/// dropped, since a word of the command line is never empty.
std::vector<std::string> command_words(int argc, const char* const* argv);

}  // namespace nordtext
