#pragma once

// BKSWEEP's noise filter (converters/bksweep/bksweep.h): the loops that
// keep the clean bytes of a row or of a stretch of rows, and that find a
// noise string, in every form: scalar, SSE2 and AVX2.

#include <cstddef>

#include "converters/bksweep/bksweep.h"
#include "kernels/forms.h"

namespace nordtext {

/// The character pass of filter_noise(): moves the bytes in_clean_set()
/// keeps to the front, in order; returns how many there are.
using KeepClean = std::size_t(unsigned char* bytes, std::size_t size);

/// The position of the first place where a noise string starts; the size
/// when there is none.
using FindNoiseString = std::size_t(const unsigned char* bytes, std::size_t size);

/// The character pass of filter_noise(), with the fastest form this
/// processor runs.
std::size_t keep_clean(unsigned char* bytes, std::size_t size);

/// The character pass over a stretch of rows at once, each ended by CR LF:
/// as keep_clean(), but the CRs of the line ends stay too, so that each row
/// comes out as the pass would give it on its own.
std::size_t keep_clean_rows(unsigned char* bytes, std::size_t size);

/// Where the first noise string starts, with the fastest form.
std::size_t find_noise_string(const unsigned char* bytes, std::size_t size);

/// The forms of the noise filter's loops, each with the same result:
/// scalar, SSE2 and AVX2.
extern const KernelForms<KeepClean, 3> keep_clean_forms;
extern const KernelForms<KeepClean, 3> keep_clean_rows_forms;
extern const KernelForms<FindNoiseString, 3> find_noise_string_forms;

}  // namespace nordtext
