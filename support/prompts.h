#pragma once

// The converters' questions and key waits on the console.

#include <string_view>

#include "support/console.h"

namespace nordtext {

/// Asks `question` followed by the suffix for `default_letter` until a
/// one-letter y or n comes (Enter alone gives the default), ringing the bell
/// at every other answer. At the end of the input the default answers, and
/// no where there is none.
bool ask_yes_no(Console& console, std::string_view question, char default_letter);

/// Discards keys typed ahead, shows "To continue: press «═╝" and waits for
/// a line to be entered (or the end of the input).
void wait_for_enter(Console& console);

/// "Change the disk if necessary, " followed by the key wait.
void pause_for_disk_change(Console& console);

}  // namespace nordtext
