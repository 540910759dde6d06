#pragma once

// Some text held whole, with its CR index, for walking its plain rows as a
// stream walks those of a block.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kernels/cr_index.h"
#include "support/plain_row_cursor.h"

namespace nordtext {

/// A copy of some text with its CR index, for walking its plain rows as
/// InStream does: for tests and for callers that hold their text whole.
class IndexedText {
  public:
    explicit IndexedText(std::string_view text);
    PlainRowCursor plain_rows(std::size_t limit);
    /// The copy, which a cursor's rows point into.
    std::span<unsigned char> bytes() { return {bytes_.data(), size_}; }

  private:
    std::vector<unsigned char> bytes_;
    std::vector<std::uint64_t> crs_;
    IndexNotes notes_;
    std::size_t size_;
};

}  // namespace nordtext
