/*
 * Cuts rows out of text read block by block into one reusable buffer, and indexes the CR bytes of
 * a block the first time rows are looked for in it. The positions next_ and end_, the CR index and
 * plain_end_ all refer to the block now in the buffer, so refill() and set_buffer_size() reset
 * them together. Readers first consume an LF left pending by a row that ended on the block's last
 * byte, so that no row starts with it.
 */
#include "support/in_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "kernels/cr_index.h"

namespace nordtext {

// The CR index is made with the buffer: a run allocates nothing once its
// streams are in place.
InStream::InStream(int fd, std::size_t buffer_size)
    : reader_(fd),
      read_size_(buffer_size),
      buffer_(whole_groups(buffer_size) + readable_past_end),
      carriage_returns_(buffer_.size() / group) {}

void InStream::set_buffer_size(std::size_t buffer_size) {
    // Sized for at least the unread bytes, so shrinking below them loses nothing; moving those
    // bytes to the front shifts every position, so the CR index and the plain-row mark are
    // dropped.
    std::vector<unsigned char> resized(whole_groups(std::max(buffer_size, end_ - next_)) +
                                       readable_past_end);
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(next_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), resized.begin());
    end_ -= next_;
    next_ = 0;
    indexed_ = false;
    plain_end_ = 0;
    read_size_ = buffer_size;
    buffer_ = std::move(resized);
    carriage_returns_.resize(buffer_.size() / group);
}

bool InStream::refill() {
    // A buffer made of whole groups always has room for what the reader
    // needs at the least.
    static_assert(group >= BlockReader::smallest_buffer);
    // Called only once next_ has reached end_: the old block is dropped whole and a new one read
    // from the start of the buffer.
    const std::size_t count = reader_.read(buffer_.data(), read_size_);
    next_ = 0;
    end_ = count;
    indexed_ = false;
    plain_end_ = 0;
    return count > 0;
}

bool InStream::skip_rest_of_line() {
    for (;;) {
        // A line longer than the block is consumed block by block until a CR or the end of the
        // input.
        if (next_ == end_ && !refill()) return false;
        const unsigned char* from = buffer_.data() + next_;
        auto* cr =
            static_cast<const unsigned char*>(std::memchr(from, carriage_return, end_ - next_));
        if (cr != nullptr) {
            next_ = static_cast<std::size_t>(cr - buffer_.data()) + 1;
            skip_line_feed();
            return true;
        }
        next_ = end_;
    }
}

void InStream::read_row(Row& row) {
    if (line_feed_may_follow_) settle_line_end();
    row.clear();
    // Counted before filling, so that note_cut_row() records this row's number.
    ++rows_read_;
    continue_row(row);
}

void InStream::continue_row(Row& row) {
    while (!row.full()) {
        if (next_ == end_ && !refill()) return;
        const unsigned char* from = buffer_.data() + next_;
        // The search stops at the row's room, so the copy never overruns it; a CR further on is
        // found on a later pass or after the row fills.
        std::size_t span = std::min(end_ - next_, row.room());
        auto* cr = static_cast<const unsigned char*>(std::memchr(from, carriage_return, span));
        if (cr != nullptr) {
            std::size_t taken = static_cast<std::size_t>(cr - from);
            std::memcpy(row.data() + row.size(), from, taken);
            row.set_size(row.size() + taken);
            next_ += taken + 1;
            skip_line_feed();
            return;
        }
        std::memcpy(row.data() + row.size(), from, span);
        row.set_size(row.size() + span);
        next_ += span;
    }
    // The row is full: its line loses bytes unless it ends right here.
    if (next_ == end_ && !refill()) return;
    const bool cut = buffer_[next_] != carriage_return;
    if (cut) note_cut_row();
    if (!skip_rest_of_cut_rows_) return;
    const bool line_ended = skip_rest_of_line();
    // A first row that is cut, has no CR before the end of the input and holds an LF marks text
    // with LF line ends.
    if (cut && !line_ended && rows_read_ == 1 &&
        std::memchr(row.data(), line_feed, row.size()) != nullptr) {
        cut_rows_.line_feeds_only = true;
    }
}

