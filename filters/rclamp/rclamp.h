#pragma once

// RCLAMP's arguments (the margin, the pad code and the switches) and its
// rule: a row cut to the right margin, padded out to it or wrapped at it;
// one row at a time, or a stretch of plain rows at once.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/streams.h"

namespace nordtext {

/// What RCLAMP does to each row.
struct ClampSettings {
    /// 1..248.
    int right_margin = 0;
    unsigned char pad_character = ' ';
    bool pad_rows = false;
    bool wrap_rows = false;
};

/// Reads the margin and the pad code from the words that are not switches
/// (the first is the margin, the second the pad code, the rest ignored).
/// On an error it writes its message and returns false.
bool parse_margin_and_pad(OutStream& out, const std::vector<std::string>& words,
                          ClampSettings& settings);

/// Reads the switches "/p" and "/w" in either letter case. On any other
/// word that begins with "/" it writes an empty line and "Invalid parameter "
/// with the word, and returns false.
bool parse_switches(OutStream& out, const std::vector<std::string>& words, ClampSettings& settings);

/// A row fitted to the margin: `kept` followed by `pad` pad characters.
struct FittedRow {
    std::string_view kept;
    std::size_t pad;
};

/// Cuts a row longer than the margin to the margin (unless wrapping), and
/// pads a shorter one out to the margin (when padding).
inline FittedRow fit_row_to_margin(std::string_view row, const ClampSettings& settings) {
    const auto margin = static_cast<std::size_t>(settings.right_margin);
    if (row.size() >= margin) return {settings.wrap_rows ? row : row.substr(0, margin), 0};
    return {row, settings.pad_rows ? margin - row.size() : 0};
}

/// Writes one input row: fitted to the margin, and when wrapping split at
/// fixed positions into pieces of the margin's width, the last piece padded
/// when padding.
inline void write_clamped_row(std::string_view row, const ClampSettings& settings, OutStream& out) {
    FittedRow fitted = fit_row_to_margin(row, settings);
    if (settings.wrap_rows) {
        // Pieces of the margin's width at fixed positions; the last piece
        // is fitted once more, which pads it when padding.
        const auto margin = static_cast<std::size_t>(settings.right_margin);
        while (fitted.kept.size() > margin) {
            out.write_row(fitted.kept.substr(0, margin));
            fitted.kept.remove_prefix(margin);
        }
        fitted = fit_row_to_margin(fitted.kept, settings);
    }
    if (fitted.pad == 0) return out.write_row(fitted.kept);
    out.write_text(fitted.kept);
    out.write_repeated(fitted.pad, settings.pad_character);
    out.end_line();
}

/// Takes the plain rows ahead of the cursor and writes them as
/// write_clamped_row() does, the rows that keep their bytes (within the
/// margin) going out together; returns the length of the rows taken. Not
/// when padding, which changes every short row.
std::size_t clamp_plain_rows(PlainRowCursor& rows, const ClampSettings& settings, OutStream& out);

}  // namespace nordtext
