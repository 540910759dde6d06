#pragma once

// Buffered text streams over host file descriptors: the reading side knows
// where text input ends (the physical end or the first byte 26) and how a row
// is cut out of it; the writing side moves bytes in blocks of its buffer size
// and shows code page 437 text correctly on a UTF-8 terminal.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "kernels/cr_index.h"
#include "kernels/line_ends.h"
#include "support/block_reader.h"
#include "support/row.h"

namespace nordtext {

/// Walks the plain rows at the front of a block of text, row by row, through
/// the block's CR index: rows of at most `limit` bytes, each ended by a CR
/// and an LF that lie in the block. The bytes of a row may be changed in
/// place.
class PlainRowCursor {
  public:
    /// The rows of `block` from byte `from` on, up to byte `end`; `crs` is
    /// the CR index of the block's whole groups (bits past `end` are not
    /// looked at), and `notes` what indexing them saw.
    PlainRowCursor(unsigned char* block, const std::uint64_t* crs, IndexNotes notes,
                   std::size_t from, std::size_t end, std::size_t limit)
        : block_(block),
          crs_(crs),
          notes_(notes),
          from_(from),
          at_(from),
          end_(end),
          limit_(limit),
          word_(from / cr_index_group),
          bits_(from < end ? crs[word_] & (~std::uint64_t{0} << (from % cr_index_group)) : 0) {}

    /// False when a byte 0 may stand in the block.
    bool holds_no_byte_zero() const { return !notes_.byte_zero; }

    /// Takes the next row when it is plain: `row` is its first byte and
    /// `length` its length (the CR LF follows). False, with nothing taken,
    /// when the next row is not plain or the block holds no more rows.
    bool next(unsigned char*& row, std::size_t& length) {
        const std::size_t from = at_;
        if (!take_row(at_, word_, bits_)) return false;
        row = block_ + from;
        length = at_ - 2 - from;
        return true;
    }

    /// Takes every plain row that is left.
    void take_all() {
        if (take_to_last_line_end()) return;
        // In locals: the row bytes read could otherwise be the members, for
        // all the compiler knows.
        std::size_t at = at_;
        std::size_t word = word_;
        std::uint64_t bits = bits_;
        // Where every CR is followed by an LF, and rows within one group are
        // all within the limit, a group's rows are taken together: only the
        // first can be too long, and only the last can lack its LF.
        if (!notes_.lone_carriage_return && limit_ >= cr_index_group) {
            for (;;) {
                while (bits == 0 && (word + 1) * cr_index_group < end_) bits = crs_[++word];
                if (bits == 0) break;
                const std::size_t base = word * cr_index_group;
                const std::size_t first = base + static_cast<std::size_t>(std::countr_zero(bits));
                const std::size_t last =
                    base + cr_index_group - 1 - static_cast<std::size_t>(std::countl_zero(bits));
                if (first - at > limit_ || last + 1 >= end_) break;
                at = last + 2;
                bits = 0;
            }
        }
        while (take_row(at, word, bits)) {
        }
        at_ = at;
        word_ = word;
        bits_ = bits;
    }

    /// Takes every plain row that is left, as take_all() does, handing each
    /// to `take(row, length)` in turn, where the block's notes say that all
    /// of them are plain up to the last line end: no CR without its LF, no
    /// line past the limit. Then their CRs are walked with nothing to check.
    /// False, with nothing taken, where the notes do not say so.
    template <class Take>
    bool take_each_row(Take&& take) {
        std::size_t at = at_;
        std::size_t word = word_;
        std::uint64_t bits = bits_;
        if (!take_to_last_line_end()) return false;
        const std::size_t end = at_;
        for (;;) {
            while (bits == 0) bits = crs_[++word];
            const std::size_t cr =
                word * cr_index_group + static_cast<std::size_t>(std::countr_zero(bits));
            take(block_ + at, cr - at);
            at = cr + 2;
            if (at == end) return true;
            bits &= bits - 1;
        }
    }

    /// The rows taken so far, line ends included.
    std::span<unsigned char> taken() const { return {block_ + from_, at_ - from_}; }

  private:
    /// take_all() where the block's notes say that every CR is followed by
    /// an LF and that no line is longer than the limit (a limit of a group
    /// or more: lines within a group are shorter): up to the last CR
    /// whose LF lies in the block, at once. False, with nothing taken, where
    /// they do not, or no such CR is ahead.
    bool take_to_last_line_end() {
        if (notes_.lone_carriage_return || limit_ < cr_index_group ||
            notes_.longest_line > limit_ || end_ < at_ + 2) {
            return false;
        }
        // The last CR in front of the block's last byte, which its LF needs.
        std::size_t word = (end_ - 2) / cr_index_group;
        const std::size_t last_bit = (end_ - 2) % cr_index_group;
        std::uint64_t bits = crs_[word] & (~std::uint64_t{0} >> (cr_index_group - 1 - last_bit));
        while (bits == 0) {
            if (word == word_) return false;
            bits = crs_[--word];
        }
        const std::size_t bit =
            cr_index_group - 1 - static_cast<std::size_t>(std::countl_zero(bits));
        const std::size_t cr = word * cr_index_group + bit;
        if (cr < at_) return false;
        at_ = cr + 2;
        word_ = word;
        bits_ = bit + 1 == cr_index_group ? 0 : crs_[word] & (~std::uint64_t{0} << (bit + 1));
        return true;
    }

