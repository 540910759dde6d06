// The date, time and elapsed-time texts of the completion report.

#include "support/clock_text.h"

#include <gtest/gtest.h>

#include <string>

namespace nordtext {
namespace {

TEST(ClockText, DateAndTimeOfDay) {
    struct Case {
        // The fields read, in order, as year, month, day, weekday (0 for Sunday, 3 for Wednesday),
        // hour, minute, second and microsecond.
        LocalTime time;
        const char* date;
        const char* clock;
        double seconds;
    } cases[] = {
        {{1989, 8, 16, 3, 9, 5, 7, 0}, "Wed-16-August-1989", "09:05:07", 32707},
        {{2023, 10, 1, 0, 0, 0, 0, 0}, "Sun-1-October-2023", "00:00:00", 0},
        {{2000, 1, 1, 6, 23, 59, 59, 500000}, "Sat-1-January-2000", "23:59:59", 86399.5},
        {{1999, 12, 31, 5, 12, 34, 56, 250000}, "Fri-31-December-1999", "12:34:56", 45296.25},
        {{2024, 2, 29, 4, 10, 0, 9, 10000}, "Thu-29-February-2024", "10:00:09", 36009.01},
    };
    for (const Case& c : cases) {
        // The day is printed without a leading zero and the month with its full name.
        EXPECT_EQ(c.date, date_text(c.time));
        EXPECT_EQ(c.clock, time_text(c.time));
        // For example, 9:05:07 gives 9*3600 + 5*60 + 7 = 32707 seconds, and 500000 microseconds
        // adds 0.5.
        EXPECT_DOUBLE_EQ(c.seconds, seconds_since_midnight(c.time)) << c.clock;
    }
}

// The elapsed time is now minus start, taken modulo one day and rounded to hundredths, with a half
// rounding up.
TEST(ClockText, ElapsedTimeInHundredths) {
    struct Case {
        double start;
        double now;
        const char* shown;
    } cases[] = {
        {0, 1.5, "00:00:01.50"},
        {100, 820, "00:12:00.00"},
        {5, 5, "00:00:00.00"},
        {1000.25, 1000.25 + 45296.78, "12:34:56.78"},
        {1.1, 2.2, "00:00:01.10"},
        {86399.5, 0.2, "00:00:00.70"},  // across midnight
        {0.3, 0.1, "23:59:59.80"},
        {0, 0.005, "00:00:00.01"},  // a half goes up
        {0.115, 0.12, "00:00:00.01"},
        {10.000001, 10.005001, "00:00:00.01"},
        {10, 10.004999, "00:00:00.00"},
        {0, 0.994, "00:00:00.99"},
        {0, 0.995, "00:00:01.00"},  // rounding reaches a whole second and carries
        {0, 59.996, "00:01:00.00"},
        {0, 3599.995, "01:00:00.00"},
        {0, 86399.994, "23:59:59.99"},
        {0, 86399.995, "00:00:00.00"},  // shown modulo one day
        {0, 2 * 86400 + 1.5, "00:00:01.50"},
    };
    for (const Case& c : cases) {
        // The start and end times are streamed after a failure so the case can be found.
        EXPECT_EQ(c.shown, elapsed_text(c.start, c.now)) << c.start << " to " << c.now;
    }
}

}  // namespace
}  // namespace nordtext
