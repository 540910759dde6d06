#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kernels/forms.h"
#include "support/byte_map.h"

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

/// Translates the bytes in place through NORD8's map, with the fastest
/// code this processor runs.
void translate_nord8(unsigned char* bytes, std::size_t size);

/// Translates the bytes in place through NORD7's map, with the fastest
/// code this processor runs.
void translate_nord7(unsigned char* bytes, std::size_t size);

/// A byte loop that translates the bytes in place.
using TranslateBytes = void(unsigned char* bytes, std::size_t size);

/// The forms behind translate_nord8() and translate_nord7(), each giving
/// the same bytes: scalar, SSE2 and AVX2.
extern const KernelForms<TranslateBytes, 3> nord8_forms;
extern const KernelForms<TranslateBytes, 3> nord7_forms;

/// True for the six bytes that NORD8 changes: those that OR 0x20 makes
/// { | or }.
constexpr bool nord8_may_change(unsigned char c) {
    return static_cast<unsigned char>((c | 0x20) - 123) < 3;
}

/// NORD7 only changes bytes of the upper half.
constexpr bool nord7_may_change(unsigned char c) {
    return c >= 128;
}

}  // namespace nordtext
