// Number arguments against a reading of the rule with the standard
// library's conversion: read_number's 32-bit number and the column it stops
// at, and parse_value's result and report with its caret.

#include <string>

#include "fuzz/capture.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "support/number.h"
#include "support/streams.h"

namespace nordtext::fuzz {
namespace {

/// The characters a number is made of, and a few that end it.
std::string with_small_alphabet(std::string text) {
    static constexpr char alphabet[] = " +-$0123456789012345678901234567890aAfFgG0x\t";
    for (char& c : text) c = alphabet[static_cast<unsigned char>(c) % (sizeof alphabet - 1)];
    return text;
}

void run(const std::uint8_t* data, std::size_t size) {
    static Capture capture;
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    std::string argument = input.bytes(300);
    if (setup & 1) argument = with_small_alphabet(std::move(argument));

    const model::Number expected = model::read_number(argument);
    const NumberValue got = read_number(argument);
    const std::string what = "read_number of " + shown(argument);
    check_value(what + ": ok", expected.ok, got.ok);
    check_value(what + ": error position", expected.error_position, got.error_position);
    check_value(what + ": value", expected.value, got.full_value);

    std::string report;
    {
        OutStream out(capture.fd(), 4096, false);
        const NumberValue parsed = parse_value(out, argument);
        check_value(what + ": parse_value ok", expected.ok, parsed.ok);
        check_value(what + ": parse_value value", expected.value, parsed.full_value);
        out.flush();
    }
    if (!expected.ok) {
        report = "ERROR IN VALUE\r\n" + argument + "\r\n" +
                 std::string(expected.error_position - 1, ' ') + "^\r\n";
    }
    check_bytes(what + ": parse_value report", report, capture.contents());
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
