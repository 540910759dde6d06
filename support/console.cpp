#include "support/console.h"

namespace nordtext {

void ring_bell(OutStream& out) {
    out.write_byte(7);
}

}  // namespace nordtext
