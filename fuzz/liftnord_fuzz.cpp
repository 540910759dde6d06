// LIFTNORD's translation against its plain form, under every one of the
// eight switch sets: the character step through the letter or control map,
// then the VAX and caret sequences through the two-pass substitution. Also
// the character step on its own on random lengths and alignments, the
// converter's fast path over a stretch of rows against the row step, and
// the maps themselves.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "converters/liftnord/control_map_copy.h"
#include "converters/liftnord/liftnord.h"
#include "converters/liftnord/sequence_replace.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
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
        translate_liftnord(row, LiftnordTranslation{vax, caret, control}, out);
        check_bytes(std::string("translate_row") + (vax ? " /v" : "") + (caret ? " /c" : "") +
                        (control ? " /o" : "") + " of " + shown(row),
                    model::liftnord_row(row, vax, caret, control), out.view());
    }

    // The sequences replaced in each form, over a stretch of rows made of
    // the row, against replacing each sequence in turn; for bytes without a
    // byte 0, as the replacement takes them.
    if (row.find('\0') == std::string::npos) {
        const std::string stretch = row + "\r\n" + row + "\r\n" + row;
        for (unsigned kinds = 1; kinds < 4; ++kinds) {
            const bool vax = kinds & 1;
            const bool caret = kinds & 2;
            // Each sequence in turn, searched again from the start after
            // every replacement (the stretch is longer than a row).
            std::string expected = stretch;
            for (bool kind : {true, false}) {
                if (kind ? !vax : !caret) continue;
                const auto& sequences = kind ? vax_sequences : caret_sequences;
                for (std::size_t j = 0; j < sequences.size(); ++j) {
                    for (std::size_t at; (at = expected.find(sequences[j])) != std::string::npos;) {
                        expected.replace(at, sequences[j].size(), liftnord_letters[j]);
                    }
                }
            }
            for_each_form(
                "replace_sequences", replace_sequences_forms,
                [&](const KernelForm<ReplaceSequences>& form) {
                    std::unique_ptr<unsigned char[]> block(new unsigned char[stretch.size()]);
                    std::memcpy(block.get(), stretch.data(), stretch.size());
                    const std::size_t size = form.function(block.get(), stretch.size(), vax, caret);
                    check_bytes("replace_sequences (" + std::string(form.name) + ")" +
                                    (vax ? " /v" : "") + (caret ? " /c" : "") + " of " +
                                    shown(stretch),
                                expected,
                                std::string_view(reinterpret_cast<const char*>(block.get()), size));
                });
        }
    }

    // The converter's fast path over a stretch of two rows cut from the row
    // (no CR in them, none longer than the row limit): it takes whole rows
    // from the front, and they become what the row step makes of each.
    {
        std::string text = row.substr(0, 248);
        std::replace(text.begin(), text.end(), '\r', '\n');
        const std::size_t cut = text.empty() ? 0 : (setup >> 1) % (text.size() + 1);
        const std::string rows[] = {text.substr(0, cut), text.substr(cut)};
        const std::string stretch = rows[0] + "\r\n" + rows[1] + "\r\n";
        const bool no_byte_zero = stretch.find('\0') == std::string::npos;
        for (unsigned switches = 0; switches < 16; ++switches) {
            const bool vax = switches & 1;
            const bool caret = switches & 2;
            const bool control = switches & 4;
            const bool told_no_byte_zero = (switches & 8) && no_byte_zero;
            std::string plain = stretch;
            const TranslatedRows done = translate_liftnord_plain(
                {reinterpret_cast<unsigned char*>(plain.data()), plain.size()},
                LiftnordTranslation{vax, caret, control}, told_no_byte_zero);
            std::string expected;
            std::size_t taken = 0;
            for (const std::string& r : rows) {
                if (taken >= done.taken) break;
                taken += r.size() + 2;
                expected += model::liftnord_row(r, vax, caret, control) + "\r\n";
            }
            const std::string what = std::string("translate_liftnord_plain") + (vax ? " /v" : "") +
                                     (caret ? " /c" : "") + (control ? " /o" : "") + " of " +
                                     shown(stretch);
            check_value(what + ": rows taken", taken, done.taken);
            check_bytes(what, expected, std::string_view(plain.data(), done.written));
        }
    }

    for (bool control : {false, true}) {
        const std::size_t offset = setup >> 1 & 15;
        std::unique_ptr<unsigned char[]> block(new unsigned char[offset + bytes.size()]);
        unsigned char* at = block.get() + offset;
        std::memcpy(at, bytes.data(), bytes.size());
        translate_liftnord_bytes(at, bytes.size(), control);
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
                    liftnord_letter_map[c]);
        check_value("control map of " + std::to_string(c), model::liftnord_byte(byte, true),
                    liftnord_control_map[c]);
    }
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
