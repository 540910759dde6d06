#include "support/streams.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "kernels/cr_index.h"
#include "support/cp437.h"
#include "support/host.h"
#include "support/io_failure.h"

namespace nordtext {

namespace {

std::size_t whole_groups(std::size_t size) {
    constexpr std::size_t group = InStream::group;
    return (size + group - 1) / group * group;
}

}  // namespace

// The CR index is made with the buffer: a run allocates nothing once its
// streams are in place.
InStream::InStream(int fd, std::size_t buffer_size)
    : reader_(fd),
      read_size_(buffer_size),
      buffer_(whole_groups(buffer_size) + readable_past_end),
      carriage_returns_(buffer_.size() / group) {}

void InStream::set_buffer_size(std::size_t buffer_size) {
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
    const std::size_t count = reader_.read(buffer_.data(), read_size_);
    next_ = 0;
    end_ = count;
    indexed_ = false;
    plain_end_ = 0;
    return count > 0;
}

bool InStream::skip_rest_of_line() {
    for (;;) {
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
    ++rows_read_;
    continue_row(row);
}

void InStream::continue_row(Row& row) {
    while (!row.full()) {
        if (next_ == end_ && !refill()) return;
        const unsigned char* from = buffer_.data() + next_;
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
    read_row(spill_);
    return spill_.view();
}

void InStream::index_carriage_returns() {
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
    const std::uint64_t head = ~std::uint64_t{0} << (from % group);
    const std::uint64_t tail = ~std::uint64_t{0} >> (group - 1 - (to - 1) % group);
    if (first == last) {
        return static_cast<std::size_t>(std::popcount(carriage_returns_[first] & head & tail));
    }
    return static_cast<std::size_t>(std::popcount(carriage_returns_[first] & head)) +
           count_bits(carriage_returns_.data() + first + 1, last - first - 1) +
           static_cast<std::size_t>(std::popcount(carriage_returns_[last] & tail));
}

std::span<unsigned char> InStream::peek_plain_rows(std::size_t limit) {
    if (line_feed_may_follow_) settle_line_end();
    if (next_ == end_ && !refill()) return {};
    if (!indexed_) index_carriage_returns();
    // The rows up to plain_end_ were found plain before, within the same
    // limit, and have not been touched since: only the rows a translation
    // changed were consumed.
    std::size_t at = next_ < plain_end_ && limit == plain_limit_ ? plain_end_ : next_;
    plain_limit_ = limit;
    PlainRowCursor rows(buffer_.data(), carriage_returns_.data(), index_notes_, at, end_, limit);
    rows.take_all();
    plain_end_ = at + rows.taken().size();
    return {buffer_.data() + next_, plain_end_ - next_};
}

PlainRowCursor InStream::plain_rows(std::size_t limit) {
    if (line_feed_may_follow_) settle_line_end();
    if (next_ == end_) refill();
    if (!indexed_ && next_ < end_) index_carriage_returns();
    return {buffer_.data(), carriage_returns_.data(), index_notes_, next_, end_, limit};
}

IndexedText::IndexedText(std::string_view text)
    : bytes_(whole_groups(text.size()) + InStream::readable_past_end),
      crs_(whole_groups(text.size()) / InStream::group),
      size_(text.size()) {
    std::memcpy(bytes_.data(), text.data(), text.size());
    notes_ = nordtext::index_carriage_returns(bytes_.data(), crs_.size(), crs_.data());
}

PlainRowCursor IndexedText::plain_rows(std::size_t limit) {
    return {bytes_.data(), crs_.data(), notes_, 0, size_, limit};
}

std::size_t InStream::take_empty_rows_from_here() {
    if (line_feed_may_follow_) settle_line_end();
    if (next_ == end_ && !refill()) return 0;
    std::size_t rows = 0;
    // Eight bytes at a time while they are all lone CRs, or four CR LFs.
    constexpr std::uint64_t lone_crs = 0x0D0D0D0D0D0D0D0Du;
    constexpr std::uint64_t crlfs = 0x0A0D0A0D0A0D0A0Du;  // "\r\n" four times, little-endian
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
        if (buffer_[next_] == line_feed) ++next_;
    }
    rows_read_ += rows;
    return rows;
}

std::span<unsigned char> InStream::take_block() {
    if (line_feed_may_follow_) settle_line_end();
    if (next_ == end_ && !refill()) return {};
    std::span<unsigned char> block(buffer_.data() + next_, end_ - next_);
    next_ = end_;
    return block;
}

namespace {

/// Room for the longest UTF-8 form of a code page 437 character.
constexpr std::size_t smallest_out_buffer = 3;

}  // namespace

OutStream::OutStream(int fd, std::size_t buffer_size, bool show_as_utf8)
    : fd_(fd),
      buffer_(std::max(buffer_size, smallest_out_buffer)),
      block_(buffer_.data()),
      block_size_(buffer_.size()),
      capacity_(block_size_),
      show_as_utf8_(show_as_utf8) {}

OutStream OutStream::standard_output(std::size_t buffer_size) {
    bool utf8_terminal = host::is_terminal(host::standard_output) && host::locale_is_utf8();
    return OutStream(host::standard_output, buffer_size, utf8_terminal);
}

void OutStream::set_buffer_size(std::size_t buffer_size) {
    flush();
    buffer_.assign(std::max(buffer_size, smallest_out_buffer), 0);
    block_ = buffer_.data();
    block_size_ = buffer_.size();
    capacity_ = block_size_;
}

void OutStream::gather_blocks(std::size_t blocks) {
    flush();
    buffer_.assign(block_size_ * std::max<std::size_t>(blocks, 1), 0);
    block_ = buffer_.data();
    capacity_ = buffer_.size();
}

void OutStream::flush_buffer() {
    std::size_t size = used_;
    used_ = 0;
    if (size == 0) return;
    last_byte_sent_ = block_[size - 1];
    auto [written, error] = host::write_counted(fd_, block_, size);
    if (error != 0) {
        // Blocks gathered fail as if each had gone out on its own.
        sent_ += written - written % block_size_;
        throw IoFailure{error, StreamDirection::writing, fd_};
    }
    sent_ += size;
}

void OutStream::send_blocks(const unsigned char* bytes, std::size_t size) {
    last_byte_sent_ = bytes[size - 1];
    auto [written, error] = host::write_counted(fd_, bytes, size);
    if (error != 0) {
        // The block that was going out when the write failed is the one
        // that failed, as if each block had gone out on its own.
        sent_ += written - written % block_size_;
        throw IoFailure{error, StreamDirection::writing, fd_};
    }
    sent_ += size;
}

void OutStream::write(const unsigned char* bytes, std::size_t size) {
    if (show_as_utf8_) return write_translated(bytes, size);
    while (size > 0) {
        if (used_ == 0 && size >= block_size_) {
            const std::size_t whole = size - size % block_size_;
            send_blocks(bytes, whole);
            bytes += whole;
            size -= whole;
            continue;
        }
        std::size_t n = std::min(size, capacity_ - used_);
        std::memcpy(block_ + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
        if (used_ == capacity_) flush_buffer();
    }
}

bool OutStream::repeat_last(std::size_t length, std::size_t times) {
    // Bytes shown as UTF-8 are in the buffer as they were sent: written
    // again, they would be translated twice.
    if (show_as_utf8_) return false;
    // The pattern leaves the buffer when it goes out: a copy of its own.
    std::array<unsigned char, longest_repeated> pattern;
    if (length > used_ || length > pattern.size()) return false;
    std::memcpy(pattern.data(), block_ + used_ - length, length);
    if (length == 0) return true;
    while (times > 0) {
        // As many whole copies as the room takes, made by doubling what is
        // already copied; a copy that does not fit goes as any write.
        const std::size_t copies = std::min(times, room() / length);
        if (copies == 0) {
            write(pattern.data(), length);
            --times;
            continue;
        }
        unsigned char* out = block_ + used_;
        std::memcpy(out, pattern.data(), length);
        const std::size_t total = copies * length;
        for (std::size_t done = length; done < total;) {
            const std::size_t n = std::min(done, total - done);
            std::memcpy(out + done, out, n);
            done += n;
        }
        used_ += total;
        times -= copies;
        if (used_ == capacity_) flush_buffer();
    }
    return true;
}

void OutStream::write_repeated_slowly(std::size_t count, unsigned char byte) {
    if (show_as_utf8_ && byte >= 128) {
        while (count-- > 0) write_translated(&byte, 1);
        return;
    }
    while (count > 0) {
        std::size_t n = std::min(count, capacity_ - used_);
        std::memset(block_ + used_, byte, n);
        used_ += n;
        count -= n;
        if (used_ == capacity_) flush_buffer();
    }
}

void OutStream::write_translated(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // Room for the longest form (three bytes) keeps each character whole.
        if (capacity_ - used_ < 3) flush_buffer();
        if (bytes[i] < 128) {
            block_[used_++] = bytes[i];
        } else {
            std::string_view utf8 = cp437_upper_half_utf8(bytes[i]);
            std::memcpy(block_ + used_, utf8.data(), utf8.size());
            used_ += utf8.size();
        }
        if (used_ == capacity_) flush_buffer();
    }
}

}  // namespace nordtext
