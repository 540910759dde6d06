#pragma once

// Byte translations as 256-entry tables that start as the identity and are
// patched with the pairs a program defines, so that translating is one
// lookup a byte and help listings can be printed from the same table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace nordtext {

/// One entry of a byte translation: `from` becomes `to`.
struct BytePair {
    std::uint8_t from;
    std::uint8_t to;
};

using ByteMap = std::array<std::uint8_t, 256>;

/// `map` with the given pairs patched in.
constexpr ByteMap patch_byte_map(ByteMap map, std::span<const BytePair> pairs) {
    for (const BytePair& p : pairs) map[p.from] = p.to;
    return map;
}

/// The identity map patched with the given pairs.
constexpr ByteMap make_byte_map(std::span<const BytePair> pairs) {
    ByteMap map{};
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
    return patch_byte_map(map, pairs);
}

}  // namespace nordtext
