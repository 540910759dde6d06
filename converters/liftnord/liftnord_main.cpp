// LIFTNORD: converts a 7-bit Scandinavian text file into code page 437.

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "converters/frame/converter_frame.h"
#include "converters/liftnord/liftnord.h"
#include "support/streams.h"

namespace nordtext {
namespace {

constexpr std::string_view name = "LIFTNORD";

// The switches, and the index of each in the table and in its flags.
enum SwitchIndex { pause, more, vax, caret, control, switch_count };
// The frame reads each switch by its place in this table, so the order must follow SwitchIndex:
// flags[vax] is the "/v" flag only because "/v" stands third. The frame handles "/p" and "/m"
// itself.
constexpr std::array<std::string_view, switch_count> switches{"/p", "/m", "/v", "/c", "/o"};
// If the enum and the table fall out of step, the build fails here instead of quietly swapping
// switches.
static_assert(switches[pause] == "/p" && switches[more] == "/m" && switches[vax] == "/v" &&
                  switches[caret] == "/c" && switches[control] == "/o",
              "each switch index names its own switch");

// The usage lines, on the console or in the help screen.
void print_usage_lines(OutStream& out) {
    out.write_text("Usage: ");
    out.write_text(name);
    out.write_line(" SourceFile DestinationFile [/p] [/m] [/v] [/c] [/o]");
    out.write_text("/p = pause, /m = more, /v = VAX, ");
    out.write_line("/c = caret, /o = control");
}

// Converter::print_usage_lines points to this overload. The OutStream overload above also writes
// the usage lines into the help screen.
void print_usage_lines(Console& console) {
    print_usage_lines(console.out());
}

// The help screen goes to standard output, so that it can be sent to a file,
// a printer or a pipe; the frame closes it after the screen.
void show_help(Console& console) {
    // Console text already buffered is written first, so it comes out ahead of the screen.
    console.flush();
    OutStream out = OutStream::standard_output(4096);
    // The name is copied into a std::string so it can be joined to the literals with +.
    const std::string program(name);
    out.end_line();
    print_usage_lines(out);
    out.end_line();
    out.write_line("The program performs a Scandinavian conversion of 7-bit ascii characters.");
    out.write_line("It also can convert assorted VAX, caret, and control characters into their");
    out.write_line("Scandinavian counterparts. " + program + " is intended for text files only.");
    out.end_line();
    out.write_line("The /p and /m parameters in the brackets [] are optional. If you are working");
    out.write_line("with a single disk drive, /p allows to change the disk by pausing after you");
    out.write_line("have loaded " + program +
                   ". If you direct output to the screen (that is to CON),");
    out.write_line("the /m option causes pause at the end of each screen.");
    out.end_line();
    out.write_line("The applied Scandinavian (or rather the Finnish) translation table is");
    // Lists each byte from 32 to 254 that the control map changes, followed by its letter. The
    // control listing below covers bytes 1 to 31 the same way.
    print_letter_listing(out);
    out.write_line("The /v option adds the following VAX character translations:");
    print_vax_listing(out);
    out.write_line("The /c option adds the following caret character translations: ");
    print_caret_listing(out);
    out.write_line("The /o option adds the following control character translations: ");
    print_control_listing(out);
    // This only flushes. With help_on_standard_output set, the frame closes the stream afterwards,
    // so a write that fails only at the close is still reported.
    out.flush();
}

const char* on_off(bool on) {
    return on ? "ON" : "OFF";
}

// The first line always reads ON, because the letter map applies on every run. Only the VAX, caret
// and control steps depend on switches.
void echo_switches(Console& console, const SwitchFlags& flags) {
    console.write_line("Ascii to Scandinavian IBM translation is ON");
    console.write_line(std::string("VAX character translation is ") + on_off(flags[vax]));
    console.write_line(std::string("Caret character translation is ") + on_off(flags[caret]));
    console.write_line(std::string("Control character translation is ") + on_off(flags[control]));
}

// The flags are passed in LiftnordTranslation's field order: vax, caret, control. The "/p" and
// "/m" flags never reach the translation.
void translate(std::string_view row, const SwitchFlags& flags, Row& out) {
    translate_liftnord(row, {flags[vax], flags[caret], flags[control]}, out);
}

TranslatedRows translate_plain(std::span<unsigned char> rows, const SwitchFlags& flags,
                               bool holds_no_byte_zero) {
    return translate_liftnord_plain(rows, {flags[vax], flags[caret], flags[control]},
                                    holds_no_byte_zero);
}

// A row over 248 bytes stops the run and discards the destination. The other copy rules keep their
// defaults: no full-row warning, no progress display, and the plain full-disk and close reports.
constexpr Converter converter{
    .name = name,
    .version = "1.4",
    .date = "16-Aug-89",
    .switches = switches,
    .print_usage_lines = print_usage_lines,
    .gap_after_usage = false,
    .show_help = show_help,
    .help_on_standard_output = true,
    .echo_switches = echo_switches,
    .key_wait_before_console_rows = true,
    .copy = {.row_limit = 248},
    .translate_row = translate,
    .translate_plain_rows = translate_plain,
};

}  // namespace
}  // namespace nordtext

// Returns 0 on success or help, the host error number, or 1.
int main(int argc, char** argv) {
    return nordtext::run_converter(nordtext::converter, argc, argv);
}
