// NORD7: code page 437 text on standard input to 7-bit Scandinavian text on
// standard output.

#include <array>
#include <string_view>

#include "filters/frame/filter_frame.h"
#include "filters/nord/byte_tables.h"
#include "kernels/byte_maps.h"

namespace nordtext {
namespace {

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

int nord7(FilterRun& run) {
    if (!FilterRun::input_is_redirected()) {
        print_filter_help(run.out, help);
        return 0;
    }
    run.open_filter_streams(byte_buffer_size, byte_buffer_size);
    for_each_block(run, [](std::span<unsigned char> block) {
        translate_nord7(block.data(), block.size());
        return block;
    });
    return 0;
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::nord7);
}
