// BKSWEEP's row filters against their literal forms: the backspace replay,
// the noise filter (character pass, then each noise string deleted by
// searching again from the start after every removal), the character pass
// and the search for noise strings on their own in each of their forms,
// delete_all with any pattern, and the character pass, the noise filter and
// the converter's fast path over a stretch of rows against what they do to
// each row.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "converters/bksweep/backspace_sweep.h"
#include "converters/bksweep/bksweep.h"
#include "converters/bksweep/noise_finder.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "support/row.h"

namespace nordtext::fuzz {
namespace {

/// Bytes dense in what the filters act on: backspaces, the halves of the
/// noise strings, bytes outside the clean set, the six letters.
std::string with_small_alphabet(std::string text) {
    static constexpr unsigned char alphabet[] = {8,   8,   'w', '3', 'x', 'D', '~', 'r', 134,
                                                 'i', 132, '_', 'a', ' ', 9,   10,  12,  127,
                                                 143, 'I', 153, 200, 0,   'w', '3', 26};
    for (char& c : text) {
        c = static_cast<char>(alphabet[static_cast<unsigned char>(c) % sizeof alphabet]);
    }
    return text;
}

std::string without_carriage_returns(std::string text) {
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    return text;
}

void run(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    std::string pattern = input.text(4);
    std::string bytes = input.rest();
    if (setup & 1) {
        bytes = with_small_alphabet(std::move(bytes));
        pattern = with_small_alphabet(std::move(pattern));
    }
    const std::string row = bytes.substr(0, Row::capacity);

    Row swept(row);
    sweep_backspaces(swept);
    check_bytes("sweep_backspaces of " + shown(row), model::sweep_backspaces(row), swept.view());
    // Each form of the replay.
    for_each_form(
        "sweep_backspaces", sweep_backspaces_forms, [&](const KernelForm<SweepBackspaces>& form) {
            std::unique_ptr<unsigned char[]> block(new unsigned char[row.size()]);
            std::memcpy(block.get(), row.data(), row.size());
            const std::size_t kept = form.function(block.get(), row.size());
            check_bytes("sweep_backspaces (" + std::string(form.name) + ") of " + shown(row),
                        model::sweep_backspaces(row),
                        std::string_view(reinterpret_cast<const char*>(block.get()), kept));
        });

    Row filtered(row);
    filter_noise(filtered);
    check_bytes("filter_noise of " + shown(row), model::filter_noise(row), filtered.view());

    // The character pass on its own, in every form, on the whole input.
    std::string clean;
    for (char c : bytes) {
        if (model::in_clean_set(static_cast<unsigned char>(c))) clean += c;
    }
    for_each_form("keep_clean", keep_clean_forms, [&](const KernelForm<KeepClean>& form) {
        std::unique_ptr<unsigned char[]> block(new unsigned char[bytes.size()]);
        std::memcpy(block.get(), bytes.data(), bytes.size());
        const std::size_t kept = form.function(block.get(), bytes.size());
        check_bytes("keep_clean (" + std::string(form.name) + ") of " + shown(bytes), clean,
                    std::string_view(reinterpret_cast<const char*>(block.get()), kept));
    });

    std::size_t first_noise = row.size();
    for (std::string_view noise : noise_strings) {
        first_noise = std::min(first_noise, row.find(noise));
    }
    for_each_form(
        "find_noise_string", find_noise_string_forms, [&](const KernelForm<FindNoiseString>& form) {
            std::unique_ptr<unsigned char[]> block(new unsigned char[row.size()]);
            std::memcpy(block.get(), row.data(), row.size());
            check_value("find_noise_string (" + std::string(form.name) + ") of " + shown(row),
                        first_noise, form.function(block.get(), row.size()));
        });

    Row deleted(row);
    delete_all(pattern, deleted);
    check_bytes("delete_all of " + shown(pattern) + " in " + shown(row),
                model::delete_all(pattern, row), deleted.view());

    // A stretch of rows ended by CR LF, as the converters hand it over: the
    // character pass over it keeps each row's clean bytes and the line ends,
    // and the noise filter over it gives each row as it gives it alone.
    std::string stretch;
    std::vector<std::string> rows;
    std::string clean_rows;
    std::string filtered_rows;
    const std::string lines = without_carriage_returns(bytes);
    for (std::size_t at = 0; at < lines.size();) {
        // A length byte, then the row's bytes.
        const std::size_t n = static_cast<unsigned char>(lines[at]) & 0x3F;
        const std::string r = lines.substr(at + 1, n);
        at += 1 + n;
        stretch += r + "\r\n";
        rows.push_back(r);
        for (char c : r) {
            if (model::in_clean_set(static_cast<unsigned char>(c))) clean_rows += c;
        }
        clean_rows += "\r\n";
        filtered_rows += model::filter_noise(r) + "\r\n";
    }
    for_each_form("keep_clean_rows", keep_clean_rows_forms, [&](const KernelForm<KeepClean>& form) {
        std::unique_ptr<unsigned char[]> block(new unsigned char[stretch.size()]);
        std::memcpy(block.get(), stretch.data(), stretch.size());
        const std::size_t kept = form.function(block.get(), stretch.size());
        check_bytes("keep_clean_rows (" + std::string(form.name) + ") of " + shown(stretch),
                    clean_rows, std::string_view(reinterpret_cast<const char*>(block.get()), kept));
    });
    std::vector<unsigned char> in_rows(stretch.begin(), stretch.end());
    const std::size_t filtered_size = filter_noise_in_rows(in_rows);
    check_bytes("filter_noise_in_rows of " + shown(stretch), filtered_rows,
                std::string_view(reinterpret_cast<const char*>(in_rows.data()), filtered_size));

    // The converter's fast path over the stretch: it takes whole rows from
    // the front, and they become what the row steps make of each. The
    // frame hands it no empty stretch.
    for (bool noise : {false, true}) {
        if (stretch.empty()) break;
        std::vector<unsigned char> plain(stretch.begin(), stretch.end());
        const TranslatedRows done = sweep_plain_rows(plain, noise);
        std::string expected;
        std::size_t taken = 0;
        for (const std::string& r : rows) {
            if (taken >= done.taken) break;
            taken += r.size() + 2;
            const std::string swept = model::sweep_backspaces(r);
            expected += (noise ? model::filter_noise(swept) : swept) + "\r\n";
        }
        const std::string what = std::string("sweep_plain_rows") + (noise ? " /n" : "") + " of ";
        check_value(what + shown(stretch) + ": rows taken", taken, done.taken);
        check_bytes(what + shown(stretch), expected,
                    std::string_view(reinterpret_cast<const char*>(plain.data()), done.written));
    }
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
