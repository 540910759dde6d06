// The CR index of a block and the count of its bits, in each form.

#include "kernels/cr_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

class IndexCarriageReturnsForms : public test::FormTest<IndexCarriageReturns> {};
NORDTEXT_FOR_EACH_FORM(IndexCarriageReturnsForms, index_carriage_returns_forms);

/// The index as the rule reads: one bit a byte, in words of 64 bytes.
std::vector<std::uint64_t> plain_index(const std::string& bytes) {
    std::vector<std::uint64_t> index(bytes.size() / cr_index_group, 0);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\r')
            index[at / cr_index_group] |= std::uint64_t{1} << (at % cr_index_group);
    }
    return index;
}

TEST_P(IndexCarriageReturnsForms, SetTheBitOfEveryCrAndOfNoOtherByte) {
    std::vector<std::string> blocks = {"", std::string(64, '\r'), std::string(192, 'a'),
                                       std::string(128, '\n')};
    // One CR at each place of a group, in the second of three groups.
    for (std::size_t at = 0; at < cr_index_group; ++at) {
        std::string bytes(3 * cr_index_group, 'x');
        bytes[cr_index_group + at] = '\r';
        blocks.push_back(bytes);
    }
    // Bytes next to CR and those with the top bit set, which a signed or
    // masked compare could take for one.
    std::mt19937 random(13);
    for (std::size_t words : {1u, 2u, 5u, 17u, 64u}) {
        std::string bytes(words * cr_index_group, '\0');
        for (char& c : bytes) c = "\r\r\n\x0c\x0e\x8d\xff a"[random() % 9];
        blocks.push_back(bytes);
    }
    for (const std::string& bytes : blocks) {
        const std::size_t words = bytes.size() / cr_index_group;
        // Exactly as large as the block and the byte after it, so that a
        // read past them shows; one word more in the index, which must stay
        // as it was.
        std::vector<unsigned char> in(bytes.begin(), bytes.end());
        in.push_back('\n');
        std::vector<std::uint64_t> index(words + 1, 0x5A5A5A5A5A5A5A5Au);
        form()(in.data(), words, index.data());
        EXPECT_EQ(0x5A5A5A5A5A5A5A5Au, index.back()) << words << " words";
        index.pop_back();
        EXPECT_EQ(plain_index(bytes), index) << words << " words";
    }
}

// The notes: a CR without an LF after it, wherever it stands (the last one
// looked at by the byte after the block), and a byte 0.
TEST_P(IndexCarriageReturnsForms, NoteLoneCrsAndZeroBytes) {
    struct Case {
        std::string bytes;  // the block and the byte after it
        IndexNotes notes;
    };
    std::vector<Case> cases = {
        {std::string(128, 'a') + "\n", {false, false}},
        {"", {false, false}},
    };
    for (std::size_t at : {0u, 1u, 31u, 32u, 63u, 64u, 95u, 126u, 127u}) {
        std::string plain(128, 'a');
        plain[at] = '\r';
        std::string with_lf = plain + "\n";
        with_lf[at + 1] = '\n';
        cases.push_back({with_lf, {false, false}});
        cases.push_back({plain + "a", {true, false}});
        std::string zero = with_lf;
        zero[at] = '\0';
        cases.push_back({zero, {false, true}});
    }
    cases.back().bytes.back() = '\r';  // after the block: not looked at as a CR
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        std::vector<unsigned char> in(c.bytes.begin(), c.bytes.end());
        const std::size_t words = in.size() / cr_index_group;
        if (in.empty()) in.push_back('\n');
        std::vector<std::uint64_t> index(words + 1);
        const IndexNotes notes = form()(in.data(), words, index.data());
        EXPECT_EQ(c.notes.lone_carriage_return, notes.lone_carriage_return) << "case " << k;
        EXPECT_EQ(c.notes.byte_zero, notes.byte_zero) << "case " << k;
    }
}

class CountBitsForms : public test::FormTest<CountBits> {};
NORDTEXT_FOR_EACH_FORM(CountBitsForms, count_bits_forms);

TEST_P(CountBitsForms, CountEveryBitSet) {
    std::mt19937_64 random(17);
    std::vector<std::vector<std::uint64_t>> runs = {
        {},
        {0},
        {~std::uint64_t{0}},
        {std::uint64_t{1} << 63, 1},
        std::vector<std::uint64_t>(1000, ~std::uint64_t{0})};
    for (std::size_t count : {1u, 3u, 7u, 64u, 1025u}) {
        std::vector<std::uint64_t> words(count);
        // Sparse bits, as a CR index of text holds, and dense ones.
        for (std::uint64_t& word : words) word = random() & random() & random();
        runs.push_back(words);
        for (std::uint64_t& word : words) word = random();
        runs.push_back(words);
    }
    for (const std::vector<std::uint64_t>& words : runs) {
        std::size_t expected = 0;
        for (std::uint64_t word : words) {
            for (int bit = 0; bit < 64; ++bit) expected += word >> bit & 1;
        }
        EXPECT_EQ(expected, form()(words.data(), words.size())) << words.size() << " words";
    }
}

}  // namespace
}  // namespace nordtext
