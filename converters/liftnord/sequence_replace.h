#pragma once

// LIFTNORD's sequence replacement (converters/liftnord/liftnord.h): each
// VAX and caret sequence asked for replaced by its letter, in every form:
// scalar and AVX2.

#include <cstddef>

#include "kernels/forms.h"

namespace nordtext {

/// Replaces in place, from left to right, each VAX sequence (with `vax`)
/// and each caret sequence (with `caret`) among `size` bytes by its letter;
/// returns the new length. No sequence holds, makes or hides another, and a
/// letter is none of their bytes, so this is what replacing sequence after
/// sequence, kind after kind, gives, for bytes without a byte 0 (which
/// replace_all() takes for its placeholder). No sequence holds a CR or an
/// LF either: over a stretch of rows, each row comes out as on its own.
using ReplaceSequences = std::size_t(unsigned char* bytes, std::size_t size, bool vax, bool caret);

/// The replacement with the fastest form this processor runs.
std::size_t replace_sequences(unsigned char* bytes, std::size_t size, bool vax, bool caret);

/// The forms of the replacement, each with the same result: scalar, and
/// AVX2 (thirty-two places a step, every sequence that starts there found
/// at once).
extern const KernelForms<ReplaceSequences, 2> replace_sequences_forms;

}  // namespace nordtext
