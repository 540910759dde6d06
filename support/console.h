#pragma once

#include "support/streams.h"

namespace nordtext {

/// Writes the bell character (byte 7).
void ring_bell(OutStream& out);

}  // namespace nordtext