std::string_view InStream::next_row_from_new_block() {
    if (next_ == end_ && !refill()) return {};
    if (!indexed_) index_carriage_returns();
    std::string_view row;
    if (take_buffered_row(row)) return row;
    // The row crosses the block end, is longer than 255 bytes or ends the input without a CR: it
    // is copied into spill_, whose view lasts until the next copy.
    read_row(spill_);
    return spill_.view();
}

void InStream::index_carriage_returns() {
    // Example: end_ = 130 with groups of 64 gives 3 words; the bits of the third word for bytes
    // 130 to 191 are stale.
    const std::size_t words = (end_ + group - 1) / group;
    if (carriage_returns_.size() < words) carriage_returns_.resize(words);
    index_notes_ =
        nordtext::index_carriage_returns(buffer_.data(), words, carriage_returns_.data());
    indexed_ = true;
}

std::size_t InStream::count_carriage_returns(std::size_t from, std::size_t to) const {
    if (from >= to) return 0;
    const std::size_t first = from / group;
    const std::size_t last = (to - 1) / group;
    // Example: from = 70, to = 200 spans words 1 to 3; head drops bits 0 to 5 of word 1, tail
    // keeps bits 0 to 7 of word 3 (bytes 192 to 199), and word 2 counts whole.
    const std::uint64_t head = ~std::uint64_t{0} << (from % group);
    const std::uint64_t tail = ~std::uint64_t{0} >> (group - 1 - (to - 1) % group);
    if (first == last) {
        return static_cast<std::size_t>(std::popcount(carriage_returns_[first] & head & tail));
    }
    return static_cast<std::size_t>(std::popcount(carriage_returns_[first] & head)) +
           count_bits(carriage_returns_.data() + first + 1, last - first - 1) +
           static_cast<std::size_t>(std::popcount(carriage_returns_[last] & tail));
}

PlainRowCursor InStream::plain_rows(std::size_t limit) {
    if (line_feed_may_follow_) settle_line_end();
    if (next_ == end_) refill();
    if (!indexed_ && next_ < end_) index_carriage_returns();
    // The rows up to plain_end_ were found plain before, within the same
    // limit, and their line ends have not moved since: only rows in front
    // of it were consumed.
    if (next_ >= plain_end_ || limit != plain_limit_) plain_end_ = next_;
    plain_limit_ = limit;
    // The cursor is given plain_end_ by address, so that rows it takes whole are remembered.
    return {buffer_.data(), carriage_returns_.data(), index_notes_, next_, end_, limit,
            &plain_end_};
}

std::size_t InStream::take_empty_rows_from_here() {
    if (line_feed_may_follow_) settle_line_end();
    if (next_ == end_ && !refill()) return 0;
    std::size_t rows = 0;
    // Eight bytes at a time while they are all lone CRs, or four CR LFs.
    constexpr std::uint64_t lone_crs = 0x0D0D0D0D0D0D0D0Du;
    constexpr std::uint64_t crlfs = 0x0A0D0A0D0A0D0A0Du;  // "\r\n" four times, little-endian
    // More than 8 bytes must remain so that byte next_+8 can be checked; an LF there would be the
    // line end of the eighth CR, so that case goes byte by byte.
    while (end_ - next_ > 8) {
        std::uint64_t word;
        std::memcpy(&word, buffer_.data() + next_, 8);
        if (word == lone_crs && buffer_[next_ + 8] != line_feed) {
            rows += 8;
        } else if (word == crlfs && std::endian::native == std::endian::little) {
            rows += 4;
        } else {
            break;
        }
        next_ += 8;
    }
    while (next_ < end_ && buffer_[next_] == carriage_return) {
        ++rows;
        if (++next_ == end_) {
            // An LF in the next block still belongs to this line end.
            line_feed_may_follow_ = true;
            break;
        }
        // A CR followed by an LF is one row, not two.
        if (buffer_[next_] == line_feed) ++next_;
    }
    rows_read_ += rows;
    return rows;
}

std::span<unsigned char> InStream::take_block() {
    if (line_feed_may_follow_) settle_line_end();
    if (next_ == end_ && !refill()) return {};
    // The span stays valid until the next refill, which reuses the buffer.
    std::span<unsigned char> block(buffer_.data() + next_, end_ - next_);
    next_ = end_;
    return block;
}

}  // namespace nordtext
