#pragma once

// DROPNORD's rule: the nearest 7-bit character of each code page 437 byte,
// one table, and the row step that applies it; the vector forms behind it
// are dropnord_lookup.h beside this file.

#include <array>
#include <cstddef>

#include "support/row.h"

namespace nordtext {

namespace detail {
template <std::size_t N>
constexpr std::array<char, 128> upper_half_from(const char (&chars)[N]) {
    static_assert(N == 128 + 1, "one character for each byte from 128 to 255");
    std::array<char, 128> half{};
    for (std::size_t i = 0; i < half.size(); ++i) half[i] = chars[i];
    return half;
}
}  // namespace detail

/// The 7-bit character that DROPNORD writes for each byte from 128 to 255
/// (entry 0 is byte 128). Letters lose their marks and keep their case,
/// except that Ç (128) and ¥ (157) become lower case; the drawing characters
/// become + (corners and crossings), - (horizontal lines), ! (vertical
/// lines), # (shaded and solid blocks) and . (small marks); ∞ (236) becomes
/// "@" and the no-break space (255) a blank.
inline constexpr std::array<char, 128> dropnord_upper_half = detail::upper_half_from(
    "cueaaaaceeeiiiAA"  // 128-143: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLyPf"  // 144-159: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?++..i<>"  // 160-175: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "###!++++++!+++++"  // 176-191: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++-++"  // 192-207: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++##!!#"  // 208-223: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "abGpSsmtFTOd@oen"  // 224-239: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><()/=o..Rn2. ");  // 240-255: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space

/// DROPNORD's translation of one byte: bytes below 128, control characters
/// included, stay as they are.
constexpr unsigned char drop_to_7bit(unsigned char c) {
    return c < 128 ? c : static_cast<unsigned char>(dropnord_upper_half[c - 128]);
}

/// Translates every byte of the row through drop_to_7bit(); the row keeps
/// its length.
void translate_dropnord(Row& row);

}  // namespace nordtext
