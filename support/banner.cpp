/*
 * Writes the program's title line and banners to an OutStream: the title line puts fixed pieces
 * around the caller's title, version and date, and the two banners differ only in whether a line
 * end comes first and which address line follows.
 */
#include "support/banner.h"

#include <string>

namespace nordtext {
namespace {

constexpr std::string_view attribution = ", a nordtext text utility";
constexpr std::string_view standard_address =
    "Address: Nordtext Utilities, 12 Harbour Lane, 00100 Example Town";
constexpr std::string_view compact_address =
    "Address: Nordtext Utilities, P.O. Box 7, 00100 Example Town";

}  // namespace

void print_title_line(OutStream& out, std::string_view title, std::string_view version,
                      std::string_view date) {
    out.write_text(title);
    out.write_text(attribution);
    std::string version_piece = ", (Ver. ";
    version_piece += version;
    version_piece += ") ";
    out.write_text(version_piece);
    // write_line ends the title line after the date, so the address line that each banner writes
    // next starts on a line of its own.
    out.write_line(date);
}

void print_banner(OutStream& out, std::string_view title, std::string_view version,
                  std::string_view date) {
    out.end_line();
    print_title_line(out, title, version, date);
    out.write_line(standard_address);
}

void print_banner_compact(OutStream& out, std::string_view title, std::string_view version,
                          std::string_view date) {
    print_title_line(out, title, version, date);
    out.write_line(compact_address);
}

std::string_view contact_line() {
    return "Email: nordtext@example.org, help@nordtext.example.org";
}

}  // namespace nordtext
