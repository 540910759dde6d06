// The clock texts against integer arithmetic: elapsed_text of two readings
// of seconds_since_midnight (floating point, as the converters take them)
// against the span counted in whole microseconds, rounded half up to the
// hundredth; date_text and time_text against their plain formatting.

#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "support/clock_text.h"

namespace nordtext::fuzz {
namespace {

constexpr std::int64_t microseconds_per_day = 86400LL * 1000000;

LocalTime time_of_day(std::int64_t microseconds) {
    LocalTime t{};
    t.year = 2026;
    t.month = 12;
    t.day = 12;
    t.weekday = 6;
    t.hour = static_cast<int>(microseconds / 3600000000);
    t.minute = static_cast<int>(microseconds / 60000000 % 60);
    t.second = static_cast<int>(microseconds / 1000000 % 60);
    t.microsecond = static_cast<int>(microseconds % 1000000);
    return t;
}

void run(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    const std::int64_t start =
        (std::int64_t{input.u32()} << 8 | input.byte()) % microseconds_per_day;
    std::int64_t span = 0;
    switch (setup & 3) {
        case 0:  // anywhere
            span = (std::int64_t{input.u32()} << 8 | input.byte()) % microseconds_per_day;
            break;
        case 1:  // a few seconds, near a half hundredth
            span = std::int64_t{input.in_range(0, 2000)} * 10000 + 5000 -
                   static_cast<std::int64_t>(input.in_range(0, 2));
            break;
        case 2:  // close to a whole day
            span = microseconds_per_day - 1 - static_cast<std::int64_t>(input.in_range(0, 20000));
            break;
        default:  // any number of microseconds below a minute
            span = input.in_range(0, 60000000);
            break;
    }
    const std::int64_t now = (start + span) % microseconds_per_day;
    const std::string got = elapsed_text(seconds_since_midnight(time_of_day(start)),
                                         seconds_since_midnight(time_of_day(now)));
    check_bytes("elapsed_text from " + std::to_string(start) + " to " + std::to_string(now) +
                    " microseconds",
                model::elapsed_text(start, now), got);

    LocalTime t{};
    t.year = static_cast<int>(input.in_range(0, 99999));
    t.month = static_cast<int>(input.in_range(1, 12));
    t.day = static_cast<int>(input.in_range(1, 31));
    t.weekday = static_cast<int>(input.in_range(0, 6));
    t.hour = static_cast<int>(input.in_range(0, 23));
    t.minute = static_cast<int>(input.in_range(0, 59));
    t.second = static_cast<int>(input.in_range(0, 59));
    check_bytes("date_text", model::date_text(t.year, t.month, t.day, t.weekday), date_text(t));
    check_bytes("time_text", model::time_text(t.hour, t.minute, t.second), time_text(t));
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
