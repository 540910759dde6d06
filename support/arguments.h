#pragma once

#include <string>
#include <vector>

namespace nordtext {

/// The words of the command line: every non-empty argument after the
/// program name, exactly as the shell handed it over. Empty arguments are
/// dropped, since a word of the command line is never empty.
std::vector<std::string> command_words(int argc, const char* const* argv);

/// What a host user's first word asks for: "--help" or "--version" as the
/// only word of the command line. Beside other words they mean nothing
/// special.
enum class HostRequest { none, help, version };
HostRequest host_request(const std::vector<std::string>& words);

}  // namespace nordtext
