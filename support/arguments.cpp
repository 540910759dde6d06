#include "support/arguments.h"

namespace nordtext {

std::vector<std::string> command_words(int argc, const char* const* argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && argv[i][0] != '\0') words.emplace_back(argv[i]);
    }
    return words;
}

}  // namespace nordtext
