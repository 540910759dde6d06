#pragma once

#include <cstdint>
#include <string_view>

namespace nordtext {

/// The UTF-8 form of the code page 437 character with the given code, for
/// codes 128..255 (the upper half, where the PC character set and Unicode
/// part ways). Codes below 128 are ASCII and are not covered.
std::string_view cp437_upper_half_utf8(std::uint8_t code);

}  // namespace nordtext
