/*
 * Translates a row's bytes in place through DROPNORD's table; its length stays.
 */
#include "converters/dropnord/dropnord_table.h"

#include "converters/dropnord/dropnord_lookup.h"

namespace nordtext {

void translate_dropnord(Row& row) {
    translate_dropnord(row.data(), row.size());
}

}  // namespace nordtext
