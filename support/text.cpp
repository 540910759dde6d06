/*
 * Changes case in a copy, shifting only ASCII letters by 32, the distance between 'a' (97) and 'A'
 * (65).
 */
#include "support/text.h"

namespace nordtext {

std::string to_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

std::string to_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

}  // namespace nordtext
