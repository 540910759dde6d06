#pragma once

#include <cstddef>
#include <string_view>

namespace nordtext {

/// The position of the first occurrence of `needle` in `haystack` at or
/// after `from`, or std::string_view::npos. An empty needle never occurs.
std::size_t find_text(std::string_view haystack, std::string_view needle, std::size_t from = 0);

}  // namespace nordtext
