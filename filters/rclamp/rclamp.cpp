/*
 * Reads RCLAMP's words into ClampSettings and clamps stretches of plain rows. A word is a switch
 * when it starts with '/', and each parser walks every word, so numbers and switches may come in
 * any order. clamp_plain_rows writes rows within the margin together as one run, and cuts or wraps
 * only the longer rows, placing them straight in the output buffer when it has room.
 */
#include "filters/rclamp/rclamp.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "support/number.h"
#include "support/text.h"

namespace nordtext {
namespace {

// Both bounds are inclusive and are checked against the whole parsed number.
constexpr int lowest_margin = 1;
constexpr int highest_margin = 248;

bool is_switch(const std::string& word) {
    return !word.empty() && word[0] == '/';
}

}  // namespace

bool parse_margin_and_pad(OutStream& out, const std::vector<std::string>& words,
                          ClampSettings& settings) {
    std::string_view margin_text;
    // With no second number, the pad code stays 32, the blank.
    std::string_view pad_text = "32";
    int numbers_seen = 0;
    for (const std::string& word : words) {
        if (is_switch(word)) continue;
        // Only the first two non-switch words are kept; any later ones are counted but never read.
        if (numbers_seen == 0) margin_text = word;
        if (numbers_seen == 1) pad_text = word;
        ++numbers_seen;
    }
    // The margin text stays empty when every word is a switch or there are no words.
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
        // Matched after lowering, so /P and /W are accepted too; a repeated switch only sets its
        // flag again.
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

std::size_t clamp_plain_rows(PlainRowCursor& rows, const ClampSettings& settings, OutStream& out) {
    const auto margin = static_cast<std::size_t>(settings.right_margin);
    const unsigned char* unchanged = rows.taken().data();  // rows from here on go out as they are
    unsigned char* row;
    std::size_t length;
    while (rows.next(row, length)) {
        if (length > margin) {
            out.write(unchanged, static_cast<std::size_t>(row - unchanged));
            // The unchanged run restarts after this row's CR LF; the row itself goes out cut or
            // wrapped below.
            unchanged = row + length + 2;
            // Cut, or wrapped into pieces of the margin's width: placed
            // straight into the output buffer when it has room to spare.
            const std::size_t kept = settings.wrap_rows ? length : margin;
            // Example: margin 10, wrapping, length 25 gives pieces 3 and size 25 + 6 = 31; without
            // wrapping, kept is 10, one piece, size 12.
            const std::size_t pieces = (kept + margin - 1) / margin;
            const std::size_t size = kept + 2 * pieces;
            // UTF-8 output, or a buffer without that much room, takes the row through
            // write_clamped_row instead.
            if (!out.shows_as_utf8() && out.room() > size + copy_step) {
                unsigned char* to = out.free_space();
                for (std::size_t at = 0; at < kept; at += margin) {
                    const std::size_t piece = std::min(margin, kept - at);
                    copy_in_steps(to, row + at, piece);
                    to[piece] = '\r';
                    to[piece + 1] = '\n';
                    to += piece + 2;
                }
                out.placed(size);
                continue;
            }
            write_clamped_row(std::string_view(reinterpret_cast<const char*>(row), length),
                              settings, out);
        }
    }
    // The last unchanged run reaches the end of all the rows taken, their CR LFs included.
    const std::span<unsigned char> taken = rows.taken();
    out.write(unchanged, static_cast<std::size_t>(taken.data() + taken.size() - unchanged));
    return taken.size();
}

}  // namespace nordtext
