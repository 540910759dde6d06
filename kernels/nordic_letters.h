#pragma once

// The letter pairs of 7-bit Scandinavian text, in which [ \ ] { | } stand
// for Ä Ö Å ä ö å, and their byte maps: NORD8 translates by the first,
// NORD7 by the second, and LIFTNORD's letter step is NORD8's.

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/byte_map.h"

namespace nordtext {

/// 7-bit Scandinavian to code page 437: [ \ ] { | } become Ä Ö Å ä ö å.
inline constexpr std::array<BytePair, 6> nord8_pairs{{
    {91, 142},   // [ -> Ä
    {92, 153},   // \ -> Ö
    {93, 143},   // ] -> Å
    {123, 132},  // { -> ä
    {124, 148},  // | -> ö
    {125, 134},  // } -> å
}};

/// Code page 437 to 7-bit Scandinavian: the six letters back, and ü and Ü
/// to tilde and circumflex.
inline constexpr std::array<BytePair, 8> nord7_pairs{{
    {132, 123},  // ä -> {
    {148, 124},  // ö -> |
    {142, 91},   // Ä -> [
    {153, 92},   // Ö -> \ (backslash)
    {143, 93},   // Å -> ]
    {134, 125},  // å -> }
    {129, 126},  // ü -> ~
    {154, 94},   // Ü -> ^
}};

inline constexpr ByteMap nord8_map = make_byte_map(nord8_pairs);
inline constexpr ByteMap nord7_map = make_byte_map(nord7_pairs);

}  // namespace nordtext
