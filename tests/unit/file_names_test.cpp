// File-name rules, device names and names made absolute.

#include "support/file_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nordtext {
namespace {

// The message check_file_name gives for a refused byte: the byte itself, then the whole name as
// given, directory part included.
std::string refused(const std::string& character, const std::string& name) {
    return "CHARACTER " + character + " NOT ALLOWED IN FILENAME " + name;
}

// Each case pairs a name with its expected message, or nullopt when it passes. Only the part after
// the last slash or colon is judged for length and extension: long directory names and a drive
// pass, and an empty last part gives NO FILENAME. Error messages quote the full name. The base
// before the last dot may hold 8 bytes, so "ABCDEFGH.I.TXT" (base of 10) is too long while "A.B.C"
// passes.
TEST(CheckFileName, FirstBrokenRuleGivesItsMessage) {
    const std::string extension = "EXTENSION MUST NOT EXCEED THREE CHARACTERS";
    // Built with an explicit length, so the string keeps all three bytes, the NUL included,
    // instead of ending at it.
    const std::string nul_name("A\0B", 3);
    struct Case {
        std::string name;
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
    // Only the first 40 bytes of a name go into a failure note, since one case is over 100000
    // bytes long.
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, check_file_name(c.name)) << "name \"" << c.name.substr(0, 40) << "\"";
    }
}

// Each of the 256 byte values, followed by "X", must pass exactly when it is in the allowed set;
// otherwise it gets its refusal message.
TEST(CheckFileName, HoldsEveryByteToTheCharacterSet) {
    const std::string allowed =
        "!#$%&'-./0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz{}~";
    // Pins the size of the set literal, so a slip in it cannot quietly change what the loop
    // expects.
    ASSERT_EQ(77u, allowed.size());
    for (int code = 0; code < 256; ++code) {
        const std::string character(1, static_cast<char>(code));
        // The trailing X leaves a non-empty last part after a slash or colon, so those bytes reach
        // the character rule instead of giving NO FILENAME. After a dot, X is an extension of one
        // character, which is within the limit.
        const std::string name = character + "X";  // "/X", ":X" and ".X" all pass
        const std::optional<std::string> expected =
            allowed.find(character) == std::string::npos
                ? std::optional<std::string>(refused(character, name))
                : std::nullopt;
        EXPECT_EQ(expected, check_file_name(name)) << "byte " << code;
    }
}

// Only the whole string counts, in any case: CON, AUX, NUL, PRN, LPT1 to LPT3 and COM1 to COM4.
// Any of these stops being a device with a colon, extension, directory, drive, leading space or
// other number.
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

// Works on text alone. A relative name is appended to the directory, "." parts drop, and ".."
// removes the part before it but never climbs above the root. Repeated and trailing slashes
// collapse, names such as "..." stay ordinary parts, and device names get no special treatment.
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

// Everything up to and including the later of the last slash and the last colon; empty when
// neither appears.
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

}  // namespace
}  // namespace nordtext
