#include "support/clock_text.h"

#include <array>
#include <cmath>
#include <string_view>

namespace nordtext {
namespace {

constexpr std::string_view weekday_names = "SunMonTueWedThuFriSat";

constexpr std::array<std::string_view, 12> month_names = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr long long hundredths_per_day = 86400LL * 100;

void append_two_digits(std::string& out, long long value) {
    if (value < 10) out += '0';
    out += std::to_string(value);
}

}  // namespace

double seconds_since_midnight(const LocalTime& t) {
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.microsecond / 1e6;
}

std::string date_text(const LocalTime& t) {
    const int weekday = ((t.weekday % 7) + 7) % 7;
    std::string out(weekday_names.substr(static_cast<std::size_t>(weekday) * 3, 3));
    out += '-';
    out += std::to_string(t.day);
    out += '-';
    out += t.month >= 1 && t.month <= 12 ? month_names[static_cast<std::size_t>(t.month - 1)]
                                         : std::string_view("?");
    out += '-';
    out += std::to_string(t.year);
    return out;
}

std::string time_text(const LocalTime& t) {
    std::string out;
    append_two_digits(out, t.hour);
    out += ':';
    append_two_digits(out, t.minute);
    out += ':';
    append_two_digits(out, t.second);
    return out;
}

std::string elapsed_text(double start_seconds, double now_seconds) {
    double span = now_seconds - start_seconds;
    if (!std::isfinite(span) || std::abs(span) > 1e15) span = 0;
    // The span within one day: whole days taken off exactly (a difference
    // of doubles within a factor of two of each other is exact), in plain
    // arithmetic, which needs no maths library.
    span -= 86400.0 * static_cast<double>(static_cast<long long>(span / 86400.0));
    if (span < 0) span += 86400.0;

    // The readings carry at most microseconds, so a span that should end in
    // exactly half a hundredth may come out a few float steps short of it;
    // the tiny allowance lets such halves go up as they should. The value
    // is positive: the conversion rounds it down.
    long long hundredths = static_cast<long long>(span * 100 + 0.5 + 1e-6);
    hundredths %= hundredths_per_day;

    std::string out;
    append_two_digits(out, hundredths / 360000);
    out += ':';
    append_two_digits(out, hundredths / 6000 % 60);
    out += ':';
    append_two_digits(out, hundredths / 100 % 60);
    out += '.';
    append_two_digits(out, hundredths % 100);
    return out;
}

}  // namespace nordtext
