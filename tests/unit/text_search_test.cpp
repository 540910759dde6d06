// Finding text in a row, in each form of the search.

#include "kernels/text_search.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

class FindAllForms : public test::FormTest<FindAll> {};
NORDTEXT_FOR_EACH_FORM(FindAllForms, find_all_forms);

TEST_P(FindAllForms, AgreeWithAPlainLeftToRightSearch) {
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        // Few distinct letters make many (and overlapping) occurrences.
        std::string haystack(random() % 80, ' ');
        for (char& c : haystack) c = "aab"[random() % 3];
        std::string needle(1 + random() % 4, ' ');
        for (char& c : needle) c = "ab"[random() % 2];

        std::vector<std::size_t> expected;
        for (std::size_t at = haystack.find(needle); at != std::string::npos;
             at = haystack.find(needle, at + needle.size())) {
            expected.push_back(at);
        }
        std::vector<std::size_t> got(256);
        got.resize(form()(haystack, needle, got.data(), got.size()));
        ASSERT_EQ(expected, got) << needle << " in " << haystack;
        // Asked for one, from any place: the first from there.
        std::size_t from = random() % (haystack.size() + 1);
        std::size_t first = 0;
        const std::size_t count =
            form()(std::string_view(haystack).substr(from), needle, &first, 1);
        ASSERT_EQ(haystack.find(needle, from), count == 0 ? std::string::npos : from + first)
            << needle << " in " << haystack << " from " << from;
    }
}

}  // namespace
}  // namespace nordtext
