#include "converters/bksweep/noise_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "converters/bksweep/bksweep.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

using test::listed;

// The character pass, on rows of mostly clean bytes with others strewn in,
// so that whole clean stretches move down past dropped bytes; over a
// stretch of rows, each ended by CR LF, the CRs stay too. The bytes kept
// are those of the rule's clean set, in_clean_set(), which
// FilterNoise.KeepsExactlyTheCleanBytes checks against the listed bytes.
template <bool rows>
void check_keep_clean(KeepClean* keep) {
    std::mt19937 random(4437);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        std::string expected;
        const unsigned row_count = rows ? 1 + random() % 4 : 1;
        for (unsigned row = 0; row < row_count; ++row) {
            std::string text(random() % 256, '\0');
            const unsigned strewn = random() % 4;  // one byte in 8, 16, 32 or 64 is any byte
            for (char& c : text) {
                c = random() % (8u << strewn) == 0 ? static_cast<char>(random())
                                                   : static_cast<char>('a' + random() % 26);
                if (rows && c == '\r') c = 'r';
            }
            for (char c : text) {
                if (in_clean_set(static_cast<unsigned char>(c))) expected += c;
            }
            bytes += text;
            if (rows) {
                bytes += "\r\n";
                expected += "\r\n";
            }
        }
        std::string kept = bytes;
        kept.resize(keep(reinterpret_cast<unsigned char*>(kept.data()), kept.size()));
        ASSERT_EQ(listed(expected), listed(kept)) << "bytes " << listed(bytes);
    }
}

class KeepCleanForms : public test::FormTest<KeepClean> {};
NORDTEXT_FOR_EACH_FORM(KeepCleanForms, keep_clean_forms);

TEST_P(KeepCleanForms, KeepTheCleanBytesInOrder) {
    check_keep_clean<false>(form());
}

class KeepCleanRowsForms : public test::FormTest<KeepClean> {};
NORDTEXT_FOR_EACH_FORM(KeepCleanRowsForms, keep_clean_rows_forms);

TEST_P(KeepCleanRowsForms, KeepTheCleanBytesAndTheLineEndsInOrder) {
    check_keep_clean<true>(form());
}

class FindNoiseStringForms : public test::FormTest<FindNoiseString> {};
NORDTEXT_FOR_EACH_FORM(FindNoiseStringForms, find_noise_string_forms);

// Each noise string, whole or broken, at places around the vector widths.
TEST_P(FindNoiseStringForms, FindTheFirstNoiseStringWherever) {
    auto find = [&](const std::string& text) {
        return form()(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    EXPECT_EQ(0u, find(""));
    for (std::size_t size : {1u, 2u, 16u, 17u, 18u, 32u, 33u, 34u, 40u, 64u, 65u, 80u}) {
        EXPECT_EQ(size, find(std::string(size, 'w'))) << size;
        for (std::string_view noise : noise_strings) {
            for (std::size_t at = 0; at < size; ++at) {
                std::string text(size, 'a');
                text[at] = noise[0];
                EXPECT_EQ(size, find(text)) << "half of " << listed(noise) << " at " << at;
                if (at + 1 == size) continue;
                text[at + 1] = noise[1];
                EXPECT_EQ(at, find(text)) << listed(noise) << " at " << at << " of " << size;
                // A second one after it changes nothing.
                if (at + 3 < size) {
                    text[size - 2] = noise[0];
                    text[size - 1] = noise[1];
                    EXPECT_EQ(at, find(text)) << listed(noise) << " twice, first at " << at;
                }
            }
        }
    }
}

}  // namespace
}  // namespace nordtext
