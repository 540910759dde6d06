#pragma once

// The run of NORD8 and NORD7, which differ only in their byte map and help
// screen: every block of standard input translated in place and written.

#include <span>

#include "filters/frame/filter_frame.h"
#include "kernels/byte_maps.h"

namespace nordtext {

/// Shows the help screen when standard input is a terminal, with exit code
/// 0 when the one word "?", "/h" or "/H" asked for it and 1 when it stands
/// in for the missing input; otherwise translates every block of the input
/// in place with `translate` and writes it, whatever the words.
inline int run_byte_map_filter(FilterRun& run, const FilterHelp& help, TranslateBytes* translate) {
    if (!FilterRun::input_is_redirected()) {
        print_filter_help(run.out, help);
        const bool asked = run.words.size() == 1 && is_help_word(run.words[0]);
        return help_exit_code(asked ? HelpReason::asked : HelpReason::missing_argument);
    }
    run.open_filter_streams(byte_buffer_size, byte_buffer_size);
    for_each_block(run, [translate](std::span<unsigned char> block) {
        translate(block.data(), block.size());
        return block;
    });
    return 0;
}

}  // namespace nordtext
