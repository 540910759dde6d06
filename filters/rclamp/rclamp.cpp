#include "filters/rclamp/rclamp.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "support/number.h"
#include "support/text.h"

namespace nordtext {
namespace {

constexpr int lowest_margin = 1;
constexpr int highest_margin = 248;

bool is_switch(const std::string& word) {
    return !word.empty() && word[0] == '/';
}

}  // namespace

bool parse_margin_and_pad(OutStream& out, const std::vector<std::string>& words,
                          ClampSettings& settings) {
    std::string_view margin_text;
    std::string_view pad_text = "32";
    int numbers_seen = 0;
    for (const std::string& word : words) {
        if (is_switch(word)) continue;
        if (numbers_seen == 0) margin_text = word;
        if (numbers_seen == 1) pad_text = word;
        ++numbers_seen;
    }
    if (margin_text.empty()) {
        out.write_line("NO MARGIN DEFINED");
        return false;
    }
    // The ranges apply to the whole number, not to its low 16 bits.
    NumberValue margin = parse_value(out, margin_text);
    if (!margin.ok) return false;
    if (margin.full_value < lowest_margin || margin.full_value > highest_margin) {
        out.write_line("MARGIN OUT OF RANGE");
        return false;
    }
    NumberValue pad = parse_value(out, pad_text);
    if (!pad.ok) return false;
    if (pad.full_value < 0 || pad.full_value > 255) {
        out.write_line("PAD CHARACTER OUT OF RANGE");
        return false;
    }
    settings.right_margin = margin.full_value;
    settings.pad_character = static_cast<unsigned char>(pad.full_value);
    return true;
}

bool parse_switches(OutStream& out, const std::vector<std::string>& words,
                    ClampSettings& settings) {
    for (const std::string& word : words) {
        if (!is_switch(word)) continue;
        std::string folded = to_lower(word);
        if (folded == "/p") {
            settings.pad_rows = true;
        } else if (folded == "/w") {
            settings.wrap_rows = true;
        } else {
            out.end_line();
            out.write_line("Invalid parameter " + word);
            return false;
        }
    }
    return true;
}

std::size_t clamp_plain_rows(std::span<const unsigned char> rows, const ClampSettings& settings,
                             OutStream& out) {
    const auto margin = static_cast<std::size_t>(settings.right_margin);
    const unsigned char* row = rows.data();
    const unsigned char* const end = row + rows.size();
    const unsigned char* unchanged = row;  // rows from here on go out as they are
    while (row < end) {
        // Plain rows hold no CR but the one of their line end.
        const auto* cr = static_cast<const unsigned char*>(std::memchr(row, '\r', end - row));
        const auto length = static_cast<std::size_t>(cr - row);
        if (length > margin) {
            out.write(unchanged, static_cast<std::size_t>(row - unchanged));
            write_clamped_row(std::string_view(reinterpret_cast<const char*>(row), length),
                              settings, out);
            unchanged = cr + 2;
        }
        row = cr + 2;
    }
    out.write(unchanged, static_cast<std::size_t>(end - unchanged));
    return rows.size();
}

}  // namespace nordtext
