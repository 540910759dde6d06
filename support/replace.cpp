#include "support/replace.h"

#include <cstring>

#include "support/text_search.h"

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

bool replace_all(std::string_view search, std::string_view replacement, std::string_view source,
                 Row& result) {
    std::size_t found = find_text(source, search);
    if (found == std::string_view::npos) return false;
    result.clear();
    std::size_t from = 0;
    while (found != std::string_view::npos && !result.full()) {
        append_expanding_placeholders(result, source.substr(from, found - from), replacement);
        result.append(replacement);
        from = found + search.size();
        found = find_text(source, search, from);
    }
    append_expanding_placeholders(result, source.substr(from), replacement);
    return true;
}

void replace_all(std::string_view search, std::string_view replacement, Row& row) {
    const Row original = row;
    replace_all(search, replacement, original.view(), row);
}

}  // namespace nordtext
