#pragma once

// The reading side of the streams: rows cut out of text read block by
// block, which ends at the physical end or in front of the first byte 26.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kernels/cr_index.h"
#include "kernels/line_end_bytes.h"
#include "support/block_reader.h"
#include "support/plain_row_cursor.h"
#include "support/row.h"

namespace nordtext {

/// The rows of a run that lost bytes to the 255-byte limit of a row.
struct CutRows {
    std::uint64_t count = 0;
    /// The number of the first, counted from 1 in the input.
    std::uint64_t first = 0;
    /// The first was the whole input, holding LF bytes and no CR: text with
    /// LF line ends, all of it one row.
    bool line_feeds_only = false;
};

/// Cuts rows out of text read block by block (BlockReader) into a buffer of
/// a fixed size: rows copied or viewed in place, stretches of plain rows,
/// or whole blocks. The input ends at the physical end or in front of the
/// first byte 26. A failed read throws IoFailure.
///
/// Between calls: the buffered block is the bytes [0, end_) of buffer_,
/// all of them text (a byte 26 ends the block and the input), and
/// readable_past_end bytes after end_ may be read; the bytes in front of
/// next_ are consumed, and next_ is where the next row starts, except that
/// while line_feed_may_follow_ an LF at next_ still belongs to the line end
/// of the row handed out last. When indexed_, carriage_returns_ holds the
/// CR index of the whole groups over [0, end_) and index_notes_ what
/// indexing saw; bits past end_ are stale and never looked at. rows_read_
/// is the number of rows consumed so far.
class InStream {
  public:
    /// The bytes that one 64-bit word of the CR index stands for; the buffer
    /// holds whole groups.
    static constexpr std::size_t group = cr_index_group;
    /// Bytes past the end of the buffered input that may be read, though
    /// they mean nothing: room for loops that read whole vectors.
    static constexpr std::size_t readable_past_end = 64;

    InStream(int fd, std::size_t buffer_size);

    /// Typed text as a file would hold it (BlockReader): set before the
    /// first read.
    void decode_utf8() { reader_.decode_utf8(); }
    void end_rows_at_line_feeds() { reader_.end_rows_at_line_feeds(); }

    /// Changes the buffer size; bytes already buffered are kept.
    void set_buffer_size(std::size_t buffer_size);

    /// True when no byte is left before the physical end or the mark.
    /// Consumes nothing but the LF that may still belong to the last row's
    /// line end.
    bool at_end_of_input() {
        if (line_feed_may_follow_) settle_line_end();
        return next_ == end_ && !refill();
    }

    /// Reads the next row into `row`: bytes up to the next CR (or the end of
    /// the input), of which the first 255 are kept; the rest of the line is
    /// skipped, and the line end (CR, or CR LF) is consumed. A lone LF is an
    /// ordinary byte of the row. A row that loses bytes so is noted in
    /// cut_rows().
    void read_row(Row& row);

    /// The rows that lost bytes: cut on reading, or noted by the caller.
    const CutRows& cut_rows() const { return cut_rows_; }
    /// Notes that the row read last lost bytes after it was read (a
    /// transform made it longer than a row holds). A row is counted once,
    /// however often it is noted.
    void note_cut_row() {
        if (cut_rows_.count > 0 && last_cut_row_ == rows_read_) return;
        if (cut_rows_.count++ == 0) cut_rows_.first = rows_read_;
        last_cut_row_ = rows_read_;
    }

    /// From now on a row cut at 255 bytes leaves the rest of its line unread
    /// instead of skipping it. For a reader that stops at such a row: a line
    /// that never ends (a device such as /dev/zero) is then not read through.
    void leave_rest_of_cut_rows() { skip_rest_of_cut_rows_ = false; }

    /// Reads the next row as read_row() does, but hands it out as a view that
    /// stays valid until the next read. A row that lies whole in the buffer
    /// is not copied.
    std::string_view next_row() {
        if (line_feed_may_follow_) settle_line_end();
        std::string_view row;
        if (indexed_ && next_ != end_ && take_buffered_row(row)) return row;
        return next_row_from_new_block();
    }
    /// Hands out every byte buffered before the end, refilling first when the
    /// buffer is used up, and consumes them. The bytes may be changed in
    /// place. Empty at the end of the input.
    std::span<unsigned char> take_block();

    /// The rows at the front of the buffered input that are plain, for a
    /// cursor to take: each of at most `limit` bytes and ended by CR LF, the
    /// LF buffered too, so that the row written (the row and CR LF) is the
    /// very bytes read. Refills first when the buffer is used up. Nothing is
    /// consumed (consume_rows()); the bytes of the rows may be changed in
    /// place, but the line ends of rows not consumed stay where they are.
    /// The bytes of the block, and up to readable_past_end bytes past the
    /// rows, may be read. Rows that a cursor of the same limit took whole
    /// (take_all()) are not looked at again in the same block.
    PlainRowCursor plain_rows(std::size_t limit);

    /// All of the plain rows at the front of the buffered input at once:
    /// plain_rows(), taken whole. Empty when the next row is not plain, or
    /// at the end of the input.
    std::span<unsigned char> peek_plain_rows(std::size_t limit) {
        PlainRowCursor rows = plain_rows(limit);
        rows.take_all();
        return rows.taken();
    }

