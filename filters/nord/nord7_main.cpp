// NORD7: code page 437 text on standard input to 7-bit Scandinavian text on
// standard output.

#include <array>
#include <string_view>

#include "filters/frame/filter_frame.h"
#include "filters/nord/byte_map_filter.h"
#include "kernels/byte_maps.h"

namespace nordtext {
namespace {

// The lines print_filter_help shows when standard input is not redirected.
constexpr std::array<std::string_view, 9> help_text = {
    "NORD7 is a filter for changing 8-bit Scandinavian characters to their",
    "7-bit equivalents.",
    "",
    "E.g. if you have a text file PC.TXT, apply",
    "TYPE PC.TXT | NORD7 > UNIX.TXT",
    "   or",
    "NORD7 < PC.TXT",
    "   or",
    "NORD7 < PC.TXT > UNIX.TXT",
};

constexpr FilterHelp help{"NORD7", "1.1", "22-May-91", BannerVariant::compact, 8, 0, help_text};

// With input redirected, every block is translated in place by translate_nord7, which turns the
// six letters and ü and Ü into 7-bit bytes; otherwise only the help screen is shown.
int nord7(FilterRun& run) {
    return run_byte_map_filter(run, help, translate_nord7);
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::nord7);
}
