/*
 * Turns the raw arguments into the non-empty words after the program name, and spots a lone help
 * or version request among them.
 */
#include "support/arguments.h"

namespace nordtext {

std::vector<std::string> command_words(int argc, const char* const* argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && argv[i][0] != '\0') words.emplace_back(argv[i]);
    }
    return words;
}

HostRequest host_request(const std::vector<std::string>& words) {
    // Zero words or several mean no request.
    if (words.size() != 1) return HostRequest::none;
    if (words[0] == "--help") return HostRequest::help;
    if (words[0] == "--version") return HostRequest::version;
    return HostRequest::none;
}

}  // namespace nordtext
