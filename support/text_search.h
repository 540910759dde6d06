#pragma once

#include <cstddef>
#include <string_view>

namespace nordtext {

/// The position of the first occurrence of `needle` in `haystack` at or
/// after `from`, or std::string_view::npos. An empty needle never occurs.
std::size_t find_text(std::string_view haystack, std::string_view needle, std::size_t from = 0);

/// Finds the occurrences of `needle` in `haystack` taken from left to right
/// without overlap (each starts after the end of the one before) and stores
/// the positions of the first `max` of them; returns how many it stored.
/// An empty needle never occurs.
std::size_t find_all(std::string_view haystack, std::string_view needle, std::size_t* positions,
                     std::size_t max);

}  // namespace nordtext
