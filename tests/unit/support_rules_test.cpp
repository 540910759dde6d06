/*
 * Checks the pure text rules: file-name checks, device names, path normalisation, clock and
 * elapsed-time text, yes/no prompts, and UTF-8 to code page 437 conversion. Most tests are tables
 * of input and expected output, walked by a loop with EXPECT so that one failing row does not hide
 * the rest. The conversion tests share the convert helper. It runs utf8_to_cp437 in place and
 * splits the buffer into finished text and the incomplete tail. The split-read test then feeds
 * that tail back in front of the next read, which is the order a reading loop must keep.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/clock_text.h"
#include "support/cp437.h"
#include "support/file_names.h"
#include "support/prompt_rules.h"

namespace nordtext {
namespace {

// Builds the exact message check_file_name must return for a refused byte, with the whole name
// repeated; e.g. refused("_", "MY_FILE.TXT") gives "CHARACTER _ NOT ALLOWED IN FILENAME
// MY_FILE.TXT".
std::string refused(const std::string& character, const std::string& name) {
    return "CHARACTER " + character + " NOT ALLOWED IN FILENAME " + name;
}

// Each case expects either acceptance or the message of the first rule broken. The cases after the
// rule-order comment fix the sequence: the character set first, then an extension over three
// characters, then a base over eight characters, then a name ending in a dot or made only of dots.
TEST(CheckFileName, FirstBrokenRuleGivesItsMessage) {
    const std::string extension = "EXTENSION MUST NOT EXCEED THREE CHARACTERS";
    // Built with an explicit length so that the embedded byte 0 survives; a plain literal would
    // end at it.
    const std::string nul_name("A\0B", 3);
    struct Case {
        std::string name;
        // nullopt means the name is accepted.
        std::optional<std::string> message;
    } cases[] = {
        {"", "NO FILENAME"},
        {"a:", "NO FILENAME"},
        {"dir/", "NO FILENAME"},
        {"A:/DIR/", "NO FILENAME"},
        {"x/y.z:", "NO FILENAME"},
        {"MY FILE.TXT", refused(" ", "MY FILE.TXT")},
        {"MY_FILE.TXT", refused("_", "MY_FILE.TXT")},
        {"*.TXT", refused("*", "*.TXT")},
        {"A\\B.TXT", refused("\\", "A\\B.TXT")},
        {"A(1).TXT", refused("(", "A(1).TXT")},
        {"\x84.TXT", refused("\x84", "\x84.TXT")},
        {"D\xFF/A.TXT", refused("\xFF", "D\xFF/A.TXT")},
        {nul_name, refused(std::string(1, '\0'), nul_name)},
        {"dir/sub/A.TXT", std::nullopt},
        {"C:/VERYLONGDIRNAME/A.TXT", std::nullopt},
        {"/verylongdirname/a.txt", std::nullopt},
        {"a:b", std::nullopt},
        {"README.TEXT", extension},
        {".profile", extension},
        {"dir.withlongext/FILE", std::nullopt},  // the dot of a directory is no extension
        {"ABCDEFGHI.TXT", "FILENAME ABCDEFGHI.TXT TOO LONG"},
        {"ABCDEFGHI", "FILENAME ABCDEFGHI TOO LONG"},
        {"ABCDEFGH.TXT", std::nullopt},
        {"ABCDEFGH", std::nullopt},
        {"ABCDEFGH.I.TXT", "FILENAME ABCDEFGH.I.TXT TOO LONG"},
        {"A.B.C", std::nullopt},
        {".pro", std::nullopt},
        {"CON", std::nullopt},
        {"NAME.", "FILENAME NAME. ILLEGAL"},
        {".", "FILENAME . ILLEGAL"},
        {"..", "FILENAME .. ILLEGAL"},
        {"dir/..", "FILENAME dir/.. ILLEGAL"},
        // Rule order: character before extension before length before the dot.
        {"A_B.TEXT", refused("_", "A_B.TEXT")},
        {"ABCDEFGHI.TEXT", extension},
        {"ABCDEFGHI.", "FILENAME ABCDEFGHI. TOO LONG"},
        {std::string(100000, 'a') + ".TXT",
         "FILENAME " + std::string(100000, 'a') + ".TXT TOO LONG"},
        {std::string(300, '/') + "A.TXT", std::nullopt},
    };
    // substr(0, 40) keeps the failure note short for the 100000-byte case.
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, check_file_name(c.name)) << "name \"" << c.name.substr(0, 40) << "\"";
    }
}

// Tries all 256 byte values as the first character of a two-byte name. Any byte missing from
// allowed must be refused with the standard message, and any byte in it must pass.
TEST(CheckFileName, HoldsEveryByteToTheCharacterSet) {
    const std::string allowed =
        "!#$%&'-./0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz{}~";
    // Guards the list itself: a character dropped or doubled by mistake changes the count, and the
    // test stops here instead of silently changing every expectation below.
    ASSERT_EQ(77u, allowed.size());
    for (int code = 0; code < 256; ++code) {
        const std::string character(1, static_cast<char>(code));
        const std::string name = character + "X";  // "/X", ":X" and ".X" all pass
        const std::optional<std::string> expected =
            allowed.find(character) == std::string::npos
                ? std::optional<std::string>(refused(character, name))
                : std::nullopt;
        EXPECT_EQ(expected, check_file_name(name)) << "byte " << code;
    }
}

// Only an exact device name counts, in any letter case: CON, AUX, NUL, PRN, LPT1 to LPT3 and COM1
// to COM4. A suffix, prefix, path, drive, extension, leading blank or out-of-range digit makes it
// an ordinary name.
TEST(IsDeviceName, WholeNameInAnyCase) {
    struct Case {
        const char* name;
        bool device;
    } cases[] = {
        {"con", true},       {"CON", true},    {"Lpt2", true},  {"AUX", true},   {"aUx", true},
        {"nul", true},       {"PRN", true},    {"LPT1", true},  {"lpt3", true},  {"COM1", true},
        {"com4", true},      {"LPT4", false},  {"COM5", false}, {"CON:", false}, {"NUL.TXT", false},
        {"/dev/CON", false}, {"A:PRN", false}, {"", false},     {"CO", false},   {"CONX", false},
        {" CON", false},     {"LPT", false},   {"COM0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.device, is_device_name(c.name)) << c.name;
}

// Normalisation works on the text alone, against the given directory. "." and empty segments
// vanish, ".." removes one segment but never climbs above the root, and a trailing slash is
// dropped. E.g. "../../../../x" from /home/User removes User and home, then stays at the root,
// giving "/x".
TEST(NormaliseName, ResolvesDotsAndSlashesAsText) {
    struct Case {
        const char* name;
        const char* directory;
        const char* full;
    } cases[] = {
        {"File.TXT", "/home/User", "/home/User/File.TXT"},
        {"sub/A.txt", "/home/User", "/home/User/sub/A.txt"},
        {"/etc/X.Conf", "/home/User", "/etc/X.Conf"},
        {".", "/home/User", "/home/User"},
        {"..", "/home/User", "/home"},
        {"../..", "/home/User", "/"},
        {"../../../../x", "/home/User", "/x"},
        {"/..", "/home/User", "/"},
        {"/../a/../../b", "/home/User", "/b"},
        {"//a//b", "/home/User", "/a/b"},
        {"./Sub/../File.TXT", "/home/User", "/home/User/File.TXT"},
        {"a/./b/.", "/home/User", "/home/User/a/b"},
        {"dir/", "/home/User", "/home/User/dir"},
        {"...", "/home/User", "/home/User/..."},
        {"..x", "/home/User", "/home/User/..x"},
        {"a", "/", "/a"},
        {"a", "/home/", "/home/a"},
        {"", "/home/User", "/home/User"},
        {"CON", "/tmp", "/tmp/CON"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.full, normalise_name(c.name, c.directory)) << c.name << " in " << c.directory;
    }
}

// Keeps everything up to and including the last '/' or ':', whichever comes later; e.g. "x/y:z"
// gives "x/y:". A name with neither character gives an empty string.
TEST(DirectoryPart, UpToTheLastSlashOrColon) {
    struct Case {
        const char* name;
        const char* directory;
    } cases[] = {
        {"", ""},      {"a.txt", ""},      {"dir/a.txt", "dir/"}, {"/a/b/c", "/a/b/"},
        {"a:b", "a:"}, {"a:/x/", "a:/x/"}, {"x/y:z", "x/y:"},     {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.directory, directory_part(c.name)) << c.name;
}

// The expected texts show the LocalTime field order: year, month, day, a weekday number with 0 for
// Sunday, hours, minutes, seconds and microseconds. E.g. 09:05:07 gives 9*3600 + 5*60 + 7 = 32707
// seconds.
TEST(ClockText, DateAndTimeOfDay) {
    struct Case {
        LocalTime time;
        const char* date;
        const char* clock;
        double seconds;
    } cases[] = {
        {{1989, 8, 16, 3, 9, 5, 7, 0}, "Wed-16-August-1989", "09:05:07", 32707},
        {{2023, 10, 1, 0, 0, 0, 0, 0}, "Sun-1-October-2023", "00:00:00", 0},
        {{2000, 1, 1, 6, 23, 59, 59, 500000}, "Sat-1-January-2000", "23:59:59", 86399.5},
        {{1999, 12, 31, 5, 12, 34, 56, 250000}, "Fri-31-December-1999", "12:34:56", 45296.25},
        {{2024, 2, 29, 4, 10, 0, 9, 10000}, "Thu-29-February-2024", "10:00:09", 36009.01},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date, date_text(c.time));
        EXPECT_EQ(c.clock, time_text(c.time));
        // EXPECT_DOUBLE_EQ tolerates the last bits of rounding, so fractions such as 10000
        // microseconds, which give 36009.01, compare reliably.
        EXPECT_DOUBLE_EQ(c.seconds, seconds_since_midnight(c.time)) << c.clock;
    }
}

// elapsed_text takes two seconds-since-midnight values and adds a day to a negative difference. It
// rounds to hundredths with halves going up, lets the carry ripple into seconds, minutes and
// hours, and shows the result modulo one day. E.g. 86399.5 to 0.2 gives 0.2 - 86399.5 + 86400 =
// 0.7, shown as 00:00:00.70.
TEST(ClockText, ElapsedTimeInHundredths) {
    struct Case {
        double start;
        double now;
        const char* shown;
    } cases[] = {
        {0, 1.5, "00:00:01.50"},
        {100, 820, "00:12:00.00"},
        {5, 5, "00:00:00.00"},
        {1000.25, 1000.25 + 45296.78, "12:34:56.78"},
        {1.1, 2.2, "00:00:01.10"},
        {86399.5, 0.2, "00:00:00.70"},  // across midnight
        {0.3, 0.1, "23:59:59.80"},
        {0, 0.005, "00:00:00.01"},  // a half goes up
        {0.115, 0.12, "00:00:00.01"},
        {10.000001, 10.005001, "00:00:00.01"},
        {10, 10.004999, "00:00:00.00"},
        {0, 0.994, "00:00:00.99"},
        {0, 0.995, "00:00:01.00"},  // rounding reaches a whole second and carries
        {0, 59.996, "00:01:00.00"},
        {0, 3599.995, "01:00:00.00"},
        {0, 86399.994, "23:59:59.99"},
        {0, 86399.995, "00:00:00.00"},  // shown modulo one day
        {0, 2 * 86400 + 1.5, "00:00:01.50"},
    };
    for (const Case& c : cases) {
        // Printing both values pins down which pair failed, since several cases differ only in
        // tiny fractions.
        EXPECT_EQ(c.shown, elapsed_text(c.start, c.now)) << c.start << " to " << c.now;
    }
}

// A default letter in either case is shown as the capital. Any other character, byte 0 included,
// gives both letters in lower case, meaning there is no default.
TEST(YesNo, SuffixMarksTheDefault) {
    EXPECT_EQ(" (n,Y)? ", yes_no_suffix('y'));
    EXPECT_EQ(" (n,Y)? ", yes_no_suffix('Y'));
    EXPECT_EQ(" (N,y)? ", yes_no_suffix('n'));
    EXPECT_EQ(" (N,y)? ", yes_no_suffix('N'));
    for (char other : {'x', ' ', '\0', '?'}) EXPECT_EQ(" (n,y)? ", yes_no_suffix(other));
}

// Only a whole line of exactly one y or n, in either case, answers. An empty line answers only
// when the default is y or n. Anything else gives nullopt: whole words, a blank around the letter,
// a doubled letter, or Enter with no valid default.
TEST(YesNo, OnlyASingleLetterOrEnterWithADefaultAnswers) {
    struct Case {
        const char* line;
        char default_letter;
        std::optional<bool> answer;
    } cases[] = {
        {"y", 'N', true},          {"Y", 'N', true},
        {"n", 'Y', false},         {"N", 'y', false},
        {"y", 'x', true},          {"n", 'x', false},
        {"", 'Y', true},           {"", 'y', true},
        {"", 'N', false},          {"", 'n', false},
        {"", 'x', std::nullopt},   {"", ' ', std::nullopt},
        {"", '\0', std::nullopt},  {"yes", 'N', std::nullopt},
        {"no", 'Y', std::nullopt}, {" y", 'N', std::nullopt},
        {"y ", 'N', std::nullopt}, {"yy", 'N', std::nullopt},
        {"x", 'Y', std::nullopt},  {" ", 'Y', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, parse_yes_no(c.line, c.default_letter))
            << "\"" << c.line << "\" default " << c.default_letter;
    }
}

// Returns the page byte, 128 to 255, for a code point in the page's upper half, and -1 for
// anything else. That includes ASCII, 0x80, characters the page lacks, and 0x10000 + 0xE4, whose
// low 16 bits match a valid entry; so the full value must match.
TEST(Cp437FromUnicode, UpperHalfOnly) {
    struct Case {
        char32_t code_point;
        int code;
    } cases[] = {
        {0xC7, 128}, {0xE4, 132}, {0x2550, 205}, {0x255D, 188}, {0xA0, 255},   {0x25A0, 254},
        {0x41, -1},  {0x80, -1},  {0x20AC, -1},  {0xFFFF, -1},  {0x1F600, -1}, {0x10000 + 0xE4, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, cp437_from_unicode(c.code_point))
            << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
}

// Result of one conversion call, as the two slices of the rewritten buffer.
struct Converted {
    std::string text;
    std::string tail;  // the incomplete sequence, as left behind the text
};

// Copies the input into a mutable buffer because utf8_to_cp437 rewrites it in place. The returned
// size is the length of the converted text at the front, and incomplete is the count of bytes
// right after it that begin an unfinished sequence.
Converted convert(const std::string& input) {
    std::vector<unsigned char> buffer(input.begin(), input.end());
    // Starts at 99 so that a call which left it unset would fail the size check below on any input
    // shorter than 99 bytes.
    std::size_t incomplete = 99;
    const std::size_t size = utf8_to_cp437(buffer.data(), buffer.size(), incomplete);
    // Conversion never grows the data: a multibyte sequence becomes one byte and an invalid byte
    // stays one byte, so the text plus the carried tail fits within the input.
    EXPECT_LE(size + incomplete, input.size());
    return {std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)),
            std::string(buffer.begin() + static_cast<std::ptrdiff_t>(size),
                        buffer.begin() + static_cast<std::ptrdiff_t>(size + incomplete))};
}

// Puts every upper-half character, as its UTF-8 form, in one string, each followed by 'b' so that
// a decoder swallowing or shifting the next byte shows up. Decoding must give back bytes 128 to
// 255 in order with no tail, which ties cp437_upper_half_utf8 and utf8_to_cp437 to one table.
TEST(Utf8ToCp437, EveryUpperHalfCharacterComesBack) {
    std::string typed;
    std::string expected;
    for (int code = 128; code < 256; ++code) {
        typed += cp437_upper_half_utf8(static_cast<std::uint8_t>(code));
        typed += 'b';
        expected += static_cast<char>(code);
        expected += 'b';
    }
    const Converted got = convert(typed);
    EXPECT_EQ(expected, got.text);
    EXPECT_EQ("", got.tail);
}

// A valid sequence for a page character becomes its byte, and a valid sequence for any other code
// point becomes '?'. Bytes that cannot form a valid sequence stay unchanged. Only a still-valid
// prefix at the very end is held back as the tail; "\xE0\x80" is already overlong, so it stays in
// the text instead.
TEST(Utf8ToCp437, ConvertsKeepsOrCarries) {
    struct Case {
        std::string input;
        std::string text;
        std::string tail;
    } cases[] = {
        {"", "", ""},
        {"plain ASCII\r\n", "plain ASCII\r\n", ""},
        {"\xC3\xA4", "\x84", ""},  // ä
        {"x\xE2\x95\x90y",
         "x\xCD"
         "y",
         ""},                                    // ═
        {"\xE2\x95\x9D", "\xBC", ""},            // ╝
        {"\xC3\xA9t\xC3\xA9", "\x82t\x82", ""},  // é
        {"\xE2\x82\xAC", "?", ""},               // € is not in code page 437
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b", ""},            // neither is an emoji
        {"\xC3\xBE", "?", ""},  // þ
        {"a\xFF"
         "b",
         "a\xFF"
         "b",
         ""},                                          // invalid bytes stay
        {"\x80\xBF", "\x80\xBF", ""},                  // stray continuation bytes
        {"\xC0\x80", "\xC0\x80", ""},                  // overlong
        {"\xE0\x80\x80", "\xE0\x80\x80", ""},          // overlong
        {"\xED\xA0\x80", "\xED\xA0\x80", ""},          // surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", ""},  // beyond U+10FFFF
        {"\xC3"
         "A",
         "\xC3"
         "A",
         ""},  // lead byte without continuation
        {"\xE2\x95"
         "A\xC3\xA4",
         "\xE2\x95"
         "A\x84",
         ""},
        {"ab\xC3", "ab", "\xC3"},  // incomplete tails are carried
        {"\xC3\xA4\xE2", "\x84", "\xE2"},
        {"x\xE2\x95", "x", "\xE2\x95"},
        {"\xF0\x9F\x98", "", "\xF0\x9F\x98"},
        {"\xFF\xC3", "\xFF", "\xC3"},
        {"a\xE0\x80", "a\xE0\x80", ""},  // an invalid start is no tail
        {"a\xED\xA0", "a\xED\xA0", ""},
        {"\xC3\xA4\x80", "\x84\x80", ""},
    };
    for (const Case& c : cases) {
        const Converted got = convert(c.input);
        EXPECT_EQ(c.text, got.text) << "input of " << c.input.size() << " bytes";
        EXPECT_EQ(c.tail, got.tail) << "input of " << c.input.size() << " bytes";
    }
}

// Cuts the input at every pair of positions, giving three reads of any length, including empty.
// Whatever the cuts, the joined text must equal the unsplit result, and nothing may be left
// carried.
TEST(Utf8ToCp437, SequenceSplitAcrossReadsIsJoinedByTheCarry) {
    const std::string typed = "\xC3\x84=\xE2\x95\x90\xF0\x9F\x98\x80\xE2\x95\x9D";  // Ä=═😀╝
    // '?' stands for the emoji, which has no byte in the code page.
    const std::string expected = "\x8E=\xCD?\xBC";
    for (std::size_t first = 0; first <= typed.size(); ++first) {
        for (std::size_t second = first; second <= typed.size(); ++second) {
            const std::string reads[] = {typed.substr(0, first),
                                         typed.substr(first, second - first), typed.substr(second)};
            std::string carry;
            std::string text;
            for (const std::string& read : reads) {
                // The carry goes in front of the next read; without it, the first bytes of a split
                // character would be lost.
                const Converted got = convert(carry + read);
                text += got.text;
                carry = got.tail;
            }
            EXPECT_EQ(expected, text) << "split at " << first << " and " << second;
            EXPECT_EQ("", carry);
        }
    }
}

}  // namespace
}  // namespace nordtext
