// NORD8: 7-bit Scandinavian text on standard input to code page 437 text on
// standard output.

#include <array>
#include <string_view>

#include "filters/frame/filter_frame.h"
#include "filters/nord/byte_map_filter.h"
#include "kernels/byte_maps.h"

namespace nordtext {
namespace {

// The lines print_filter_help shows whenever standard input is a terminal, whatever the words.
constexpr std::array<std::string_view, 9> help_text = {
    "NORD8 is a filter for changing 7-bit Scandinavian characters to their",
    "8-bit equivalents.",
    "",
    "E.g. if you have a text file UNIX.TXT, apply",
    "TYPE UNIX.TXT | NORD8 > PC.TXT",
    "   or",
    "NORD8 < UNIX.TXT",
    "   or",
    "NORD8 < UNIX.TXT > PC.TXT",
};

constexpr FilterHelp help{"NORD8", "1.1", "22-May-91", BannerVariant::compact, 8, 0, help_text};

int nord8(FilterRun& run) {
    return run_byte_map_filter(run, help, translate_nord8);
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::nord8);
}
