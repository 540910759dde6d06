#include "converters/dropnord/dropnord_table.h"

#include <cstddef>

namespace nordtext {

void translate_dropnord(Row& row) {
    unsigned char* bytes = row.data();
    for (std::size_t i = 0; i < row.size(); ++i) bytes[i] = drop_to_7bit(bytes[i]);
}

}  // namespace nordtext
