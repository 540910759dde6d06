#pragma once

// Buffered text streams over host file descriptors: the reading side knows
// where text input ends (the physical end or the first byte 26) and how a row
// is cut out of it; the writing side moves bytes in blocks of its buffer size
// and shows code page 437 text correctly on a UTF-8 terminal. Each type has
// its own header; this one gathers them.

#include "kernels/line_end_bytes.h"
#include "support/in_stream.h"
#include "support/indexed_text.h"
#include "support/out_stream.h"
#include "support/plain_row_cursor.h"
