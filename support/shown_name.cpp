/*
 * Builds the console form of a name byte by byte into a string reserved at the name's length,
 * since most bytes pass unchanged.
 */
#include "support/shown_name.h"

namespace nordtext {

std::string shown_name(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            shown += '^';
            // Example: a tab (9) becomes '^' followed by 73, 'I'.
            shown += static_cast<char>(byte + 64);
        } else if (byte == 127) {
            shown += "^?";
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace nordtext
