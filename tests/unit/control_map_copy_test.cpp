/*
 * Checks each form of the control map's copy kernel against a lookup of every byte, one at a time,
 * in liftnord_control_map. Each length from 0 to 100 is tried, so the cases cover the lengths
 * below, at and above the vector width. Each length is copied once into a separate buffer and once
 * in place, with the source and destination the same pointer.
 */
#include "converters/liftnord/control_map_copy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converters/liftnord/liftnord.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

// The control map's copy kernel in each form, into another buffer and in
// place, at every length around the vector width.
class ControlMapCopyForms : public test::FormTest<CopyThroughMap> {};
NORDTEXT_FOR_EACH_FORM(ControlMapCopyForms, control_map_copy_forms);

TEST_P(ControlMapCopyForms, CopyThroughTheControlMap) {
    std::mt19937 random(1437);
    for (std::size_t length = 0; length <= 100; ++length) {
        std::string row(length, '\0');
        // About one byte in four is drawn from 0 to 31, the range of control bytes, so those bytes
        // are common. The rest can take any value.
        for (char& c : row) c = static_cast<char>(random() % 4 == 0 ? random() % 32 : random());
        std::string expected = row;
        for (char& c : expected) {
            c = static_cast<char>(liftnord_control_map[static_cast<unsigned char>(c)]);
        }
        std::string copy(length, '\0');
        form()(reinterpret_cast<const unsigned char*>(row.data()), length,
               reinterpret_cast<unsigned char*>(copy.data()));
        EXPECT_EQ(expected, copy) << "length " << length;
        // The same row serves as source and destination, so the form must read each byte before it
        // overwrites it.
        form()(reinterpret_cast<const unsigned char*>(row.data()), length,
               reinterpret_cast<unsigned char*>(row.data()));
        EXPECT_EQ(expected, row) << "in place, length " << length;
    }
}

}  // namespace
}  // namespace nordtext
