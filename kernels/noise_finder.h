#pragma once

// BKSWEEP's noise filter (converters/bksweep/row_filters.h): the loops that
// find noise in a stretch of rows and that keep a row's clean bytes, in
// every form: scalar, SSE2 and AVX2.

#include <cstddef>

#include "converters/bksweep/row_filters.h"
#include "kernels/forms.h"

namespace nordtext {

/// The position of the first byte in a stretch of rows that filter_noise()
/// would drop or remove (a byte outside in_clean_set(), or the first of a
/// noise string), or of the first backspace, passing over the CR of each
/// line end; the size when there is none. So it is where the first row
/// starts that BKSWEEP's row step with the noise filter would change.
std::size_t find_noise(const unsigned char* bytes, std::size_t size);

/// The character pass of filter_noise(): moves the bytes in_clean_set()
/// keeps to the front, in order; returns how many there are.
using KeepClean = std::size_t(unsigned char* bytes, std::size_t size);
/// A loop that finds noise, as find_noise().
using FindNoise = std::size_t(const unsigned char* bytes, std::size_t size);

/// True when some noise string stands in the bytes.
using HoldsNoiseString = bool(const unsigned char* bytes, std::size_t size);

/// The character pass of filter_noise() and holds_noise_string(), with the
/// fastest form this processor runs.
std::size_t keep_clean(unsigned char* bytes, std::size_t size);
bool holds_noise_string(const unsigned char* bytes, std::size_t size);

/// The forms of the noise filter's loops, each with the same result:
/// scalar, SSE2 and (but for holds_noise_string) AVX2.
extern const KernelForms<KeepClean, 3> keep_clean_forms;
extern const KernelForms<FindNoise, 3> find_noise_forms;
extern const KernelForms<HoldsNoiseString, 3> holds_noise_string_forms;

}  // namespace nordtext