    /// Moves `at` past the row that starts there, when it is plain; `word`
    /// and `bits` are the CRs still to look at.
    bool take_row(std::size_t& at, std::size_t& word, std::uint64_t& bits) const {
        while (bits == 0) {
            if (++word * cr_index_group >= end_) return false;
            bits = crs_[word];
        }
        const std::size_t cr =
            word * cr_index_group + static_cast<std::size_t>(std::countr_zero(bits));
        // Past end_ the last group holds stale bytes.
        if (cr + 1 >= end_ || cr - at > limit_ || block_[cr + 1] != line_feed) return false;
        at = cr + 2;
        bits &= bits - 1;
        return true;
    }

    unsigned char* block_;
    const std::uint64_t* crs_;
    IndexNotes notes_;
    std::size_t from_;
    std::size_t at_;  // where the next row starts
    std::size_t end_;
    std::size_t limit_;
    std::size_t word_;
    std::uint64_t bits_;  // the CRs of word_ from at_ on
};

/// Copies `size` bytes in whole steps of copy_step bytes: it reads and
/// writes up to copy_step - 1 bytes past the end of both, which must be
/// there. Cheaper than a library copy for the short pieces of a row loop.
inline constexpr std::size_t copy_step = 32;
inline void copy_in_steps(unsigned char* to, const unsigned char* from, std::size_t size) {
    for (std::size_t at = 0; at < size; at += copy_step) std::memcpy(to + at, from + at, copy_step);
}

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

    /// The rows handed out or consumed so far: the number of the row read
    /// last.
    std::uint64_t rows_read() const { return rows_read_; }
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

    /// The rows at the front of the buffered input that are plain: each of
    /// at most `limit` bytes and ended by CR LF, the LF buffered too, so that
    /// the row written (the row and CR LF) is the very bytes read. Refills
    /// first when the buffer is used up. Nothing is consumed; the bytes may
    /// be changed in place before they are (consume_rows()). Empty when the
    /// next row is not plain, or at the end of the input.
    std::span<unsigned char> peek_plain_rows(std::size_t limit);

    /// True when it is known that no byte 0 stands in the buffered block,
    /// once it was looked at for plain rows.
    bool holds_no_byte_zero() const { return indexed_ && !index_notes_.byte_zero; }

    /// The plain rows at the front of the buffered input, as
    /// peek_plain_rows() finds them, one by one. Refills first when the
    /// buffer is used up. Nothing is consumed (consume_rows()). The bytes of
    /// the block, and up to readable_past_end bytes past the rows, may be
    /// read.
    PlainRowCursor plain_rows(std::size_t limit);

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

    /// Consumes the first `size` bytes that peek_plain_rows() gave, which
    /// end with a row's CR LF; returns the number of rows in them.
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
    // peek_plain_rows() found plain rows from where it started up to here
    // in the buffered block (0: not looked yet); a later look that starts at
    // a row within them goes on from here.
    std::size_t plain_end_ = 0;
    std::size_t plain_limit_ = 0;  // the row limit that look was made with
    Row spill_;                    // rows that do not lie whole in the buffer
    // Bit k of word w is set when byte group*w+k of the block is a CR. Built
    // when rows are first read from a block, which makes finding the end of
    // each row cheap.
    std::vector<std::uint64_t> carriage_returns_;
    IndexNotes index_notes_;
    bool indexed_ = false;
};

/// Writes bytes to a file descriptor in blocks of the buffer size. With
/// `show_as_utf8` on (standard output is a UTF-8 terminal) bytes 128..255
/// go out as the UTF-8 form of their code page 437 characters; otherwise
/// every byte goes out as it is. A failed write throws IoFailure.
///
/// The buffer is never left full: every write that fills it sends it, so
/// the next byte always has room. It holds at least one whole character
/// of the longest UTF-8 form, whatever size it is given.
///
/// A long write sends the whole blocks in it straight from where they are,
/// several in one system call, and gather_blocks() lets the buffer hold
/// several blocks that go out together. The blocks stay where they would
/// be: only flush() sends a block that is not full, and a write that fails
/// part way counts as failing in the block it reached.
class OutStream {
  public:
    OutStream(int fd, std::size_t buffer_size, bool show_as_utf8);

    /// An OutStream on standard output that shows code page 437 as UTF-8
    /// exactly when standard output is a terminal and the locale is UTF-8.
    static OutStream standard_output(std::size_t buffer_size);

    /// Writes what is buffered, then continues with a buffer of the new size.
    void set_buffer_size(std::size_t buffer_size);

