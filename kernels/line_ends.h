#pragma once

// The two bytes of a PC line end, CR LF, as every loop that looks for rows
// names them.

namespace nordtext {

inline constexpr unsigned char carriage_return = 13;
inline constexpr unsigned char line_feed = 10;

}  // namespace nordtext
