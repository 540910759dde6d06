#pragma once

// DROPNORD's table (converters/dropnord/dropnord_table.h) looked up for a
// block in place, in every form: scalar, SSE2, AVX2 and AVX-512 VBMI.

#include <cstddef>

#include "converters/dropnord/dropnord_table.h"
#include "kernels/forms.h"

namespace nordtext {

/// Translates bytes in place through drop_to_7bit(), in the fastest way
/// this processor has.
void translate_dropnord(unsigned char* bytes, std::size_t size);

/// A loop that translates bytes in place through drop_to_7bit().
using TranslateDropnord = void(unsigned char* bytes, std::size_t size);

/// The forms behind translate_dropnord(), each the same translation:
/// scalar, SSE2, AVX2 and AVX-512 VBMI.
extern const KernelForms<TranslateDropnord, 4> dropnord_forms;

}  // namespace nordtext
