#pragma once

// BKSWEEP's backspace replay (converters/bksweep/bksweep.h) in every
// form: scalar and AVX2.

#include <cstddef>

#include "kernels/forms.h"

namespace nordtext {

/// A loop that replays the backspaces of `size` bytes in place, as
/// sweep_backspaces() does; returns the length of the result.
using SweepBackspaces = std::size_t(unsigned char* bytes, std::size_t size);

/// The forms of the replay, each with the same result: scalar, and AVX2
/// (sixteen bytes a step, with the byte shuffles that come with it).
extern const KernelForms<SweepBackspaces, 2> sweep_backspaces_forms;

}  // namespace nordtext
