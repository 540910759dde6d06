#pragma once

// CRDROP's carriage-return drop in every form: scalar, SSE2 and AVX2.

#include <cstddef>

#include "kernels/forms.h"

namespace nordtext {

/// How many bytes drop_carriage_returns() may write beyond what it keeps.
inline constexpr std::size_t drop_slack = 64;

/// Copies the bytes to `out` without any byte 13; returns how many bytes
/// were kept. `out` must have room for `size + drop_slack` bytes.
std::size_t drop_carriage_returns(const unsigned char* in, std::size_t size, unsigned char* out);

/// A loop that copies bytes without their CRs, as drop_carriage_returns().
using DropCarriageReturns = std::size_t(const unsigned char* in, std::size_t size,
                                        unsigned char* out);

/// The forms behind drop_carriage_returns(), each giving the same bytes:
/// scalar, SSE2 and AVX2.
extern const KernelForms<DropCarriageReturns, 3> drop_carriage_returns_forms;

}  // namespace nordtext
