#pragma once

// The two bytes of a row's line end, CR LF.

namespace nordtext {

inline constexpr unsigned char carriage_return = 13;
inline constexpr unsigned char line_feed = 10;

}  // namespace nordtext
