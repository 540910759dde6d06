#pragma once

// What every fuzz target shares: showing bytes readably, stopping at the
// first difference between a routine and its model, and turning the fuzzer's
// input into the values a target needs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "kernels/forms.h"

namespace nordtext::fuzz {

/// The bytes as a C string literal: printable ASCII as it is, everything
/// else as \xNN, with the length in front.
inline std::string shown(std::string_view bytes) {
    std::string out = "[" + std::to_string(bytes.size()) + "] \"";
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        }
    }
    return out + "\"";
}

/// Stops the run: prints what differed and aborts, so that the fuzzer keeps
/// the input that led here.
[[noreturn]] inline void fail(const std::string& what, const std::string& expected,
                              const std::string& got) {
    std::fprintf(stderr, "\nDIFFERENCE: %s\n  model:   %s\n  routine: %s\n", what.c_str(),
                 expected.c_str(), got.c_str());
    std::fflush(stderr);
    std::abort();
}

/// Compares the routine's bytes with the model's.
inline void check_bytes(const std::string& what, std::string_view expected, std::string_view got) {
    if (expected != got) fail(what, shown(expected), shown(got));
}

/// Compares two values that std::to_string can show.
template <class T>
void check_value(const std::string& what, T expected, T got) {
    if (expected != got) fail(what, std::to_string(expected), std::to_string(got));
}

/// Calls `check(form)` for each form of a kernel that this processor runs.
/// The first time, each form that the build leaves out or the processor
/// lacks is named on standard error as skipped, so that a run says what it
/// did not try.
template <class Function, std::size_t N, class Check>
void for_each_form(const char* family, const KernelForms<Function, N>& forms, Check check) {
    static const bool reported = [&] {
        for (const KernelForm<Function>& form : forms) {
            if (form.runs_here()) continue;
            std::fprintf(stderr, "fuzz: %s, %.*s form skipped: %s\n", family,
                         static_cast<int>(form.name.size()), form.name.data(),
                         form.function == nullptr ? "not built here" : "this processor lacks it");
        }
        return true;
    }();
    (void)reported;
    for (const KernelForm<Function>& form : forms) {
        if (form.runs_here()) check(form);
    }
}

inline void check_true(const std::string& what, bool condition) {
    if (!condition) fail(what, "true", "false");
}

/// Reads the fuzzer's input as a sequence of choices and bytes. Every read
/// past the end gives zeros, so any input is a valid one.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t left() const { return size_ - at_; }

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }

    /// A number from `low` to `high` inclusive, taken from as few bytes as
    /// the range needs.
    std::uint32_t in_range(std::uint32_t low, std::uint32_t high) {
        const std::uint64_t span = std::uint64_t{high} - low + 1;
        std::uint64_t v = 0;
        for (std::uint64_t reach = 1; reach < span; reach <<= 8) v = v << 8 | byte();
        return low + static_cast<std::uint32_t>(v % span);
    }

    bool flag() { return byte() & 1; }

    /// A byte string: a length byte (capped at `most`), then that many bytes.
    std::string text(std::size_t most) {
        std::size_t n = std::min<std::size_t>(byte(), most);
        return bytes(n);
    }

    std::string bytes(std::size_t n) {
        n = std::min(n, left());
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

    std::string rest() { return bytes(left()); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

/// Random choices made from a seed that the input gives: for the many small
/// decisions (chunk sizes, operations) that would otherwise eat the input.
class Choices {
  public:
    explicit Choices(std::uint32_t seed) : engine_(seed) {}
    std::size_t below(std::size_t n) { return n == 0 ? 0 : engine_() % n; }
    std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }
    bool one_in(std::size_t n) { return below(n) == 0; }

  private:
    std::minstd_rand engine_;
};

}  // namespace nordtext::fuzz
