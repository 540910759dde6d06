#pragma once

// Finding a text in a row or a block: every occurrence, left to right and
// without overlap, as replace_all() and STRSWAP replace them, in every form:
// scalar, SSE2 and AVX2.

#include <cstddef>
#include <string_view>

#include "kernels/forms.h"

namespace nordtext {

/// Finds the occurrences of `needle` in `haystack` taken from left to right
/// without overlap (each starts after the end of the one before) and stores
/// the positions of the first `max` of them; returns how many it stored.
/// An empty needle never occurs.
std::size_t find_all(std::string_view haystack, std::string_view needle, std::size_t* positions,
                     std::size_t max);

/// A loop that finds occurrences, as find_all().
using FindAll = std::size_t(std::string_view haystack, std::string_view needle,
                            std::size_t* positions, std::size_t max);

/// The forms behind find_all(), each with the same result: scalar, SSE2
/// and AVX2.
extern const KernelForms<FindAll, 3> find_all_forms;

}  // namespace nordtext
