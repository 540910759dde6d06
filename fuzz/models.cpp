/*
 * Gives plain, byte-by-byte forms of the text routines that the fuzz targets compare their results
 * against with check_bytes and check_value: reading rows from input, translating single bytes
 * through tables, substituting and trimming rows, reading numbers and file names, and the clock
 * texts. Most functions are free and keep no state between calls. RowReader is the exception: it
 * holds the input cut at byte 26, a read position and the leave_rest_ choice.
 * end_rows_at_line_feeds rewrites the held text in place, so it changes only the rows read after
 * it is called.
 */
#include "fuzz/models.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace nordtext::model {

namespace {

// read_row, replace_all, shift_row and sweep_backspaces all stop a row at row_capacity (255)
// bytes.
constexpr unsigned char cr = 13;
constexpr unsigned char lf = 10;
constexpr std::size_t row_capacity = 255;

/// The first place at or after `from` where `pattern` stands in `text`,
/// compared byte by byte; npos when nowhere (and for an empty pattern).
std::size_t find_from(std::string_view text, std::string_view pattern, std::size_t from) {
    // An empty pattern would otherwise match at `from` every time, and the loops in replace_all
    // and delete_all that search again after each change would never end.
    if (pattern.empty()) return std::string_view::npos;
    // This form of the bound cannot underflow when the pattern is longer than the text. For
    // example, text "ab" with pattern "abc" fails 0 + 3 <= 2 at once and gives npos.
    for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < pattern.size(); ++k) {
            if (text[i + k] != pattern[k]) {
                same = false;
                break;
            }
        }
        if (same) return i;
    }
    return std::string_view::npos;
}

struct BytePair {
    unsigned char from;
    unsigned char to;
};

/// The byte that `c` becomes in the table, or `otherwise` when the table
/// does not list it.
template <std::size_t N>
unsigned char look_up(const BytePair (&table)[N], unsigned char c, unsigned char otherwise) {
    // This is a linear search in which the first entry that matches wins. Each table in this file
    // lists a given `from` byte only once.
    for (const BytePair& pair : table) {
        if (pair.from == c) return pair.to;
    }
    return otherwise;
}

// Only ASCII a to z are changed, whatever the locale; bytes above 127 come back as they are.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value must be from 0 to 99, and it comes out with a leading zero: 7 becomes "07".
std::string two_digits(long long value) {
    std::string out;
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
    return out;
}

}  // namespace

// ---- Text input -----------------------------------------------------------

RowReader::RowReader(std::string_view input) {
    // Byte 26 ends the input, and nothing after it is kept. For example, "ab\x1Acd" holds only
    // "ab".
    for (char c : input) {
        if (static_cast<unsigned char>(c) == 26) break;
        text_ += c;
    }
}

void RowReader::end_rows_at_line_feeds() {
    // Whether an LF follows a CR is decided on the bytes as they came.
    const std::string typed = text_;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const bool after_cr = i > 0 && static_cast<unsigned char>(typed[i - 1]) == cr;
        if (static_cast<unsigned char>(typed[i]) == lf && !after_cr) {
            text_[i] = static_cast<char>(cr);
        }
    }
}

// Copies up to 255 bytes that come before the next CR. A row of 300 bytes with no CR gives its
// first 255 bytes, and the other 45 are skipped unless leave_rest_ is set; in that case they come
// as the next row. With leave_rest_ set, a full row that is followed by CR leaves the CR unread,
// so the next call returns an empty row.
std::string RowReader::read_row() {
    std::string row;
    while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) != cr &&
           row.size() < row_capacity) {
        row += text_[at_];
        ++at_;
    }
    if (row.size() == row_capacity && leave_rest_) return row;
    while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) != cr) ++at_;
    if (at_ < text_.size()) {
        // A CR alone also ends a row; only one LF right after it is taken with it.
        ++at_;  // the CR
        if (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) == lf) ++at_;
    }
    return row;
}

// Returns the next n bytes, CR and LF included, or fewer when the text ends first.
std::string RowReader::take(std::size_t n) {
    std::string out;
    for (std::size_t k = 0; k < n && at_ < text_.size(); ++k) out += text_[at_++];
    return out;
}