    /// Consumes the empty rows at the front of the buffered input (line ends
    /// alone: CR LF, or a lone CR) and returns their number; 0 when the next
    /// row is not empty. Refills first when the buffer is used up.
    /// True when the next row is known to be empty: a CR is the next byte
    /// buffered.
    bool next_row_is_empty() const {
        return !line_feed_may_follow_ && next_ < end_ && buffer_[next_] == carriage_return;
    }

    std::size_t take_empty_rows() {
        // The common case first: a row with bytes, whole in the buffer.
        if (!line_feed_may_follow_ && next_ < end_ && buffer_[next_] != carriage_return) return 0;
        return take_empty_rows_from_here();
    }

    /// Consumes the first `size` bytes of the rows a cursor took
    /// (plain_rows()), which end with a row's CR LF; returns the number of
    /// rows in them, their CRs.
    std::size_t consume_rows(std::size_t size) {
        const std::size_t rows = count_carriage_returns(next_, next_ + size);
        next_ += size;
        rows_read_ += rows;
        return rows;
    }

  private:
    /// Reads the next block. False (and nothing read) at the end of input.
    bool refill();
    /// take_empty_rows() once it may find any.
    std::size_t take_empty_rows_from_here();
    /// Continues filling `row` from the input up to the line end or 255
    /// bytes, then consumes the line end (or the rest of an overlong line).
    void continue_row(Row& row);
    /// Consumes the rest of the current line, its CR and an LF after it.
    /// False when the input ended before a CR.
    bool skip_rest_of_line();
    /// Consumes an LF if it is the next byte.
    void skip_line_feed() {
        if (next_ == end_ && !refill()) return;
        if (buffer_[next_] == line_feed) ++next_;
    }
    /// Consumes the LF of a CR LF whose CR ended the previous row.
    void settle_line_end() {
        line_feed_may_follow_ = false;
        skip_line_feed();
    }
    /// Notes where the CR bytes of the buffered block are, one bit a byte.
    void index_carriage_returns();
    /// The position of the first CR in [from, limit), or limit when none.
    /// Bytes of the last group past end_ may be stale; limit <= end_ keeps
    /// them out.
    std::size_t find_carriage_return(std::size_t from, std::size_t limit) const {
        std::size_t w = from / group;
        std::uint64_t bits = carriage_returns_[w] & (~std::uint64_t{0} << (from % group));
        for (;;) {
            if (bits != 0) {
                std::size_t at = w * group + static_cast<std::size_t>(std::countr_zero(bits));
                return std::min(at, limit);
            }
            if (++w * group >= limit) return limit;
            bits = carriage_returns_[w];
        }
    }
    /// The number of CR bytes in [from, to) of the indexed buffer.
    std::size_t count_carriage_returns(std::size_t from, std::size_t to) const;
    /// Takes the next row into `row` when it lies whole, with its CR, in the
    /// indexed buffer: the common case, with no copy. An LF right after the
    /// CR belongs to the line end; when the CR is the last buffered byte, it
    /// is looked for later.
    bool take_buffered_row(std::string_view& row) {
        const std::size_t limit = std::min(end_, next_ + Row::capacity);
        const std::size_t cr = find_carriage_return(next_, limit);
        if (cr == limit) return false;
        row = {reinterpret_cast<const char*>(buffer_.data() + next_), cr - next_};
        ++rows_read_;
        next_ = cr + 1;
        if (next_ == end_) {
            line_feed_may_follow_ = true;
        } else if (buffer_[next_] == line_feed) {
            ++next_;
        }
        return true;
    }
    /// next_row() when the row does not lie whole in the indexed buffer.
    std::string_view next_row_from_new_block();

    BlockReader reader_;
    std::size_t read_size_;  // bytes asked for in one read
    // Rounded up to whole 64-byte groups so the CR index can look at whole
    // groups; bytes past end_ are never used.
    std::vector<unsigned char> buffer_;
    std::size_t next_ = 0;  // first unread byte
    std::size_t end_ = 0;   // one past the last usable byte in buffer_
    // A row handed out as a view ended at a CR; an LF right after it still
    // belongs to its line end. It is consumed before anything else is read,
    // so that the view stays valid until then.
    bool line_feed_may_follow_ = false;
    bool skip_rest_of_cut_rows_ = true;
    std::uint64_t rows_read_ = 0;
    CutRows cut_rows_;
    std::uint64_t last_cut_row_ = 0;
    // A cursor that took the rows whole found them plain up to here in the
    // buffered block (0: none did yet); a later cursor of the same limit
    // that starts in front of here goes on from here.
    std::size_t plain_end_ = 0;
    std::size_t plain_limit_ = 0;  // the row limit of that cursor
    Row spill_;                    // rows that do not lie whole in the buffer
    // Bit k of word w is set when byte group*w+k of the block is a CR. Built
    // when rows are first read from a block, which makes finding the end of
    // each row cheap.
    std::vector<std::uint64_t> carriage_returns_;
    IndexNotes index_notes_;
    bool indexed_ = false;
};

}  // namespace nordtext
