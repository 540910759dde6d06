// CRDROP: PC line ends (CR LF) to Unix line ends (LF); with "/t", a test of
// whether the input looks like PC text, answered through the exit code.

#include <array>
#include <string_view>
#include <vector>

#include "filters/crdrop/crdrop.h"
#include "filters/frame/filter_frame.h"
#include "kernels/cr_drop.h"
#include "support/console.h"
#include "support/text.h"

namespace nordtext {
namespace {

constexpr std::array<std::string_view, 17> help_text = {
    "CRDROP is a true filter for changing PC end of lines (ascii 13, 10) to Unix",
    "end of lines (ascii 10). This kind of filter is useful if you transfer ascii",
    "data from a PC to a Unix machine.",
    "",
    "E.g. if you have a text file pc.txt, apply",
    "TYPE PC.TXT | CRDROP > UNIX.TXT",
    "   or",
    "CRDROP < PC.TXT   (faster)",
    "   or",
    "CRDROP < PC.TXT > UNIX.TXT",
    "",
    "A test switch can be used. CRDROP /t returns errorlevel==1 if the file",
    "looks like a non-text or non-MsDos-file. When the test switch is on, the",
    "conversion will not be made, that is no output will be produced.",
    "",
    "Errorlevel==1 is also returned if the input is not redirected, or if the",
    "MsDos version is earlier than 2.0.",
};

constexpr int help_exit_code = 1;
constexpr int not_text_exit_code = 1;

constexpr FilterHelp help{"CRDROP", "1.2", "18-Oct-91", BannerVariant::compact, 0, 0, help_text};

/// Reads standard input to its end; true when it looks like PC text.
bool run_pc_text_check(FilterRun& run) {
    run.in.set_buffer_size(byte_buffer_size);
    PcTextCheck check;
    for (;;) {
        std::span<unsigned char> block = run.in.take_block();
        if (block.empty()) break;
        check.take(block.data(), block.size());
    }
    return check.passes();
}

void convert_line_ends(FilterRun& run) {
    run.open_filter_streams(byte_buffer_size, byte_buffer_size);
    for_each_block_into(run, drop_slack, [](std::span<unsigned char> block, unsigned char* to) {
        return drop_carriage_returns(block.data(), block.size(), to);
    });
}

int crdrop(FilterRun& run) {
    if (!FilterRun::input_is_redirected()) {
        print_filter_help(run.out, help);
        return help_exit_code;
    }
    if (!run.words.empty()) {
        if (to_lower(run.words[0]) != "/t") {
            ring_bell(run.out);
            print_filter_help(run.out, help);
            return help_exit_code;
        }
        if (!run_pc_text_check(run)) return not_text_exit_code;
    }
    // After a passed test the input has been read to its end, so the
    // conversion finds nothing left and writes nothing.
    convert_line_ends(run);
    return 0;
}

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_filter(argc, argv, nordtext::help, nordtext::crdrop);
}
