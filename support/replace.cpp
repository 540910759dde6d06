#include "support/replace.h"

#include <array>
#include <cstring>

#include "kernels/text_search.h"

namespace nordtext {
namespace {

/// Appends `text` to `out`, each byte 0 in it replaced by `replacement`.
void append_expanding_placeholders(Row& out, std::string_view text, std::string_view replacement) {
    while (!text.empty()) {
        // Bytes that no longer fit are dropped, and the row knows it.
        if (out.full()) {
            out.append(text);
            return;
        }
        auto* zero = static_cast<const char*>(std::memchr(text.data(), 0, text.size()));
        if (zero == nullptr) {
            out.append(text);
            return;
        }
        std::size_t before = static_cast<std::size_t>(zero - text.data());
        out.append(text.substr(0, before));
        out.append(replacement);
        text.remove_prefix(before + 1);
    }
}

}  // namespace

bool replace_all(std::string_view search, std::string_view replacement, std::string_view source,
                 Row& result) {
    // Every occurrence in a row, found in one pass; a row holds at most as
    // many as it has bytes, and any beyond the 255th byte fall off anyway.
    std::array<std::size_t, Row::capacity> found;
    std::size_t count = find_all(source, search, found.data(), found.size());
    if (count == 0) return false;
    result.clear();
    // Most rows hold no byte 0 at all; they need no look for placeholders.
    const bool has_placeholders = std::memchr(source.data(), 0, source.size()) != nullptr;
    auto append_text = [&](std::string_view text) {
        if (has_placeholders) {
            append_expanding_placeholders(result, text, replacement);
        } else {
            result.append(text);
        }
    };
    std::size_t from = 0;
    for (std::size_t k = 0; k < count && !result.full(); ++k) {
        append_text(source.substr(from, found[k] - from));
        result.append(replacement);
        from = found[k] + search.size();
    }
    append_text(source.substr(from));
    return true;
}

void replace_all(std::string_view search, std::string_view replacement, Row& row) {
    const Row original = row;
    replace_all(search, replacement, original.view(), row);
}

}  // namespace nordtext
