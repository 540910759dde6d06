#pragma once

// How a converter run ends early: the routine that decides writes its
// message, then throws EndRun, which the program's entry turns into the
// exit code.

#include <string_view>

namespace nordtext {

struct EndRun {
    int exit_code;
};

namespace exit_code {
/// The run did its job (or showed the help screen that was asked for).
inline constexpr int success = 0;
/// The run stopped for a reason that is not a host error: a bad command
/// line, a refused name, a declined question, a row over the limit. Host
/// errors end with their own error number.
inline constexpr int refused = 1;
/// The run got to its end, but a row of the source was longer than a row
/// holds and lost bytes (BKSWEEP, which warns and goes on).
inline constexpr int rows_cut = 1;
}  // namespace exit_code

/// The report of a run that found no memory for what it needed, in every
/// program; the exit code is the error number, 8.
inline constexpr std::string_view lack_of_memory_report = "RUN-TIME ERROR 8 NOT ENOUGH MEMORY";

}  // namespace nordtext
