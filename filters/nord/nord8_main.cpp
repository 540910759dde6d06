// NORD8: 7-bit Scandinavian text on standard input to code page 437 text on
// standard output.

#include <array>
#include <string_view>

#include "filters/frame/filter_frame.h"
#include "filters/nord/byte_tables.h"
#include "kernels/byte_maps.h"

namespace nordtext {
namespace {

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
    if (!FilterRun::input_is_redirected()) {
        print_filter_help(run.out, help);
        return 0;
    }
    run.open_filter_streams(byte_buffer_size, byte_buffer_size);
    for_each_block(run, [](std::span<unsigned char> block) {
        translate_nord8(block.data(), block.size());
        return block;
    });
    return 0;
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::nord8);
}
