// The byte loops against their tables: NORD8 and NORD7, CRDROP's
// carriage-return drop and DROPNORD's table, each in every form that this
// processor runs, and CRDROP's PC text check (/t) fed in blocks of random
// sizes; on random lengths and alignments, each buffer allocated to its
// exact size so that a read or write past it stops the run.

#include <cstring>
#include <memory>
#include <string>

#include "converters/dropnord/dropnord_lookup.h"
#include "converters/dropnord/dropnord_table.h"
#include "filters/crdrop/crdrop.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "kernels/byte_maps.h"
#include "kernels/cr_drop.h"
#include "kernels/nordic_letters.h"
#include "support/row.h"

namespace nordtext::fuzz {
namespace {

/// A heap block of exactly `offset + size` bytes; the bytes start `offset`
/// into it.
class ExactBuffer {
  public:
    ExactBuffer(std::string_view bytes, std::size_t offset, std::size_t room = 0)
        : block_(new unsigned char[offset + bytes.size() + room]), offset_(offset) {
        std::memcpy(data(), bytes.data(), bytes.size());
    }
    unsigned char* data() { return block_.get() + offset_; }
    std::string view(std::size_t size) { return {reinterpret_cast<const char*>(data()), size}; }

  private:
    std::unique_ptr<unsigned char[]> block_;
    std::size_t offset_;
};

/// Bytes dense in what the loops look at: the six bracket characters, the
/// eight upper-half letters, CR, LF, the non-text bytes and plain letters.
std::string with_small_alphabet(std::string text) {
    static constexpr unsigned char alphabet[] = {
        'a', 'b', ' ', '\r', '\n', '\r', '\n', '[', '\\', ']', '{', '|', '}', '~', '^', 132,
        134, 142, 143, 148,  153,  129,  154,  0,   8,    11,  27,  31,  127, 255, 200};
    for (char& c : text) {
        c = static_cast<char>(alphabet[static_cast<unsigned char>(c) % sizeof alphabet]);
    }
    return text;
}

using Translate = void (*)(unsigned char*, std::size_t);

void check_translation(const char* what, Translate translate, unsigned char (*model)(unsigned char),
                       std::string_view bytes, std::size_t offset) {
    std::string expected;
    for (char c : bytes) expected += static_cast<char>(model(static_cast<unsigned char>(c)));
    ExactBuffer buffer(bytes, offset);
    translate(buffer.data(), bytes.size());
    check_bytes(what, expected, buffer.view(bytes.size()));
}

using Drop = std::size_t (*)(const unsigned char*, std::size_t, unsigned char*);

void check_drop(const char* what, Drop drop, std::string_view bytes, std::size_t offset,
                std::size_t out_offset) {
    ExactBuffer in(bytes, offset);
    ExactBuffer out("", out_offset, bytes.size() + drop_slack);
    const std::size_t kept = drop(in.data(), bytes.size(), out.data());
    check_bytes(what, model::drop_carriage_returns(bytes), out.view(kept));
}

void run(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    Choices choose(input.u32());
    std::string bytes = input.rest();
    if (setup & 1) bytes = with_small_alphabet(std::move(bytes));
    const std::size_t offset = setup >> 2 & 31;
    const std::size_t out_offset = choose.below(32);

    check_translation("nord8", translate_nord8, model::nord8_byte, bytes, offset);
    for_each_form("nord8", nord8_forms, [&](const KernelForm<TranslateBytes>& form) {
        check_translation(("nord8 " + std::string(form.name)).c_str(), form.function,
                          model::nord8_byte, bytes, offset);
    });
    check_translation("nord7", translate_nord7, model::nord7_byte, bytes, offset);
    for_each_form("nord7", nord7_forms, [&](const KernelForm<TranslateBytes>& form) {
        check_translation(("nord7 " + std::string(form.name)).c_str(), form.function,
                          model::nord7_byte, bytes, offset);
    });
    check_drop("crdrop", drop_carriage_returns, bytes, offset, out_offset);
    for_each_form("crdrop", drop_carriage_returns_forms,
                  [&](const KernelForm<DropCarriageReturns>& form) {
                      check_drop(("crdrop " + std::string(form.name)).c_str(), form.function, bytes,
                                 offset, out_offset);
                  });
    check_translation(
        "dropnord", [](unsigned char* b, std::size_t n) { translate_dropnord(b, n); },
        model::dropnord_byte, bytes, offset);
    for_each_form("dropnord", dropnord_forms, [&](const KernelForm<TranslateDropnord>& form) {
        check_translation(("dropnord " + std::string(form.name)).c_str(), form.function,
                          model::dropnord_byte, bytes, offset);
    });
    {
        const std::string_view head = std::string_view(bytes).substr(0, Row::capacity);
        Row row(head);
        translate_dropnord(row);
        std::string expected;
        for (char c : head) expected += static_cast<char>(model::dropnord_byte(c));
        check_bytes("dropnord row", expected, row.view());
    }

    // The PC text check, fed in blocks as the filter reads them.
    PcTextCheck check;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min(bytes.size() - at, choose.between(1, 2 * 64 + 1));
        ExactBuffer block(std::string_view(bytes).substr(at, n), 0);
        check.take(block.data(), n);
        at += n;
    }
    check_value("crdrop PC text check", model::passes_pc_text_check(bytes), check.passes());
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
