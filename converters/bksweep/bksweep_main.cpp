// BKSWEEP: cleans a captured terminal log: replays its backspaces and, on
// request, removes line noise.

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "converters/bksweep/bksweep.h"
#include "converters/frame/converter_frame.h"

namespace nordtext {
namespace {

// The program's name appears both in the usage line and in the help text.
constexpr std::string_view name = "BKSWEEP";

// The switches, and the index of each in the table and in its flags.
enum SwitchIndex { pause, more, noise, switch_count };
// The order must follow SwitchIndex, because the switch flags are indexed by those enumerators;
// the static_assert below checks each pairing at compile time.
constexpr std::array<std::string_view, switch_count> switches{"/p", "/m", "/n"};
static_assert(switches[pause] == "/p" && switches[more] == "/m" && switches[noise] == "/n",
              "each switch index names its own switch");

// Both the converter frame, through the table below, and show_help call this, so the two usage
// lines read the same in either place.
void print_usage_lines(Console& console) {
    console.write_text("Usage: ");
    console.write_text(name);
    console.write_line(" SourceFile DestinationFile [/p] [/m] [/n]");
    console.write_line("/p = pause, /m = more, /n = noise filter");
}

// The help screen shows on the console, whatever standard output is; its
// last line, the noise strings, is left open.
void show_help(Console& console) {
    // A std::string copy of the name lets the help lines below join it with operator+.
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
    // Each string is written as its raw bytes, in the order filter_noise() removes them, with a
    // blank after every one, the last included.
    for (std::string_view noise_string : noise_strings) {
        console.write_text(noise_string);
        console.write_text(" ");
    }
}

// Only /n is reported. The backspace filter is always on because sweep_row sweeps every row
// whatever the switches.
void echo_switches(Console& console, const SwitchFlags& flags) {
    console.write_text("Backspace filter is ON, Noise filter is ");
    console.write_line(flags[noise] ? "ON" : "OFF");
}

// The sweep has to come before the filter. For "ab", byte 1, BS, sweeping first erases byte 1 and
// leaves "ab". Filtering first would drop byte 1, and the backspace would then erase "b".
void sweep_row(std::string_view row, const SwitchFlags& flags, Row& out) {
    out.assign(row);
    sweep_backspaces(out);
    if (flags[noise]) filter_noise(out);
}

// The bool argument is ignored. Per its header, sweep_plain_rows gives the same bytes as sweep_row
// applied row by row.
TranslatedRows sweep_plain(std::span<unsigned char> rows, const SwitchFlags& flags, bool) {
    return sweep_plain_rows(rows, flags[noise]);
}

// The frame uses translate_row for single rows and translate_plain_rows for stretches of plain
// rows ended by CR LF.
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
}  // namespace nordtext

// The converter frame does all the work; its result becomes the exit status.
int main(int argc, char** argv) {
    return nordtext::run_converter(nordtext::converter, argc, argv);
}
