#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace nordtext {

/// The bytes of an empty row, as a view that points somewhere: a row's
/// bytes are copied with memcpy, which takes no null pointer even for
/// nothing.
inline constexpr std::string_view empty_row{""};

/// One text row: a length-counted byte string of at most 255 bytes held in a
/// fixed buffer, so that reading, transforming and writing rows never
/// allocates. Every operation that would grow the row beyond its capacity
/// keeps the first 255 bytes and drops the rest, and the row remembers that
/// it lost bytes until it is cleared.
class Row {
  public:
    static constexpr std::size_t capacity = 255;

    Row() = default;
    explicit Row(std::string_view bytes) { assign(bytes); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == capacity; }
    /// Room left before the row is full.
    std::size_t room() const { return capacity - size_; }

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    unsigned char operator[](std::size_t i) const { return bytes_[i]; }

    /// The row's bytes as characters, for searching and comparing.
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), size_}; }

    void clear() {
        size_ = 0;
        lost_bytes_ = false;
    }

    /// True when bytes were dropped at the capacity since the last clear().
    bool lost_bytes() const { return lost_bytes_; }

    void assign(std::string_view bytes) {
        clear();
        append(bytes);
    }

    /// Appends as much of `bytes` as fits; returns how many bytes went in.
    std::size_t append(std::string_view bytes) {
        std::size_t n = std::min(bytes.size(), room());
        copy_short(bytes_.data() + size_, bytes.data(), n);
        size_ += n;
        lost_bytes_ |= n < bytes.size();
        return n;
    }

    /// Sets the length after bytes were written through data(); at most the
    /// capacity.
    void set_size(std::size_t n) {
        lost_bytes_ |= n > capacity;
        size_ = std::min(n, capacity);
    }

  private:
    /// Copies n bytes (at most a row) in a few fixed-size moves. A plain
    /// memcpy of a size known to be small is expanded by the compiler into
    /// a string instruction that is slow to start on every row.
    static void copy_short(unsigned char* to, const char* from, std::size_t n) {
        if (n >= 16) {
            for (std::size_t i = 0; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<unsigned char>(from[i]);
        }
    }

    std::size_t size_ = 0;
    bool lost_bytes_ = false;
    // Only the first size_ bytes are meaningful; the rest is left unset.
    std::array<unsigned char, capacity> bytes_;
};

}  // namespace nordtext
