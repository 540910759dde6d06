/*
 * Reads number arguments, decimal or "$" hexadecimal after blanks and a sign; parse_value reports
 * a failure with a caret under the 1-based position where reading stopped.
 */
#include "support/number.h"

#include <string>

namespace nordtext {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Turns the 0-based index reached into the 1-based position reported, so 0 stays free to mean
// success.
NumberValue failure_at(std::size_t index) {
    return {false, index + 1};
}

}  // namespace

NumberValue read_number(std::string_view a) {
    constexpr std::uint32_t largest_decimal = 2147483647;
    constexpr int most_hex_digits = 8;
    std::size_t i = 0;
    const std::size_t n = a.size();
    while (i < n && a[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (a[i] == '+' || a[i] == '-')) negative = a[i++] == '-';

    std::uint32_t magnitude = 0;
    if (i < n && a[i] == '$') {
        ++i;
        if (i == n) return failure_at(i);
        int significant = 0;
        for (; i < n; ++i) {
            int d = hex_digit(a[i]);
            if (d < 0) return failure_at(i);
            // Leading zeros do not count toward the eight digits: "$00000000FF" passes, while
            // "$123456789" fails at its ninth digit.
            if (significant > 0 || d != 0) ++significant;
            if (significant > most_hex_digits) return failure_at(i);
            magnitude = (magnitude << 4) | static_cast<std::uint32_t>(d);
        }
    } else {
        if (i == n || a[i] < '0' || a[i] > '9') return failure_at(i);
        for (; i < n; ++i) {
            if (a[i] < '0' || a[i] > '9') return failure_at(i);
            // Computed in 64 bits so the check sees the value before it could wrap: "2147483648"
            // fails at its last digit.
            std::uint64_t next = std::uint64_t{magnitude} * 10 + static_cast<unsigned>(a[i] - '0');
            if (next > largest_decimal) return failure_at(i);
            magnitude = static_cast<std::uint32_t>(next);
        }
    }
    // Negated modulo 2^32, so "-$1" and "$FFFFFFFF" both read as -1.
    const std::uint32_t number = negative ? 0u - magnitude : magnitude;
    return {true, 0, static_cast<std::int32_t>(number)};
}

NumberValue parse_value(OutStream& out, std::string_view argument) {
    NumberValue result = read_number(argument);
    if (!result.ok) {
        out.write_line("ERROR IN VALUE");
        out.write_line(argument);
        // Position minus one blanks puts the caret under the stopping column: for "12x", position
        // 3 gives two blanks.
        std::string caret(result.error_position - 1, ' ');
        caret += '^';
        out.write_line(caret);
    }
    return result;
}

}  // namespace nordtext
