#pragma once

#include <string_view>

#include "support/streams.h"

namespace nordtext {

/// Writes the title line: title, attribution, ", (Ver. ", version, ") ",
/// date, and the line end. It is also what "--version" shows.
void print_title_line(OutStream& out, std::string_view title, std::string_view version,
                      std::string_view date);

/// Writes the standard banner: a line end, the title line (title,
/// attribution, ", (Ver. ", version, ") ", date) and the address line.
void print_banner(OutStream& out, std::string_view title, std::string_view version,
                  std::string_view date);

/// Writes the compact banner: the title line and the compact address line,
/// with no leading line end.
void print_banner_compact(OutStream& out, std::string_view title, std::string_view version,
                          std::string_view date);

/// The contact line ("Email: ..."), without a line end.
std::string_view contact_line();

}  // namespace nordtext
