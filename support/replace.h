#pragma once

#include <string_view>

#include "support/row.h"

namespace nordtext {

/// Replaces every occurrence of `search` in `row` by `replacement`.
///
/// Occurrences are taken from left to right without overlap, and the
/// replacement text is never searched again, so no new occurrence forms
/// where the text around a replaced one closes up. In a row where `search`
/// occurs, every byte 0 the row already held is replaced as well (byte 0 is
/// the placeholder of the substitution); a row without an occurrence is left
/// exactly as it was. The result keeps its first 255 bytes. An empty search
/// text never occurs.
void replace_all(std::string_view search, std::string_view replacement, Row& row);

/// The same substitution, from `source` into `result`; returns false, and
/// leaves `result` alone, when `search` does not occur in `source`.
bool replace_all(std::string_view search, std::string_view replacement, std::string_view source,
                 Row& result);

}  // namespace nordtext
