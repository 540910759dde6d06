// The converters' name and answer rules against their plain forms:
// check_file_name (every rule and its message), normalise_name,
// directory_part, is_device_name, and the yes/no answer parser with its
// prompt suffix.

#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "support/file_names.h"
#include "support/prompt_rules.h"

namespace nordtext::fuzz {
namespace {

/// The characters names are made of: separators, dots, letters (device
/// names among them), and some that are refused.
std::string with_name_alphabet(std::string text) {
    // The final minus one leaves the array's terminating byte 0 out of the choice, so mapped text
    // never holds a byte 0; the dot is listed twice and is drawn twice as often as other
    // characters.
    static constexpr char alphabet[] = "/..:aBcNULconPRnAuxLpt1234_ ~\\\x84";
    for (char& c : text) c = alphabet[static_cast<unsigned char>(c) % (sizeof alphabet - 1)];
    return text;
}

// A name that passes shows as "(passes)". The comparison below compares the optionals, so the pass
// or fail verdict and the message text must both match.
std::string shown(const std::optional<std::string>& message) {
    return message ? fuzz::shown(*message) : "(passes)";
}

std::string shown(std::optional<bool> answer) {
    return answer ? (*answer ? "yes" : "no") : "(no answer)";
}

void run(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    // The reads run in a fixed order, so the input's layout is: setup byte, default letter, up to
    // 64 directory bytes, up to 4 answer bytes, then the name.
    const std::uint8_t setup = input.byte();
    const char default_letter = static_cast<char>(input.byte());
    std::string directory = "/" + input.text(64);
    std::string line = input.text(4);
    std::string name = input.rest();
    // When bits 0 and 1 are both set, the mapping runs first, so the device name keeps its case
    // and only the suffix is mapped.
    if (setup & 1) {
        name = with_name_alphabet(std::move(name));
        directory = with_name_alphabet(std::move(directory));
    }
    if (setup & 2) {
        static constexpr std::string_view devices[] = {"con",  "PRN", "Nul",  "lpt1", "LPT3",
                                                       "com4", "Aux", "LPT4", "COM5"};
        // Bits 4 to 7, taken mod 9, pick the device, and bits 2 and 3 give 0 to 3 bytes of the
        // name after it. For example, setup 0x2E gives devices[2], "Nul", followed by the name's
        // first three bytes (fewer if the name is shorter).
        name = std::string(devices[(setup >> 4) % 9]) + name.substr(0, setup >> 2 & 3);
    }

    const std::string what = " of " + fuzz::shown(name);
    const auto expected_check = model::check_file_name(name);
    const auto got_check = check_file_name(name);
    if (expected_check != got_check) {
        fail("check_file_name" + what, shown(expected_check), shown(got_check));
    }
    check_bytes("normalise_name" + what + " in " + fuzz::shown(directory),
                model::normalise_name(name, directory), normalise_name(name, directory));
    check_bytes("directory_part" + what, model::directory_part(name), directory_part(name));
    check_value("is_device_name" + what, model::is_device_name(name), is_device_name(name));

    // The default letter is any input byte, not only a yes or no letter, so the parser and the
    // suffix are also tried on odd defaults.
    const auto expected_answer = model::parse_yes_no(line, default_letter);
    const auto got_answer = parse_yes_no(line, default_letter);
    if (expected_answer != got_answer) {
        fail("parse_yes_no of " + fuzz::shown(line) + ", default " +
                 fuzz::shown(std::string(1, default_letter)),
             shown(expected_answer), shown(got_answer));
    }
    check_bytes("yes_no_suffix", model::yes_no_suffix(default_letter),
                yes_no_suffix(default_letter));
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
