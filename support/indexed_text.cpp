/*
 * Copies text into a buffer padded to whole groups plus the readable margin and indexes its CRs
 * once, so that a cursor can walk its plain rows as over a stream's block.
 */
#include "support/indexed_text.h"

#include <cstring>

#include "support/in_stream.h"

namespace nordtext {

IndexedText::IndexedText(std::string_view text)
    : bytes_(whole_groups(text.size()) + InStream::readable_past_end),
      crs_(whole_groups(text.size()) / InStream::group),
      size_(text.size()) {
    std::memcpy(bytes_.data(), text.data(), text.size());
    // The padding bytes are zero, so the index has no CR bits past the text.
    notes_ = nordtext::index_carriage_returns(bytes_.data(), crs_.size(), crs_.data());
}

PlainRowCursor IndexedText::plain_rows(std::size_t limit) {
    return {bytes_.data(), crs_.data(), notes_, 0, size_, limit};
}

}  // namespace nordtext
