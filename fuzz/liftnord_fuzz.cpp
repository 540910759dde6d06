// LIFTNORD's translation against its plain form, under every one of the
// eight switch sets: the character step through the letter or control map,
// then the VAX and caret sequences through the two-pass substitution. Also
// the character step on its own (the converters' fast path) on random
// lengths and alignments, and the maps themselves.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "converters/liftnord/liftnord.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "kernels/control_map_copy.h"
#include "support/row.h"

namespace nordtext::fuzz {
namespace {

/// Builds a row out of pieces that the translation looks for: whole and
/// broken sequences, their first characters, the mapped bytes, byte 0.
std::string with_sequence_pieces(std::string_view choices) {
    static constexpr std::string_view pieces[] = {"<IND>",
                                                  "<SSA>",
                                                  "<CCH>",
                                                  "<SS2>",
                                                  "<SS3>",
                                                  "<X99>",
                                                  "^D",
                                                  "^F",
                                                  "^T",
                                                  "^N",
                                                  "^O",
                                                  "^Y",
                                                  "<",
                                                  "^",
                                                  "IND>",
                                                  "SS",
                                                  ">",
                                                  "D",
                                                  "[",
                                                  "\\",
                                                  "]",
                                                  "{",
                                                  "|",
                                                  "}",
                                                  "\x04",
                                                  "\x06",
                                                  "\x0E",
                                                  "\x0F",
                                                  "\x14",
                                                  "\x19",
                                                  std::string_view("\0", 1),
                                                  "a",
                                                  " ",
                                                  "\x84",
                                                  "<ind>",
                                                  "^d"};
    std::string row;
    for (char c : choices) {
        row += pieces[static_cast<unsigned char>(c) % std::size(pieces)];
        if (row.size() >= Row::capacity) break;
    }
    return row.substr(0, Row::capacity);
}

void run(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    std::string bytes = input.rest();
    const std::string row =
        setup & 1 ? with_sequence_pieces(bytes) : bytes.substr(0, Row::capacity);

    for (unsigned switches = 0; switches < 8; ++switches) {
        const bool vax = switches & 1;
        const bool caret = switches & 2;
        const bool control = switches & 4;
        Row out;
        liftnord::translate_row(row, liftnord::Translation{vax, caret, control}, out);
        check_bytes(std::string("translate_row") + (vax ? " /v" : "") + (caret ? " /c" : "") +
                        (control ? " /o" : "") + " of " + shown(row),
                    model::liftnord_row(row, vax, caret, control), out.view());

        // The one pass over the front row of a stretch, as the fast path
        // takes it: the row up to its first CR, the line end and more rows
        // after it; a row with a byte 0 is left to translate_row().
        const std::string front = row.substr(0, std::min(row.find('\r'), std::size_t{248}));
        const std::string stretch = front + "\r\n" + row;
        bool starts = false;
        const std::size_t length =
            liftnord::map_and_replace(reinterpret_cast<const unsigned char*>(stretch.data()),
                                      std::min(stretch.size(), Row::capacity), true,
                                      liftnord::Translation{vax, caret, control}, out, starts);
        if (front.find('\0') != std::string::npos) {
            check_value("map_and_replace of a front row with a byte 0", liftnord::npos, length);
            continue;
        }
        check_value("map_and_replace: the front row's length", front.size(), length);
        check_bytes("map_and_replace of the front row " + shown(front),
                    model::liftnord_row(front, vax, caret, control), out.view());
        const bool holds_start = (vax && front.find('<') != std::string::npos) ||
                                 (caret && front.find('^') != std::string::npos);
        check_value("map_and_replace: a start in " + shown(front), holds_start, starts);
    }

    for (bool control : {false, true}) {
        const std::size_t offset = setup >> 1 & 15;
        std::unique_ptr<unsigned char[]> block(new unsigned char[offset + bytes.size()]);
        unsigned char* at = block.get() + offset;
        std::memcpy(at, bytes.data(), bytes.size());
        liftnord::translate_bytes(at, bytes.size(), control);
        std::string expected;
        for (char c : bytes) {
            expected +=
                static_cast<char>(model::liftnord_byte(static_cast<unsigned char>(c), control));
        }
        check_bytes(control ? "translate_bytes /o" : "translate_bytes", expected,
                    std::string_view(reinterpret_cast<const char*>(at), bytes.size()));
        if (!control) continue;
        for_each_form("control map copy", control_map_copy_forms,
                      [&](const KernelForm<CopyThroughMap>& form) {
                          std::unique_ptr<unsigned char[]> to(new unsigned char[bytes.size()]);
                          form.function(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size(), to.get());
                          check_bytes("control map copy (" + std::string(form.name) + ")", expected,
                                      std::string_view(reinterpret_cast<const char*>(to.get()),
                                                       bytes.size()));
                      });
    }

    for (unsigned c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        check_value("letter map of " + std::to_string(c), model::liftnord_byte(byte, false),
                    liftnord::letter_map[c]);
        check_value("control map of " + std::to_string(c), model::liftnord_byte(byte, true),
                    liftnord::control_map[c]);
    }
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
