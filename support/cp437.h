#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nordtext {

/// The UTF-8 form of the code page 437 character with the given code, for
/// codes 128..255 (the upper half, where the PC character set and Unicode
/// part ways). Codes below 128 are ASCII and are not covered.
std::string_view cp437_upper_half_utf8(std::uint8_t code);

/// The code page 437 code (128..255) of a Unicode character, or -1 when the
/// upper half of code page 437 does not hold it (ASCII included).
int cp437_from_unicode(char32_t code_point);

/// Turns text typed on a UTF-8 terminal back into code page 437, in place,
/// in the first `size` bytes of `bytes`:
///   - ASCII bytes stay;
///   - a complete, well-formed UTF-8 sequence becomes the code page 437 byte
///     of its character, or '?' when code page 437 has no such character;
///   - a byte that cannot start a well-formed sequence here (a stray
///     continuation byte, an overlong or surrogate form, a lead byte whose
///     continuation is wrong) stays as it is, and the bytes after it are
///     taken on their own.
/// Returns the number of converted bytes, which now fill the start of the
/// buffer. When the text ends in the first bytes of a sequence that is
/// well-formed so far, those bytes are not converted: `incomplete` receives
/// their number (0..3, 0 when there is no such tail) and they are moved to
/// directly after the converted bytes, at bytes[returned size] onwards, so
/// that the caller can put them in front of the text that follows.
std::size_t utf8_to_cp437(unsigned char* bytes, std::size_t size, std::size_t& incomplete);

}  // namespace nordtext
