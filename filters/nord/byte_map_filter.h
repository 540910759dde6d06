#pragma once

// The run of NORD8 and NORD7, which differ only in their byte map and help
// screen: every block of standard input translated in place and written.

#include <span>

#include "filters/frame/filter_frame.h"
#include "kernels/byte_maps.h"

namespace nordtext {

/// Shows the help screen when standard input is a terminal; otherwise
/// translates every block of the input in place with `translate` and writes
/// it. The exit code is 0 either way.
inline int run_byte_map_filter(FilterRun& run, const FilterHelp& help, TranslateBytes* translate) {
    if (!FilterRun::input_is_redirected()) {
        print_filter_help(run.out, help);
        return 0;
    }
    run.open_filter_streams(byte_buffer_size, byte_buffer_size);
    for_each_block(run, [translate](std::span<unsigned char> block) {
        translate(block.data(), block.size());
        return block;
    });
    return 0;
}

}  // namespace nordtext