    /// Writes what is buffered, then gathers `blocks` whole blocks of the
    /// buffer size before they go out, in one system call: for a regular
    /// file, where nothing waits for the bytes but the end of the run.
    void gather_blocks(std::size_t blocks);

    /// Points the stream, with nothing written yet, at its descriptor: for
    /// a buffer made before its file is opened.
    void attach(int fd) { fd_ = fd; }

    void write_byte(unsigned char byte) {
        if (show_as_utf8_ && byte >= 128) return write_translated(&byte, 1);
        block_[used_++] = byte;
        if (used_ == capacity_) flush_buffer();
    }

    /// Writes the bytes as they are.
    void write(const unsigned char* bytes, std::size_t size);
    void write_text(std::string_view text) {
        write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }

    /// Writes the line end: CR LF, unless set_line_end() chose another.
    void end_line() { write_text(line_end_); }
    /// Sets the line end that end_line() and write_line() write (a
    /// terminal adds the CR to a bare LF by itself). Rows always end in
    /// CR LF.
    void set_line_end(std::string_view line_end) { line_end_ = line_end; }
    /// Writes the text followed by the line end (CR LF, or what
    /// set_line_end() chose: the console ends its lines with LF).
    void write_line(std::string_view text) {
        write_text(text);
        end_line();
    }
    /// Writes the bytes followed by CR LF.
    void write_row(std::string_view bytes) {
        if (!show_as_utf8_ && capacity_ - used_ >= bytes.size() + 2) {
            unsigned char* out = block_ + used_;
            std::memcpy(out, bytes.data(), bytes.size());
            out[bytes.size()] = carriage_return;
            out[bytes.size() + 1] = line_feed;
            used_ += bytes.size() + 2;
            if (used_ == capacity_) flush_buffer();
            return;
        }
        write_text(bytes);
        write_text("\r\n");
    }
    void write_row(const Row& row) { write_row(row.view()); }

    /// Writes `count` line ends (CR LF): the rows of `count` empty rows.
    /// They must fit in the room left without filling the buffer
    /// (2 * count < room()).
    void write_line_ends(std::size_t count) {
        unsigned char* out = block_ + used_;
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] = carriage_return;
            out[2 * i + 1] = line_feed;
        }
        used_ += 2 * count;
    }

    /// Writes the last `length` bytes written `times` more times, when they
    /// are still in the buffer and at most longest_repeated, and are not
    /// shown as UTF-8; otherwise writes nothing and returns false.
    bool repeat_last(std::size_t length, std::size_t times);
    static constexpr std::size_t longest_repeated = 512;

    /// Writes `count` copies of `byte`.
    void write_repeated(std::size_t count, unsigned char byte) {
        if (count == 0) return;
        if (!show_as_utf8_ && capacity_ - used_ > count) {
            std::memset(block_ + used_, byte, count);
            used_ += count;
            return;
        }
        write_repeated_slowly(count, byte);
    }

    /// Writes out everything buffered.
    void flush() {
        if (used_ > 0) flush_buffer();
    }

    /// Bytes that can be written before the buffer is full and goes out.
    std::size_t room() const { return capacity_ - used_; }

    /// For loops that place many small pieces themselves: where the next
    /// byte goes. The caller writes at most room() bytes there, then tells
    /// how many with placed(). Not while showing code page 437 as UTF-8.
    unsigned char* free_space() { return block_ + used_; }
    void placed(std::size_t count) {
        used_ += count;
        if (used_ == capacity_) flush_buffer();
    }
    bool shows_as_utf8() const { return show_as_utf8_; }

    /// True when nothing has been written yet or the last byte written is
    /// an LF: what follows starts on a line of its own.
    bool at_line_start() const {
        return (used_ > 0 ? block_[used_ - 1] : last_byte_sent_) == line_feed;
    }

    /// Forgets what is buffered without writing it: nothing more goes out.
    void discard() { used_ = 0; }

    /// The bytes that went out. After a write threw: the bytes of the blocks
    /// in front of the block that failed, which starts here and may be in
    /// the file in part.
    std::uint64_t sent() const { return sent_; }
    /// The bytes written so far, sent or buffered.
    std::uint64_t position() const { return sent_ + used_; }

    int fd() const { return fd_; }

  private:
    void flush_buffer();
    /// Sends whole blocks straight from `bytes`.
    void send_blocks(const unsigned char* bytes, std::size_t size);
    void write_repeated_slowly(std::size_t count, unsigned char byte);
    void write_translated(const unsigned char* bytes, std::size_t size);

    int fd_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
    std::uint64_t sent_ = 0;
    // The block being filled: buffer_'s bytes.
    unsigned char* block_;
    std::size_t block_size_;
    // The bytes gathered before they go out: block_size_, or whole blocks
    // (gather_blocks()).
    std::size_t capacity_;
    // The last byte that left the buffer, or was written past it; an LF
    // while nothing has been.
    unsigned char last_byte_sent_ = line_feed;
    bool show_as_utf8_;
    std::string_view line_end_ = "\r\n";
};

}  // namespace nordtext