// Uses one 64-bit word for each started block of 64 bytes. A CR at byte 70 sets bit 6 of word 1.
// Input of 65 bytes gives two words, and empty input gives none.
std::vector<std::uint64_t> carriage_return_index(std::string_view bytes) {
    std::vector<std::uint64_t> index;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (at % 64 == 0) index.push_back(0);
        if (static_cast<unsigned char>(bytes[at]) == cr)
            index.back() |= std::uint64_t{1} << (at % 64);
    }
    return index;
}

// ---- Byte loops -------------------------------------------------------------

unsigned char nord8_byte(unsigned char c) {
    // [ \ ] { | } become Ä Ö Å ä ö å.
    static constexpr BytePair table[] = {{91, 142},  {92, 153},  {93, 143},
                                         {123, 132}, {124, 148}, {125, 134}};
    // Bytes not in the table come back unchanged. Together with nord7_byte this table swaps the
    // same six pairs back and forth.
    return look_up(table, c, c);
}

// Besides undoing nord8_byte's six letters, this also turns 129 and 154 into ~ and ^, which
// nord8_byte leaves as they are.
unsigned char nord7_byte(unsigned char c) {
    // ä ö Ä Ö Å å ü Ü become { | [ \ ] } ~ ^.
    static constexpr BytePair table[] = {{132, 123}, {148, 124}, {142, 91},  {153, 92},
                                         {143, 93},  {134, 125}, {129, 126}, {154, 94}};
    return look_up(table, c, c);
}

// Removes every CR, including ones that are not followed by an LF. LF bytes are kept.
std::string drop_carriage_returns(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) != cr) out += c;
    }
    return out;
}

// A line ends only at an LF that directly follows a CR, and its length counts that CR and LF. So
// 252 characters plus CR LF (254) pass, and 253 plus CR LF fail. Any byte in non_text fails the
// whole input. Bytes 7, 9, 10, 12, 13, 26 and 27 are allowed.
bool passes_pc_text_check(std::string_view bytes) {
    auto non_text = [](unsigned c) {
        return c <= 6 || c == 8 || c == 11 || (c >= 14 && c <= 25) || (c >= 28 && c <= 31);
    };
    long long current_line_length = 0;
    long long longest_line_length = 0;
    unsigned previous_byte = 0;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        current_line_length += 1;
        if (non_text(c)) {
            if (longest_line_length < 255) longest_line_length = 255;
        } else if (c == lf && previous_byte == cr) {
            if (current_line_length > longest_line_length) {
                longest_line_length = current_line_length;
            }
            current_line_length = 0;
        }
        previous_byte = c;
    }
    // A last line with no CR LF after it is measured as well.
    if (current_line_length > longest_line_length) longest_line_length = current_line_length;
    return longest_line_length <= 254;
}

// ASCII bytes come back unchanged. The groups of drawing and mark characters are tested before the
// letter table.
unsigned char dropnord_byte(unsigned char c) {
    if (c < 128) return c;
    // The drawing characters and small marks, by the character they become.
    auto in = [c](unsigned low, unsigned high) { return c >= low && c <= high; };
    if (c == 169 || c == 170 || in(180, 185) || in(187, 195) || in(197, 204) || in(206, 218) ||
        c == 241) {
        return '+';
    }
    if (c == 179 || c == 186 || c == 221 || c == 222) return '!';
    if (c == 196 || c == 205) return '-';
    if (in(176, 178) || c == 219 || c == 220 || c == 223) return '#';
    if (c == 171 || c == 172 || c == 249 || c == 250 || c == 254) return '.';
    if (c == 255) return ' ';
    // Letters and signs, one by one.
    static constexpr BytePair letters[] = {
        {128, 'c'}, {129, 'u'}, {130, 'e'}, {131, 'a'}, {132, 'a'}, {133, 'a'},  // Ç ü é â ä à
        {134, 'a'}, {135, 'c'}, {136, 'e'}, {137, 'e'}, {138, 'e'}, {139, 'i'},  // å ç ê ë è ï
        {140, 'i'}, {141, 'i'}, {142, 'A'}, {143, 'A'}, {144, 'E'}, {145, 'a'},  // î ì Ä Å É æ
        {146, 'A'}, {147, 'o'}, {148, 'o'}, {149, 'o'}, {150, 'u'}, {151, 'u'},  // Æ ô ö ò û ù
        {152, 'y'}, {153, 'O'}, {154, 'U'}, {155, 'c'}, {156, 'L'}, {157, 'y'},  // ÿ Ö Ü ¢ £ ¥
        {158, 'P'}, {159, 'f'}, {160, 'a'}, {161, 'i'}, {162, 'o'}, {163, 'u'},  // ₧ ƒ á í ó ú
        {164, 'n'}, {165, 'N'}, {166, 'a'}, {167, 'o'}, {168, '?'}, {173, 'i'},  // ñ Ñ ª º ¿ ¡
        {174, '<'}, {175, '>'}, {224, 'a'}, {225, 'b'}, {226, 'G'}, {227, 'p'},  // « » α ß Γ π
        {228, 'S'}, {229, 's'}, {230, 'm'}, {231, 't'}, {232, 'F'}, {233, 'T'},  // Σ σ µ τ Φ Θ
        {234, 'O'}, {235, 'd'}, {236, '@'}, {237, 'o'}, {238, 'e'}, {239, 'n'},  // Ω δ ∞ φ ε ∩
        {240, '='}, {242, '>'}, {243, '<'}, {244, '('}, {245, ')'}, {246, '/'},  // ≡ ≥ ≤ ⌠ ⌡ ÷
        {247, '='}, {248, 'o'}, {251, 'R'}, {252, 'n'}, {253, '2'},  // ≈ ° √ ⁿ ²
    };
    return look_up(letters, c, 0);  // 0: a byte listed nowhere
}

