/*
 * Tests sweep_backspaces against as_the_screen_showed, a model of how a terminal line looks after
 * its keys are typed, where each backspace erases the byte shown before it. The Row tests run the
 * model on random lines up to the row's capacity. The form tests run each vector form over raw
 * buffers instead, mixing sparse and dense backspaces and long runs of them. Fixed seeds keep
 * every run the same, and a failure prints the input through listed.
 */
#include "converters/bksweep/backspace_sweep.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "converters/bksweep/bksweep.h"
#include "support/row.h"
#include "tests/unit/form_test.h"

namespace nordtext {
namespace {

using test::listed;

// The backspace byte, which the sweep removes together with the byte before it.
constexpr int BS = 8;

TEST(SweepBackspaces, FullRowWithoutBackspacesIsUnchanged) {
    std::string full;
    // Byte i holds the value i, except that the backspace's own slot holds 0, so a full row
    // carries every other low value and nothing to erase.
    for (std::size_t i = 0; i < Row::capacity; ++i) full += static_cast<char>(i == BS ? 0 : i);
    Row row(full);
    sweep_backspaces(row);
    EXPECT_EQ(full, row.view());
}

/// A screen line edited key by key, as the terminal showed it.
std::string as_the_screen_showed(const std::string& keys) {
    // A backspace on an empty screen erases nothing, so any leading run of them is simply dropped.
    std::string screen;
    for (char c : keys) {
        if (c != '\b') {
            screen += c;
        } else if (!screen.empty()) {
            screen.pop_back();
        }
    }
    return screen;
}

TEST(SweepBackspaces, MatchesAnEditedScreenLine) {
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        std::string input(random() % (Row::capacity + 1), '\0');
        // DEL and line feed are included to show that only the backspace byte erases anything.
        for (char& c : input) c = "ab\b\x7f\n"[random() % 5];
        const std::string screen = as_the_screen_showed(input);
        Row row(input);
        sweep_backspaces(row);
        ASSERT_EQ(screen, row.view()) << listed(input);
    }
}

// Each form on lines of every mix: few backspaces or mostly backspaces,
// runs of them longer than a vector step, lines that start with them.
class SweepBackspacesForms : public test::FormTest<SweepBackspaces> {};
NORDTEXT_FOR_EACH_FORM(SweepBackspacesForms, sweep_backspaces_forms);

TEST_P(SweepBackspacesForms, MatchAnEditedScreenLine) {
    std::mt19937 random(23);
    for (int round = 0; round < 4000; ++round) {
        std::string input(random() % 300, '\0');
        // From 1 to 12 chances in 16 that a byte starts a backspace, so between one sixteenth and
        // three quarters of the line.
        const unsigned share = 1 + random() % 12;  // backspaces in 16
        const bool runs = random() % 4 == 0;
        for (std::size_t at = 0; at < input.size(); ++at) {
            if (random() % 16 < share) {
                // A run of up to 39 backspaces, which is longer than a vector step and is cut
                // short at the end of the input.
                const std::size_t run = runs ? random() % 40 : 1;
                for (std::size_t k = 0; k < run && at < input.size(); ++k) input[at++] = '\b';
                // This undoes the loop's own ++at. For example, a run of 3 from at 10 fills 10 to
                // 12 and leaves at 13, and this step brings it back to 12 so that the next byte
                // drawn is 13.
                --at;
            } else {
                // 0x88 adds an upper-half byte, which must pass through as a plain character.
                input[at] = "ab\x7f\n\x88"[random() % 5];
            }
        }
        const std::string screen = as_the_screen_showed(input);
        std::vector<unsigned char> bytes(input.begin(), input.end());
        // The form edits the buffer in place and returns how many bytes it kept, so only that
        // prefix is compared.
        const std::size_t kept = form()(bytes.data(), bytes.size());
        ASSERT_EQ(
            listed(screen),
            listed(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept))))
            << listed(input);
    }
}

}  // namespace
}  // namespace nordtext
