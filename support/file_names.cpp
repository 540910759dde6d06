/*
 * Checks typed file names against short-name rules, recognises reserved device names, and turns
 * names into absolute paths by text alone. check_file_name tests the rules in a fixed order and
 * reports only the first one broken; its character test reads a 256-bit set built at compile time
 * from name_characters. normalise_name and directory_part split on separators and never consult
 * the file system.
 */
#include "support/file_names.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nordtext {
namespace {

constexpr std::string_view name_characters =
    "!#$%&'-./0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz{}~";

// One bit per byte value: set for the bytes a file name may hold.
constexpr std::array<std::uint64_t, 4> build_name_set() {
    std::array<std::uint64_t, 4> set{};
    for (char c : name_characters) {
        const auto code = static_cast<unsigned char>(c);
        set[code / 64] |= std::uint64_t{1} << (code % 64);
    }
    return set;
}

constexpr std::array<std::uint64_t, 4> name_set = build_name_set();

bool is_name_character(char c) {
    const auto code = static_cast<unsigned char>(c);
    return (name_set[code / 64] >> (code % 64)) & 1;
}

constexpr std::array<std::string_view, 11> device_names = {
    "CON", "PRN", "NUL", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "AUX"};

// Only `text` is folded, so `capitals` must already be upper case; the length test makes "CON1"
// fail against "CON".
bool equals_folded(std::string_view text, std::string_view capitals) {
    if (text.size() != capitals.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != capitals[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> check_file_name(std::string_view name) {
    // Offsets below are 0-based; the final name starts at `final_start`.
    const std::size_t separator = name.find_last_of("/:");
    const std::size_t final_start = separator == std::string_view::npos ? 0 : separator + 1;
    // An empty name lands here too (final_start 0 equals size 0), which keeps name.back() below
    // from reading an empty view.
    if (final_start == name.size()) return "NO FILENAME";

    for (char c : name) {
        if (!is_name_character(c)) {
            std::string message = "CHARACTER ";
            message += c;
            message += " NOT ALLOWED IN FILENAME ";
            message += name;
            return message;
        }
    }

    const std::size_t dot = name.rfind('.');
    // A dot in front of final_start belongs to a directory: "a.b/file" has no extension.
    const bool has_dot = dot != std::string_view::npos && dot >= final_start;
    // Counts the bytes after the dot: "x.text" gives 6 - 1 - 1 = 4, too long.
    if (has_dot && name.size() - dot - 1 > 3) return "EXTENSION MUST NOT EXCEED THREE CHARACTERS";

    // "ab.c.txt" has its last dot at 4, so its base "ab.c" is 4 long.
    const std::size_t base_length = (has_dot ? dot : name.size()) - final_start;
    if (base_length > 8) return "FILENAME " + std::string(name) + " TOO LONG";

    if (name.back() == '.') return "FILENAME " + std::string(name) + " ILLEGAL";
    return std::nullopt;
}

bool is_device_name(std::string_view name) {
    for (std::string_view device : device_names) {
        if (equals_folded(name, device)) return true;
    }
    return false;
}

std::string normalise_name(std::string_view name, std::string_view current_directory) {
    std::string path;
    if (name.empty() || name.front() != '/') {
        path = current_directory;
        path += '/';
    }
    path += name;

    std::vector<std::string_view> parts;
    const std::string_view text = path;
    std::size_t start = 0;
    // The <= also handles the part after the last slash; start becomes size + 1 to end the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        // "/a/../../b" gives "a" and then two pops, the second on an empty list, leaving "/b".
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }

    if (parts.empty()) return "/";
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result;
}

std::string_view directory_part(std::string_view name) {
    const std::size_t separator = name.find_last_of("/:");
    // "C:x" gives "C:" and "dir/sub/f" gives "dir/sub/".
    return separator == std::string_view::npos ? std::string_view{} : name.substr(0, separator + 1);
}

}  // namespace nordtext