// ---- Rows -------------------------------------------------------------------

bool two_pass_replace_ends(std::string_view search, std::string_view replacement) {
    // A placeholder in the search text can make it occur again for ever; one
    // in the replacement is expanded again for ever.
    return search.find('\0') == std::string_view::npos &&
           replacement.find('\0') == std::string_view::npos;
}

// Works in two passes, so that a replacement containing the search text is never searched again.
// The first pass turns each match into a byte 0, and the second pass expands every byte 0. For
// example, "x\0<IND>" with search "<IND>" becomes "x\0\0" and then has both bytes 0 replaced.
std::string replace_all(std::string_view search, std::string_view replacement,
                        std::string_view row) {
    std::string text(row);
    // When the search text is absent, the row, byte 0 included, comes back untouched.
    if (find_from(text, search, 0) == std::string_view::npos) return text;
    // First pass: each leftmost occurrence becomes one placeholder.
    for (;;) {
        std::size_t at = find_from(text, search, 0);
        if (at == std::string_view::npos) break;
        text = text.substr(0, at) + '\0' + text.substr(at + search.size());
    }
    // Second pass: each leftmost placeholder becomes the replacement.
    for (;;) {
        std::size_t at = text.find('\0');
        if (at == std::string::npos) break;
        text = text.substr(0, at) + std::string(replacement) + text.substr(at + 1);
        // Cutting the row after each expansion drops any placeholders that are pushed past 255
        // bytes.
        if (text.size() > row_capacity) text.resize(row_capacity);
    }
    return text;
}

// Fits the row to a margin of m bytes and writes each piece with CR LF after it. With wrap, m must
// be above 0 for a non-empty row. For example, "abcdefg" with m = 3, wrap and pad '.' gives "abc",
// "def" and "g..".
std::string clamp_row(std::string_view row, int margin, unsigned char pad_character, bool pad,
                      bool wrap) {
    const auto m = static_cast<std::size_t>(margin);
    auto fit = [&](std::string piece) {
        if (piece.size() >= m) {
            if (!wrap) piece.resize(m);
        } else if (pad) {
            while (piece.size() < m) piece += static_cast<char>(pad_character);
        }
        return piece;
    };
    std::string out;
    auto write_row = [&](const std::string& piece) { out += piece + "\r\n"; };
    std::string fitted = fit(std::string(row));
    if (!wrap) {
        write_row(fitted);
    } else if (fitted.empty()) {
        write_row("");
    } else {
        const std::size_t length = fitted.size();
        const std::size_t pieces = (length - 1) / m + 1;
        for (std::size_t k = 1; k < pieces; ++k) write_row(fitted.substr((k - 1) * m, m));
        std::string last = fitted.substr((pieces - 1) * m);
        if (pad) last = fit(last);
        write_row(last);
    }
    return out;
}

