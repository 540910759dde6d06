#pragma once

// A lack of memory must end a run with its report, never with an abort.
// Reporting it needs a little memory of its own (the exception that carries
// it, the report's text), which a program whose heap is exhausted no longer
// has: so a reserve is put aside when the program starts.

#include <string_view>

namespace nordtext {

/// Puts the reserve aside. From then on an allocation that finds no memory
/// gives the reserve back and fails with std::bad_alloc, which the
/// program's entry turns into its report. When not even the reserve could
/// be had, the report is written to `fd`, ended by `line_end`, and the
/// program ends at once with exit code 8.
void keep_memory_for_its_report(int fd, std::string_view line_end);

}  // namespace nordtext
