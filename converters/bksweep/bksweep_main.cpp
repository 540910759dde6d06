// BKSWEEP: cleans a captured terminal log: replays its backspaces and, on
// request, removes line noise.

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "converters/bksweep/row_filters.h"
#include "converters/frame/converter_frame.h"
#include "kernels/noise_finder.h"

namespace nordtext::bksweep {
namespace {

constexpr std::string_view name = "BKSWEEP";

constexpr std::array<std::string_view, 3> switches{"/p", "/m", "/n"};
enum SwitchIndex { pause, more, noise };

void print_usage_lines(Console& console) {
    console.write_text("Usage: ");
    console.write_text(name);
    console.write_line(" SourceFile DestinationFile [/p] [/m] [/n]");
    console.write_line("/p = pause, /m = more, /n = noise filter");
}

// The help screen shows on the console, whatever standard output is; its
// last line, the noise strings, is left open.
void show_help(Console& console) {
    const std::string program(name);
    console.end_line();
    print_usage_lines(console);
    console.end_line();
    console.write_line("Performs an intelligent filtering of backspaces from a text file.");
    console.end_line();
    console.write_line(
        "This program is needed e.g. if you use a communication program like Procomm");
    console.write_line(
        "Plus, and you want to capture your chat with the SysOp in a log file. If you");
    console.write_line(
        "make typing errors, and correct them, the backspaces you use will be included");
    console.write_line(
        "in your log file. Furthermore, there may be noise on the line flooding the");
    console.write_line(
        "log file with extra characters. - You can save in your phone bills by reading");
    console.write_line(
        "the messages in a BBS with fastscan and high speeds, and having a log open.");
    console.write_line("Then filter the potential noise from your log with " + program + ".");
    console.end_line();
    console.write_line("The /p, /m and /n parameters in the brackets [] are optional. If you are");
    console.write_line("working with a single disk drive, /p allows to change the disk by pausing");
    console.write_line("after you have loaded " + program +
                       ". If you direct output to the screen (that is");
    console.write_line(
        "to CON) the /m option causes pause at the end of each screen. The /n option");
    console.write_line(
        "performs a simple noise control by filtering the characters beyond ascii 125");
    console.write_line(
        "(except \x84\x86\x94\x8E\x8F\x99) and below 32. Noise control also filters out some "
        "strings");
    console.write_line("which usually are noise (at least on the author's configuration). These");
    console.write_text("strings are: ");
    for (std::string_view noise_string : noise_strings) {
        console.write_text(noise_string);
        console.write_text(" ");
    }
}

void echo_switches(Console& console, const SwitchFlags& flags) {
    console.write_text("Backspace filter is ON, Noise filter is ");
    console.write_line(flags[noise] ? "ON" : "OFF");
}

void sweep_row(std::string_view row, const SwitchFlags& flags, Row& out) {
    out.assign(row);
    sweep_backspaces(out);
    if (flags[noise]) filter_noise(out);
}

// Rows without a backspace (and, with "/n", without noise) come out as
// they went in.
std::size_t sweep_plain(std::span<unsigned char> rows, const SwitchFlags& flags) {
    // The stretch is searched a piece at a time for a backspace (or, with
    // "/n", for a backspace or noise, in one search), the pieces growing
    // from the length of a longest row: the search reads not far past the
    // first row that needs the row step, so a text where every row does (a log full of
    // backspaces, or of noise) is not read again for each of them, and a
    // clean stretch takes few pieces.
    std::size_t piece = Row::capacity + 1;  // about one longest row
    // Pieces overlap by all but one byte of the longest noise string, so
    // that one across a cut is still found whole.
    constexpr std::size_t overlap =
        std::max_element(noise_strings.begin(), noise_strings.end(),
                         [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
            ->size() -
        1;
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(rows.size(), at + piece);
        std::size_t stop = end;
        if (flags[noise]) {
            stop = at + find_noise(rows.data() + at, end - at);
        } else if (const void* found = std::memchr(rows.data() + at, '\b', end - at)) {
            stop = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - rows.data());
        }
        if (stop < end) return whole_rows_before(rows, stop);
        if (end == rows.size()) return rows.size();
        at = end - overlap;
        piece *= 8;
    }
}

constexpr Converter converter{
    .name = name,
    .version = "1.3",
    .date = "16-Aug-89",
    .switches = switches,
    .print_usage_lines = print_usage_lines,
    .gap_after_usage = true,
    .show_help = show_help,
    .echo_switches = echo_switches,
    .key_wait_before_console_rows = false,
    .copy =
        {
            .row_limit = 0,
            .warn_full_rows = true,
            .show_progress = true,
            .disk_full_names_file = true,
            .report_failed_close = true,
        },
    .translate_row = sweep_row,
    .translate_plain_rows = sweep_plain,
};

}  // namespace
}  // namespace nordtext::bksweep

int main(int argc, char** argv) {
    return nordtext::run_converter(nordtext::bksweep::converter, argc, argv);
}