// Keeps the margin between -128 and 128. A negative margin drops that many leading bytes, and a
// positive one adds that many spaces before the row. For example, margin 200 on a 200-byte row
// gives 128 spaces and 127 row bytes, and the other 73 row bytes are cut off.
std::string shift_row(std::string_view row, long long margin) {
    long long effective_margin = margin;
    if (effective_margin < -128) effective_margin = -128;
    if (effective_margin > 128) effective_margin = 128;
    std::string out;
    if (effective_margin < 0) {
        for (std::size_t i = static_cast<std::size_t>(-effective_margin); i < row.size(); ++i) {
            out += row[i];
        }
        return out;
    }
    for (long long k = 0; k < effective_margin; ++k) out += ' ';
    out += row;
    if (out.size() > row_capacity) out.resize(row_capacity);
    return out;
}

// The control map is applied to the letter result. The letter outputs (132 to 153) are not among
// the control inputs, so neither step undoes the other.
unsigned char liftnord_byte(unsigned char c, bool control) {
    // [ \ ] { | } become Ä Ö Å ä ö å; with the control map also the control
    // bytes 4 6 14 15 20 25 become ä å Ä Å ö Ö.
    static constexpr BytePair letters[] = {{91, 142},  {92, 153},  {93, 143},
                                           {123, 132}, {124, 148}, {125, 134}};
    static constexpr BytePair controls[] = {{4, 132},  {6, 134},  {14, 142},
                                            {15, 143}, {20, 148}, {25, 153}};
    const unsigned char letter = look_up(letters, c, c);
    return control ? look_up(controls, letter, letter) : letter;
}

std::string liftnord_row(std::string_view row, bool vax, bool caret, bool control) {
    // Entries share their index: <IND> and ^D both become letters[0], \x84. The bytes are
    // translated first; then all VAX sequences are replaced, each one everywhere before the next,
    // and then the caret sequences.
    static const std::array<std::string, 6> letters{"\x84", "\x86", "\x94", "\x8E", "\x8F", "\x99"};
    static const std::array<std::string, 6> vax_sequences{"<IND>", "<SSA>", "<CCH>",
                                                          "<SS2>", "<SS3>", "<X99>"};
    static const std::array<std::string, 6> caret_sequences{"^D", "^F", "^T", "^N", "^O", "^Y"};
    std::string text;
    for (char c : row) {
        text += static_cast<char>(liftnord_byte(static_cast<unsigned char>(c), control));
    }
    if (vax) {
        for (std::size_t j = 0; j < 6; ++j) text = replace_all(vax_sequences[j], letters[j], text);
    }
    if (caret) {
        for (std::size_t j = 0; j < 6; ++j) {
            text = replace_all(caret_sequences[j], letters[j], text);
        }
    }
    return text;
}

// Each byte 8 takes back the last byte kept, and a byte 8 with nothing kept is ignored. For
// example, "ab\bc" gives "ac" and "\b\ba" gives "a". The row must be at most 255 bytes long.
std::string sweep_backspaces(std::string_view row) {
    std::array<char, row_capacity> out{};
    int kept = 0;
    for (char c : row) {
        if (c != 8) {
            kept += 1;
            out[static_cast<std::size_t>(kept - 1)] = c;
        } else if (kept > 0) {
            kept -= 1;
        }
    }
    return std::string(out.data(), static_cast<std::size_t>(kept));
}

// Keeps BS, LF, FF, 32 to 125 (so not 126) and the six letters that the Nordic maps produce.
bool in_clean_set(unsigned char c) {
    if (c == 8 || c == 10 || c == 12) return true;
    if (c >= 32 && c <= 125) return true;
    return c == 132 || c == 134 || c == 142 || c == 143 || c == 148 || c == 153;
}

std::string delete_all(std::string_view pattern, std::string_view row) {
    std::string text(row);
    for (;;) {
        std::size_t at = find_from(text, pattern, 0);
        if (at == std::string_view::npos) return text;
        // The search starts again from the front after each deletion, so deleting one match can
        // join bytes into a new match. For example, "ww33" becomes "w3" and then "".
        text = text.substr(0, at) + text.substr(at + pattern.size());
    }
}

namespace {
const std::array<std::string, 5> noise_strings{"w3", "\x86i", "\x84_", "xD", "~r"};
}

// Unlisted bytes are removed first; then each noise string is deleted everywhere, in list order.
std::string filter_noise(std::string_view row) {
    if (row.empty()) return "";
    std::string text;
    for (char c : row) {
        if (in_clean_set(static_cast<unsigned char>(c))) text += c;
    }
    for (const std::string& noise : noise_strings) text = delete_all(noise, text);
    return text;
}

// ---- Arguments and names -------------------------------------------------------

