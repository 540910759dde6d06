#pragma once

// Reference models: each routine that the suite makes fast (vector loops,
// bit indexes, views into buffers, single-pass rewrites) written once more
// the plain way, mostly a byte at a time, straight from the rule it follows
// and never from the routine's code. The models are slow and obvious on
// purpose; the fuzz targets run both forms on the same input and stop at
// the first difference.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nordtext::model {

// ---- Text input -----------------------------------------------------------

/// Text input read the plain way: the text is everything in front of the
/// first byte 26, and rows are cut out of it one byte at a time.
class RowReader {
  public:
    explicit RowReader(std::string_view input);

    /// A row cut at 255 bytes leaves the rest of its line unread.
    void leave_rest_of_cut_rows() { leave_rest_ = true; }

    /// Text typed at a terminal: every LF that does not follow a CR ends a
    /// row as a CR does. Before the first read.
    void end_rows_at_line_feeds();

    bool at_end() const { return at_ == text_.size(); }

    /// Takes bytes up to the next CR or the end, at most 255 of them; then
    /// skips the rest of the line, the CR and one LF right after it.
    std::string read_row();

    /// The next `n` bytes, consumed.
    std::string take(std::size_t n);

    /// The bytes from the current place on, not consumed.
    std::string_view ahead() const { return std::string_view(text_).substr(at_); }

    /// Changes a byte not yet consumed (`offset` from the current place).
    void change_ahead(std::size_t offset, char c) { text_[at_ + offset] = c; }

  private:
    std::string text_;
    std::size_t at_ = 0;
    bool leave_rest_ = false;
};

/// The CR index of bytes that fill whole groups of 64: bit k of word w is
/// set when byte 64 * w + k is a CR.
std::vector<std::uint64_t> carriage_return_index(std::string_view bytes);

// ---- Byte loops -------------------------------------------------------------

/// NORD8: [ \ ] { | } become Ä Ö Å ä ö å.
unsigned char nord8_byte(unsigned char c);
/// NORD7: ä ö Ä Ö Å å ü Ü become { | [ \ ] } ~ ^.
unsigned char nord7_byte(unsigned char c);
/// CRDROP: every byte 13 left out.
std::string drop_carriage_returns(std::string_view bytes);
/// CRDROP /t: true when no line (ended by an LF right after a CR, its CR
/// and LF counted) is longer than 254 bytes and no non-text byte occurs.
bool passes_pc_text_check(std::string_view bytes);
/// DROPNORD: the 7-bit character for a byte.
unsigned char dropnord_byte(unsigned char c);

// ---- Rows -------------------------------------------------------------------

/// The substitution done in two passes through the placeholder byte 0:
/// each leftmost occurrence becomes one placeholder until none is left, then
/// each leftmost placeholder becomes the replacement, the row cut at 255
/// bytes. Ends only when neither text holds a byte 0 (see
/// two_pass_replace_ends()).
std::string replace_all(std::string_view search, std::string_view replacement,
                        std::string_view row);
bool two_pass_replace_ends(std::string_view search, std::string_view replacement);

/// RCLAMP: the bytes written for one input row, CR LF after each row.
std::string clamp_row(std::string_view row, int margin, unsigned char pad_character, bool pad,
                      bool wrap);

/// LSHIFT: the row with the margin, limited to -128..128, put in front of it
/// as blanks (cut at 255 bytes) or taken off its start.
std::string shift_row(std::string_view row, long long margin);

/// LIFTNORD: the character step through the letter (or control) map, then
/// the VAX and caret sequences replaced in table order.
std::string liftnord_row(std::string_view row, bool vax, bool caret, bool control);
unsigned char liftnord_byte(unsigned char c, bool control);

/// BKSWEEP's backspace replay.
std::string sweep_backspaces(std::string_view row);
/// BKSWEEP's noise filter: the character pass, then delete_all() with each
/// noise string in turn.
std::string filter_noise(std::string_view row);
/// Removes the leftmost occurrence and searches again from the start, until
/// none is left.
std::string delete_all(std::string_view pattern, std::string_view row);
bool in_clean_set(unsigned char c);

// ---- Arguments and names -------------------------------------------------------

struct Number {
    bool ok;
    std::int32_t value;          ///< the whole 32-bit value when ok
    std::size_t error_position;  ///< 1-based; 0 when ok
};
/// Reads a number argument by its rule, the way a reader of the rule would
/// check it rather than a character at a time: blanks, a sign, then a run
/// of decimal digits (the standard conversion says whether it fits 32
/// signed bits, and where it stops fitting) or "$" and a run of hexadecimal
/// digits (at most eight after the leading zeros); nothing may follow.
Number read_number(std::string_view argument);

std::optional<std::string> check_file_name(std::string_view name);
std::string normalise_name(std::string_view name, std::string_view current_directory);
std::string_view directory_part(std::string_view name);
bool is_device_name(std::string_view name);

std::optional<bool> parse_yes_no(std::string_view line, char default_letter);
std::string yes_no_suffix(char default_letter);

// ---- Clock texts -------------------------------------------------------------------

/// The span from one time of day to another (in microseconds since
/// midnight) as HH:MM:SS.hh: a day added when the later reading is below
/// the earlier, rounded to the nearest hundredth with a half going up, a
/// span that rounds to a whole day shown as 00:00:00.00.
std::string elapsed_text(std::int64_t start_microseconds, std::int64_t now_microseconds);
std::string date_text(int year, int month, int day, int weekday);
std::string time_text(int hour, int minute, int second);

}  // namespace nordtext::model
