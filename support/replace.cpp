#include "support/replace.h"

#include <cstring>

namespace nordtext {
namespace {

/// Appends `text` to `out`, each byte 0 in it replaced by `replacement`.
void append_expanding_placeholders(Row& out, std::string_view text, std::string_view replacement) {
    while (!text.empty() && !out.full()) {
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

void replace_all(std::string_view search, std::string_view replacement, Row& row) {
    if (search.empty()) return;
    std::size_t found = row.view().find(search);
    if (found == std::string_view::npos) return;
    const Row original = row;
    std::string_view text = original.view();

    row.clear();
    std::size_t from = 0;
    while (found != std::string_view::npos && !row.full()) {
        append_expanding_placeholders(row, text.substr(from, found - from), replacement);
        row.append(replacement);
        from = found + search.size();
        found = text.find(search, from);
    }
    append_expanding_placeholders(row, text.substr(from), replacement);
}

}  // namespace nordtext
