/*
 * Console dialogues built on the prompt rules: a yes/no question repeated until it is answered,
 * and waits for Enter, one of them before a disk change.
 */
#include "support/prompts.h"

#include <string>

#include "support/prompt_rules.h"

namespace nordtext {

bool ask_yes_no(Console& console, std::string_view question, char default_letter) {
    std::string prompt(question);
    prompt += yes_no_suffix(default_letter);
    std::string line;
    for (;;) {
        console.write_text(prompt);
        if (!console.read_line(line)) {
            // Nobody is left to answer.
            console.end_line();
            // Answers as an empty line would; with no y/n default that is no, so the loop cannot
            // spin on closed input.
            return parse_yes_no("", default_letter).value_or(false);
        }
        if (auto answer = parse_yes_no(line, default_letter)) return *answer;
        console.ring_bell();
    }
}

void wait_for_enter(Console& console) {
    console.flush_keyboard();
    console.write_text("To continue: press \xAE\xCD\xBC");
    std::string line;
    if (!console.read_line(line)) console.end_line();
}

void pause_for_disk_change(Console& console) {
    console.write_text("Change the disk if necessary, ");
    wait_for_enter(console);
}

}  // namespace nordtext