Number read_number(std::string_view a) {
    // Refused at the 0-based index `at`: the caret stands in column at + 1.
    auto refused_at = [](std::size_t at) { return Number{false, 0, at + 1}; };
    // Leading spaces are skipped, then one sign, then a '$' that selects hexadecimal.
    std::size_t at = std::min(a.find_first_not_of(' '), a.size());
    bool negative = false;
    if (at < a.size() && (a[at] == '+' || a[at] == '-')) {
        negative = a[at] == '-';
        ++at;
    }
    const bool hexadecimal = at < a.size() && a[at] == '$';
    if (hexadecimal) ++at;

    // The digits: one or more, and nothing may follow them.
    const std::string_view rest = a.substr(at);
    const std::size_t count = std::min(
        rest.find_first_not_of(hexadecimal ? "0123456789ABCDEFabcdef" : "0123456789"), rest.size());
    // When no digit follows, the caret points at the place where one was expected. For example, ""
    // gives column 1 and "  -" gives column 4.
    if (count == 0) return refused_at(at);
    const std::string_view digits = rest.substr(0, count);

    // The digit that makes the number too large, when one does; it is
    // refused before anything that follows the digits.
    std::size_t too_large = count;
    if (hexadecimal) {
        const std::size_t first_significant = std::min(digits.find_first_not_of('0'), count);
        // Only hexadecimal digits after leading zeros count, and the ninth one is refused. For
        // example, "$0000123456789" is refused at the 9.
        if (count - first_significant > 8) too_large = first_significant + 8;
    } else {
        // A number never shrinks as digits are added: the first digit whose
        // number the standard conversion cannot hold in 32 signed bits is the
        // one refused.
        auto fits = [&](std::size_t length) {
            std::int32_t ignored = 0;
            return std::from_chars(digits.data(), digits.data() + length, ignored).ec ==
                   std::errc{};
        };
        if (!fits(count)) {
            // The decimal limit is that of a positive 32-bit number whatever the sign. So
            // "2147483648" is refused at its tenth digit, and so is "-2147483648".
            too_large = 0;
            while (fits(too_large + 1)) ++too_large;
        }
    }
    if (too_large < count) return refused_at(at + too_large);
    // Anything after the digits, a trailing space included, is refused at the first such byte. For
    // example, "12x" is refused at column 3.
    if (count < rest.size()) return refused_at(at + count);

    std::uint32_t magnitude = 0;
    std::from_chars(digits.data(), digits.data() + count, magnitude, hexadecimal ? 16 : 10);
    // Negating hexadecimal values also wraps: "-$FFFFFFFF" gives 1.
    const std::int64_t number = negative ? -std::int64_t{magnitude} : std::int64_t{magnitude};
    // Its 32 bits as a signed number: $FFFFFFFF is -1.
    return {true, static_cast<std::int32_t>(static_cast<std::uint32_t>(number)), 0};
}

namespace {
bool is_name_character(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    for (char allowed : std::string_view("!#$%&'-.:@/`{}~")) {
        if (c == static_cast<unsigned char>(allowed)) return true;
    }
    return false;
}
}  // namespace

// The checks run in a fixed order, and the first failure decides the message. For example, "a/"
// gives NO FILENAME, "abc.defg" fails the extension check, "abcdefghi.tx" is too long, and "abc."
// passes the length checks but is ILLEGAL. An empty name stops at the first check, so name[n - 1]
// is only read when n is above 0.
std::optional<std::string> check_file_name(std::string_view name) {
    // Positions are 1-based, as in the rule; 0 means "none".
    const std::size_t n = name.size();
    std::size_t s = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        // s is the 1-based position of the last '/' or ':', so the base name starts at s + 1.
        if (name[i - 1] == '/' || name[i - 1] == ':') s = i;
    }
    if (n == s) return std::string("NO FILENAME");
    for (std::size_t i = 1; i <= n; ++i) {
        if (!is_name_character(static_cast<unsigned char>(name[i - 1]))) {
            return "CHARACTER " + std::string(1, name[i - 1]) + " NOT ALLOWED IN FILENAME " +
                   std::string(name);
        }
    }
    std::size_t d = 0;
    for (std::size_t i = s + 1; i <= n; ++i) {
        if (name[i - 1] == '.') d = i;
    }
    if (d != 0 && n - d > 3) return std::string("EXTENSION MUST NOT EXCEED THREE CHARACTERS");
    const std::size_t base_length = d != 0 ? d - s - 1 : n - s;
    if (base_length > 8) return "FILENAME " + std::string(name) + " TOO LONG";
    if (name[n - 1] == '.') return "FILENAME " + std::string(name) + " ILLEGAL";
    return std::nullopt;
}

