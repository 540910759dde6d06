// DROPNORD: flattens a code page 437 text file to its nearest 7-bit text.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "converters/dropnord/dropnord_lookup.h"
#include "converters/dropnord/dropnord_table.h"
#include "converters/frame/converter_frame.h"

namespace nordtext {
namespace {

constexpr std::string_view name = "DROPNORD";

constexpr std::array<std::string_view, 2> switches{"/p", "/m"};

void print_usage_lines(Console& console) {
    console.write_text("Usage: ");
    console.write_text(name);
    console.write_line(" SourceFile DestinationFile [/p (pause)] [/m (more)]");
}

/// Every translated byte from 128 to 254 with its 7-bit character, 25 to a
/// line, read from the table itself.
void print_table_listing(Console& console) {
    int on_line = 0;
    for (int c = 128; c <= 254; ++c) {
        auto byte = static_cast<unsigned char>(c);
        console.out().write_byte(byte);
        console.out().write_byte(drop_to_7bit(byte));
        console.out().write_byte(' ');
        if (++on_line == 25) {
            console.end_line();
            on_line = 0;
        }
    }
}

// The help screen shows on the console, whatever standard output is.
void show_help(Console& console) {
    const std::string program(name);
    console.end_line();
    print_usage_lines(console);
    console.end_line();
    console.write_line("The program converts 8-bit ibm ascii characters into their nearest");
    console.write_line("counterparts in the 7-bit character set. " + program +
                       " is intended for text");
    console.write_line("files only.");
    console.end_line();
    console.write_line(
        "The /p and /m parameters in the brackets [] are optional. If you are working");
    console.write_line(
        "with a single disk drive, /p allows to change the disk by pausing after you");
    console.write_line("have loaded " + program +
                       ". If you direct output to the screen (that is to CON),");
    console.write_line("the /m option causes pause at the end of each screen.");
    console.end_line();
    console.write_line("The entire translation table is given below.");
    print_table_listing(console);
    // The first ends the listing's short last line.
    for (int i = 0; i < 3; ++i) console.end_line();
}

void translate(std::string_view row, const SwitchFlags&, Row& out) {
    out.assign(row);
    translate_dropnord(out);
}

// A row keeps its length and its line end: every row is plain.
TranslatedRows translate_plain(std::span<unsigned char> rows, const SwitchFlags&, bool) {
    translate_dropnord(rows.data(), rows.size());
    return {rows.size(), rows.size()};
}

constexpr Converter converter{
    .name = name,
    .version = "1.2",
    .date = "16-Aug-89",
    .switches = switches,
    .print_usage_lines = print_usage_lines,
    .gap_after_usage = false,
    .show_help = show_help,
    .echo_switches = nullptr,
    .key_wait_before_console_rows = false,
    .copy = {.row_limit = 248},
    .translate_row = translate,
    .translate_plain_rows = translate_plain,
};

}  // namespace
}  // namespace nordtext

int main(int argc, char** argv) {
    return nordtext::run_converter(nordtext::converter, argc, argv);
}
