#pragma once

// The converters' checks of their two file names before any data moves, the
// opening of both files, and the report on the finished destination. Every
// refusal writes its message on the console and ends the run (EndRun).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/console.h"

namespace nordtext {

/// The host path behind a reserved device name: NUL /dev/null, PRN and
/// LPT1..LPT3 /dev/lp0..2, AUX and COM1..COM4 /dev/ttyS0..3. CON (the
/// console) and names that are no device name are returned as they are.
std::string device_path(std::string_view name);

/// False only for the console device CON, in any letter case.
bool not_console(std::string_view name);

/// What the run-time error line says in front of the error number.
inline constexpr std::string_view run_time_error_prefix = "ZETRON 5.0 RUN-TIME ERROR NUMBER ";

/// "ZETRON 5.0 RUN-TIME ERROR NUMBER " and the number.
std::string run_time_error_line(int error_number);

/// Writes "I/O ERROR n " and `what` as one console line and ends the run
/// with exit code n: the report of a failure nothing else handles.
[[noreturn]] void fail_fatally(Console& console, int error_number, std::string_view what);

/// Checks and normalises the source name; ends the run when the source
/// cannot be read. Returns its not_console flag.
bool check_source(Console& console, std::string& name);

/// Checks and normalises the destination name, refuses the source itself,
/// and asks before overwriting an existing file; ends the run on a refusal
/// or a no. Returns its not_console flag.
bool check_destination(Console& console, const std::string& source, std::string& destination);

/// The open source: a descriptor of its own, or the console's input.
struct OpenSource {
    int fd;
    bool is_console;
};

/// Opens the checked source for reading; a failure ends the run with the
/// fatal report.
OpenSource open_source(Console& console, const std::string& name);

/// The open destination, ready for rows; fd is -1 for the console.
struct OpenDestination {
    int fd;
    /// The host error number when it could not be opened; 0 when it is open.
    int error;
};

/// Creates or empties the destination (the console needs no opening). On a
/// failure writes "FILE ACCESS TO ... DENIED" and its reason and returns
/// the error. A destination that turns out to be the source itself (another
/// name for it) ends the run before a byte of it is changed.
OpenDestination open_destination(Console& console, const std::string& name, bool not_console,
                                 const std::string& source_name, const OpenSource& source);

/// Writes "FILE name READY, SIZE n BYTES, n ROWS" without a line end (the
/// size only when known); nothing for the console.
void report_file_ready(Console& console, const std::string& name, bool not_console,
                       std::optional<std::int64_t> size, std::uint64_t rows);

}  // namespace nordtext