// Relative names are joined to the current directory. Empty parts and "." are dropped, and ".."
// removes the last part but never goes above the root. For example, "../x" from "/a" gives "/x",
// and ".." from "/" gives "/".
std::string normalise_name(std::string_view name, std::string_view current_directory) {
    std::string path;
    if (!name.empty() && name[0] == '/') {
        path = name;
    } else {
        path = std::string(current_directory) + "/" + std::string(name);
    }
    // The result is built as "/part/part..."; ".." takes the last part off
    // again by cutting at the last slash.
    std::string result;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '/') {
            ++i;
            continue;
        }
        std::string part;
        while (i < path.size() && path[i] != '/') part += path[i++];
        if (part == ".") continue;
        if (part == "..") {
            std::size_t last = result.rfind('/');
            result.resize(last == std::string::npos ? 0 : last);
            continue;
        }
        result += "/" + part;
    }
    return result.empty() ? "/" : result;
}

// Returns the name up to and including its last '/' or ':', or an empty string when it has
// neither. For example, "A:x/y.txt" gives "A:x/".
std::string_view directory_part(std::string_view name) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '/' || name[i] == ':') length = i + 1;
    }
    return name.substr(0, length);
}

// The whole name must match a device name in any case. So "con" matches, but "CON.TXT" does not.
bool is_device_name(std::string_view name) {
    std::string capitals;
    for (char c : name) capitals += upper(c);
    for (const char* device :
         {"CON", "PRN", "NUL", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "AUX"}) {
        if (capitals == device) return true;
    }
    return false;
}

// An empty line takes the default letter. Only a single Y or N, in either case, is an answer, so
// "yes" and a default that is neither letter both give nullopt.
std::optional<bool> parse_yes_no(std::string_view line, char default_letter) {
    std::string answer(line);
    if (answer.empty()) answer = std::string(1, upper(default_letter));
    answer[0] = upper(answer[0]);
    if (answer.size() == 1 && answer[0] == 'Y') return true;
    if (answer.size() == 1 && answer[0] == 'N') return false;
    return std::nullopt;
}

// The capital letter shows which answer an empty line gives.
std::string yes_no_suffix(char default_letter) {
    if (upper(default_letter) == 'Y') return " (n,Y)? ";
    if (upper(default_letter) == 'N') return " (N,y)? ";
    return " (n,y)? ";
}

// ---- Clock texts -------------------------------------------------------------------

std::string elapsed_text(std::int64_t start_microseconds, std::int64_t now_microseconds) {
    constexpr std::int64_t day = 86400LL * 1000000;
    // A reading past midnight is followed by one before it, so the span wraps by a day.
    std::int64_t span = now_microseconds - start_microseconds;
    if (span < 0) span += day;
    // To the nearest hundredth (10000 microseconds), a half going up.
    std::int64_t hundredths = (span + 5000) / 10000;
    // A span close enough to a whole day rounds to 8640000 hundredths, and that is shown as
    // 00:00:00.00.
    if (hundredths == 86400LL * 100) hundredths = 0;
    const std::int64_t hours = hundredths / 360000;
    const std::int64_t minutes = hundredths % 360000 / 6000;
    const std::int64_t seconds = hundredths % 6000 / 100;
    return two_digits(hours) + ":" + two_digits(minutes) + ":" + two_digits(seconds) + "." +
           two_digits(hundredths % 100);
}

// Weekday 0 is Sunday, and day and year have no padding. For example, (2026, 12, 12, 6) gives
// "Sat-12-December-2026".
std::string date_text(int year, int month, int day, int weekday) {
    static const std::array<std::string, 12> months{
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    const std::string weekdays = "SunMonTueWedThuFriSat";
    return weekdays.substr(static_cast<std::size_t>(weekday) * 3, 3) + "-" + std::to_string(day) +
           "-" + months[static_cast<std::size_t>(month - 1)] + "-" + std::to_string(year);
}

// Each field is two digits, so hour, minute and second must each be below 100.
std::string time_text(int hour, int minute, int second) {
    return two_digits(hour) + ":" + two_digits(minute) + ":" + two_digits(second);
}

}  // namespace nordtext::model
