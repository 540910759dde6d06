#pragma once

// What the end-to-end tests of the programs share: building byte strings,
// running a program with a plain locale, tables of cases and the help
// screen layout.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/harness.h"

namespace nordtext::test {

/// The built file of the program with the given target name. Defined by the
/// test program: tests/e2e/CMakeLists.txt generates it from the programs it
/// names.
std::string program_path(std::string_view name);

// ---------------------------------------------------------------------------
// Byte strings

/// Bytes from a list of values 0..255.
std::string bytes(std::initializer_list<int> values);

/// Byte 26, which ends the input of every filter.
inline const std::string eof_mark(1, '\x1a');

/// " 'a' 'b'" for the words a and b: the words of a command, for messages.
std::string describe_args(const std::vector<std::string>& args);

/// `count` lines of `length` lower-case letters each (line i starts at the
/// i-th letter of the alphabet, so that no two neighbours are alike), each
/// followed by `line_end`.
std::string letter_lines(int count, std::size_t length, std::string_view line_end = "\r\n");

/// Line `index` (from 0) of CR LF-ended text; empty when there is none.
std::string line_at(std::string_view text, int index);

/// Reference row reader: splits an input into the rows a row-mode filter or
/// a converter sees. Input ends before the first byte 26; a row ends before
/// a CR, takes at most 255 bytes, and the rest of its line up to and
/// including the CR (and one LF right after it) is skipped.
std::vector<std::string> split_rows(std::string_view input);

/// The lines that split_rows() makes its rows of, whole: a line longer than
/// 255 bytes is a row that lost bytes.
std::vector<std::string> split_lines(std::string_view input);

// ---------------------------------------------------------------------------
// Running the programs

/// A locale that leaves bytes as they are, whatever the caller's
/// environment: the tests that need UTF-8 say so.
inline const std::vector<EnvSetting> plain_locale = {
    {"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", "C"}};

/// A locale that shows code page 437 as UTF-8 on a terminal.
inline const std::vector<EnvSetting> utf8_locale = {
    {"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", "C.UTF-8"}};

/// Standard input from a file, the plain locale.
RunOptions file_input();

/// Standard input from a pipe, the plain locale.
RunOptions pipe_input();

/// Standard input, output and error on a terminal, with `environment`.
PtyOptions keyboard_input(std::vector<EnvSetting> environment = plain_locale);

/// A path in the test's temporary directory, distinct for `name` and for
/// this process.
std::string temp_path(std::string_view name);

/// Writes `bytes` to `path`, replacing what was there.
void write_file(const std::string& path, std::string_view bytes);

/// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::string& path);

/// Checks the exit code, standard output and standard error (empty unless
/// given).
void expect_run(const RunResult& result, std::string_view out, int exit_code,
                std::string_view err = "");

/// The line on standard error of a row filter that cut `count` rows at 255
/// bytes, the first of them row `first`; `line_feeds_only` when that row
/// was the whole input, with LF line ends and no CR.
std::string cut_rows_report(std::size_t count, std::size_t first, bool line_feeds_only = false);

/// A run of a program: its words, its standard input, the standard output
/// and exit code it must give, and what it writes on standard error.
struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string expected;
    int exit_code;
    std::string err = "";
};

/// Runs the program on every case, standard input from a file.
void run_cases(std::string_view program, const std::vector<Case>& cases);

// ---------------------------------------------------------------------------
// Help screens

/// The empty lines of a help screen around its banner and text.
struct EmptyLines {
    int before_banner = 0;
    int after_text = 0;
};

/// A program's help screen: empty lines, a rule of 78 '=', the title line
/// "TITLE, <attribution>, (Ver. VERSION) DATE", an address line, a contact
/// line, a rule, an empty line, the program's text and more empty lines;
/// every line ends with CR LF.
struct HelpScreen {
    std::string title;
    std::string version;
    std::string date;
    EmptyLines empty_lines;
    std::vector<std::string> text;
};

/// The banner texts whose wording is the suite's own: the attribution on
/// the title line, the address line and the contact line.
struct BannerTexts {
    std::string attribution;
    std::string address;
    std::string contact;
    bool operator==(const BannerTexts&) const = default;
};

/// Checks a help screen byte for byte. The banner's own texts are taken
/// from the output after their form has been checked; they are returned so
/// that screens of different programs can be compared.
BannerTexts expect_help_screen(std::string_view screen, const HelpScreen& help);

}  // namespace nordtext::test
