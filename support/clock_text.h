#pragma once

#include <string>

namespace nordtext {

/// A local date and time of day as the clock gives it.
struct LocalTime {
    int year;
    int month;    ///< 1..12
    int day;      ///< 1..31
    int weekday;  ///< 0..6, 0 for Sunday
    int hour;     ///< 0..23
    int minute;
    int second;
    int microsecond;
};

/// The time of day of `t` in seconds since midnight, fraction included.
double seconds_since_midnight(const LocalTime& t);

/// The date as weekday, day, month name and year joined by "-", without
/// leading zeros: "Wed-16-August-1989", "Sun-1-October-2023".
std::string date_text(const LocalTime& t);

/// The time of day as two-digit hours, minutes and seconds on a 24-hour
/// clock: "09:05:07".
std::string time_text(const LocalTime& t);

/// The time from one reading of `seconds_since_midnight` to a later one, as
/// "HH:MM:SS.hh". A later reading below the earlier one has passed midnight
/// and gets a day added. The span is taken to the nearest hundredth, a half
/// going up; hundredths that round up to a whole second carry into the
/// seconds, minutes and hours. Spans of a day or more show modulo one day.
std::string elapsed_text(double start_seconds, double now_seconds);

}  // namespace nordtext
