/*
 * Checks each form of ReplaceSequences against each_in_turn, a model that replaces every vax
 * sequence and then every caret sequence wherever it occurs. Random texts are glued from whole
 * sequences, their halves, near misses and other bytes, so sequences also form across pieces, as
 * "<IN" followed by "D>" makes "<IND>".
 */
#include "converters/liftnord/sequence_replace.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converters/liftnord/liftnord.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

// The sequences replaced over long stretches of rows, dense in sequences,
// their halves and near misses, in each form, against replacing each
// sequence in turn, kind after kind.
class ReplaceSequencesForms : public test::FormTest<ReplaceSequences> {};
NORDTEXT_FOR_EACH_FORM(ReplaceSequencesForms, replace_sequences_forms);

// Searches from the start again after each replacement; a kind whose switch is off is skipped, so
// with both switches off the text comes back unchanged.
std::string each_in_turn(std::string text, bool vax, bool caret) {
    for (bool kind : {true, false}) {
        if (kind ? !vax : !caret) continue;
        const auto& sequences = kind ? vax_sequences : caret_sequences;
        for (std::size_t j = 0; j < sequences.size(); ++j) {
            for (std::size_t at; (at = text.find(sequences[j])) != std::string::npos;) {
                text.replace(at, sequences[j].size(), liftnord_letters[j]);
            }
        }
    }
    return text;
}

TEST_P(ReplaceSequencesForms, ReplaceEachSequenceAsInTurn) {
    const std::vector<std::string> pieces = {
        "<IND>", "<SSA>", "<CCH>", "<SS2>", "<SS3>", "<X99>", "^D",    "^F",   "^T",
        "^N",    "^O",    "^Y",    "<",     "^",     "<IN",   "<SS4>", "^^D",  "<<IND>",
        ">",     "\r\n",  "ab",    "I",     "D>",    "^d",    "<ind>", "\x84", "[{",
    };
    std::mt19937 random(31);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = random() % 300;
        while (text.size() < length) text += pieces[random() % pieces.size()];
        // Each switch is on in about three rounds of four.
        const bool vax = random() % 4 != 0;
        const bool caret = random() % 4 != 0;
        std::vector<unsigned char> bytes(text.begin(), text.end());
        // The form rewrites the bytes in place and returns the length kept, so only that prefix is
        // compared.
        const std::size_t size = form()(bytes.data(), bytes.size(), vax, caret);
        ASSERT_EQ(each_in_turn(text, vax, caret),
                  std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)))
            << text << (vax ? " /v" : "") << (caret ? " /c" : "");
    }
}

}  // namespace
}  // namespace nordtext
