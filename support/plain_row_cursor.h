#pragma once

// The plain rows at the front of a block of text, found through the block's
// CR index, and a copy in whole steps for the row loops that write them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "kernels/cr_index.h"
#include "kernels/line_end_bytes.h"

namespace nordtext {

/// `size` rounded up to whole groups of the CR index.
inline constexpr std::size_t whole_groups(std::size_t size) {
    return (size + cr_index_group - 1) / cr_index_group * cr_index_group;
}

/// Walks the plain rows at the front of a block of text, row by row, through
/// the block's CR index: rows of at most `limit` bytes, each ended by a CR
/// and an LF that lie in the block. The bytes of a row may be changed in
/// place.
///
/// Between calls: the rows in [from_, at_) were taken, each plain; at_ is
/// the start of a row (or end_), word_ is the index word that holds at_,
/// and bits_ the CRs of that word from at_ on.
class PlainRowCursor {
  public:
    /// The rows of `block` from byte `from` on, up to byte `end`; `crs` is
    /// the CR index of the block's whole groups (bits past `end` are not
    /// looked at), and `notes` what indexing them saw. `known_end`, when
    /// given, tells how far an earlier cursor of the same limit found the
    /// rows plain (`from` when it found none), rows whose line ends stand
    /// where they stood then: take_all() goes on from there without looking
    /// at them again, and leaves there how far it took the rows.
    PlainRowCursor(unsigned char* block, const std::uint64_t* crs, IndexNotes notes,
                   std::size_t from, std::size_t end, std::size_t limit,
                   std::size_t* known_end = nullptr)
        : block_(block),
          crs_(crs),
          notes_(notes),
          from_(from),
          at_(from),
          end_(end),
          limit_(limit),
          word_(from / cr_index_group),
          bits_(from < end ? crs[word_] & (~std::uint64_t{0} << (from % cr_index_group)) : 0),
          known_end_(known_end) {}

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
        if (!take_to_last_line_end()) take_rows_left();
        if (known_end_ != nullptr) *known_end_ = at_;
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
    /// take_all() once the block's notes do not let it take the rows at
    /// once: row by row, or group by group where they may.
    void take_rows_left() {
        // In locals: the row bytes read could otherwise be the members, for
        // all the compiler knows.
        std::size_t at = at_;
        std::size_t word = word_;
        std::uint64_t bits = bits_;
        // Rows an earlier cursor found plain are taken as they stand.
        if (known_end_ != nullptr && *known_end_ > at) {
            at = *known_end_;
            word = at / cr_index_group;
            bits = at < end_ ? crs_[word] & (~std::uint64_t{0} << (at % cr_index_group)) : 0;
        }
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
    std::size_t* known_end_;
};

/// Copies `size` bytes in whole steps of copy_step bytes: it reads and
/// writes up to copy_step - 1 bytes past the end of both, which must be
/// there. Cheaper than a library copy for the short pieces of a row loop.
inline constexpr std::size_t copy_step = 32;
inline void copy_in_steps(unsigned char* to, const unsigned char* from, std::size_t size) {
    for (std::size_t at = 0; at < size; at += copy_step) std::memcpy(to + at, from + at, copy_step);
}

}  // namespace nordtext
