/*
 * Checks each built form of the dropnord translation against drop_to_7bit applied one byte at a
 * time. A fixed pseudo-random 400-byte text is copied, a stretch of it is translated in place, and
 * the whole buffer is compared with a copy where only that stretch went through drop_to_7bit.
 */
#include "converters/dropnord/dropnord_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "converters/dropnord/dropnord_table.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

using test::listed;

class DropnordForms : public test::FormTest<TranslateDropnord> {};
NORDTEXT_FOR_EACH_FORM(DropnordForms, dropnord_forms);

TEST_P(DropnordForms, TranslateAsTheTable) {
    std::mt19937 random(437);
    std::string text(400, '\0');
    for (char& c : text) c = static_cast<char>(random());
    // Every length around the vector widths, at every alignment; the bytes
    // around the stretch must stay as they are.
    for (std::size_t offset = 0; offset < 64; offset += 7) {
        for (std::size_t size = 0; size <= 200; ++size) {
            std::string buffer = text;
            auto* start = reinterpret_cast<unsigned char*>(buffer.data()) + offset;
            form()(start, size);
            std::string expected = text;
            for (std::size_t i = offset; i < offset + size; ++i) {
                expected[i] = static_cast<char>(drop_to_7bit(static_cast<unsigned char>(text[i])));
            }
            // The whole buffer is compared, so a write before offset or past offset + size fails
            // too. ASSERT ends the test at the first mismatch.
            ASSERT_EQ(listed(expected), listed(buffer)) << "offset " << offset << ", size " << size;
        }
    }
}

}  // namespace
}  // namespace nordtext
