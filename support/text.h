#pragma once

#include <string>
#include <string_view>

namespace nordtext {

/// The text with the letters a..z turned into capitals; every other byte,
/// the code page 437 national letters included, is left alone.
std::string to_upper(std::string_view text);

/// The text with the letters A..Z turned into small letters; every other
/// byte is left alone.
std::string to_lower(std::string_view text);

}  // namespace nordtext
