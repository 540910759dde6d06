// The converters copy most rows through a fast path that translates whole
// stretches of the input buffer in place, and the other rows one by one.
// These tests run the programs on long generated texts (several read
// buffers) that mix both kinds of row at every place in the buffers, and
// compare the destination with the rows of the text put one by one through
// the converters' own row routines.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converters/bksweep/bksweep.h"
#include "converters/dropnord/dropnord_table.h"
#include "converters/liftnord/liftnord.h"
#include "tests/harness/converter_support.h"
#include "tests/harness/e2e_support.h"

namespace nordtext::test {
namespace {

/// A text of about `size` bytes: rows of 0 to `longest` bytes drawn mostly
/// from plain letters, now and then from bytes that a converter changes or
/// that send a row down the slow path; CR LF line ends, now and then a lone
/// CR, an LF inside a row, runs of empty rows, and no line end at the very
/// end.
std::string generated_text(std::size_t size, std::size_t longest, unsigned seed) {
    static const std::vector<std::string> pieces = {
        "[",  "\\", "]",    "{",    "|",    "}",    "<IND>", "<SS2>", "^D",   "^Y",    "^^DD",
        "<",  "^",  "\x04", "\x0E", "\x19", "\b",   "\b\b",  "w3",    "xD",   "\x86i", "\x84_",
        "~r", "\t", "\n",   "\x84", "\x8E", "\x81", "\xC9",  "\xFF",  "\x80", "\x7F",  "\x01"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        const std::size_t length = random() % (longest + 1);
        std::string row;
        while (row.size() < length) {
            if (random() % 6 == 0) {
                row += pieces[random() % pieces.size()];
            } else {
                row += static_cast<char>('a' + random() % 26);
            }
        }
        row.resize(length);
        text += row;
        text += random() % 20 == 0 ? "\r" : "\r\n";
        if (random() % 8 == 0) {
            // A run of empty rows, as a log of line ends alone.
            for (auto run = random() % 600; run > 0; --run)
                text += random() % 3 == 0 ? "\r\n" : "\r";
        }
    }
    text += "last";
    return text;
}

std::string expected_destination(const std::string& text, void (*step)(std::string_view, Row&)) {
    std::string out;
    Row row;
    for (const std::string& source_row : split_rows(text)) {
        step(source_row, row);
        out.append(row.view());
        out += "\r\n";
    }
    return out;
}

struct PathCase {
    std::string name;
    std::string program;
    std::vector<std::string> switches;
    std::size_t longest_row;
    void (*step)(std::string_view, Row&);
};

TEST(ConverterPaths, FastAndRowByRowCopiesGiveTheRowsOfTheRowRoutines) {
    const std::vector<PathCase> cases = {
        {"liftnord",
         "liftnord",
         {},
         248,
         [](std::string_view in, Row& out) {
             translate_liftnord(in, {false, false, false}, out);
         }},
        {"liftnord /v /c /o",
         "liftnord",
         {"/v", "/c", "/o"},
         248,
         [](std::string_view in, Row& out) {
             translate_liftnord(in, {true, true, true}, out);
         }},
        {"liftnord /c",
         "liftnord",
         {"/c"},
         248,
         [](std::string_view in, Row& out) {
             translate_liftnord(in, {false, true, false}, out);
         }},
        {"dropnord",
         "dropnord",
         {},
         248,
         [](std::string_view in, Row& out) {
             out.assign(in);
             translate_dropnord(out);
         }},
        {"bksweep",
         "bksweep",
         {},
         300,
         [](std::string_view in, Row& out) {
             out.assign(in);
             sweep_backspaces(out);
         }},
        {"bksweep /n",
         "bksweep",
         {"/n"},
         300,
         [](std::string_view in, Row& out) {
             out.assign(in);
             sweep_backspaces(out);
             filter_noise(out);
         }},
    };
    ScratchDir dir;
    const std::string source = dir.file("source.txt");
    const std::string destination = dir.file("dest.txt");
    for (const PathCase& c : cases) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(c.name + ", seed " + std::to_string(seed));
            const std::string text = generated_text(300000, c.longest_row, seed);
            write_file(source, text);
            std::vector<std::string> args = {source, destination};
            args.insert(args.end(), c.switches.begin(), c.switches.end());
            ::unlink(destination.c_str());
            RunResult result = run_without_terminal(c.program, args, "");
            // BKSWEEP copies the first 255 bytes of a longer line, and its
            // exit code tells that bytes were lost.
            const std::vector<std::string> lines = split_lines(text);
            const bool cut = std::any_of(lines.begin(), lines.end(),
                                         [](const std::string& line) { return line.size() > 255; });
            EXPECT_EQ(cut ? "exit code 1" : "exit code 0", result.describe()) << result.err;
            EXPECT_PRED_FORMAT2(BytesEqual, expected_destination(text, c.step),
                                read_file(destination));
        }
    }
}

}  // namespace
}  // namespace nordtext::test
