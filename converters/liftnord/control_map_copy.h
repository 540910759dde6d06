#pragma once

// LIFTNORD's control map (converters/liftnord/liftnord.h: NORD8's letters
// and the control bytes of the letters) applied while copying, in every
// form: scalar and SSE2.

#include <cstddef>

#include "converters/liftnord/liftnord.h"
#include "kernels/forms.h"

namespace nordtext {

/// Copies `size` bytes from `in` to `to` through liftnord_control_map
/// (`to` may be `in`), with the fastest form this processor runs.
void copy_through_control_map(const unsigned char* in, std::size_t size, unsigned char* to);

/// A loop that copies bytes through a map, as copy_through_control_map().
using CopyThroughMap = void(const unsigned char* in, std::size_t size, unsigned char* to);

/// The forms behind copy_through_control_map(), each giving the same bytes:
/// scalar and SSE2.
extern const KernelForms<CopyThroughMap, 2> control_map_copy_forms;

}  // namespace nordtext
