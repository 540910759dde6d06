/*
 * Reads the front-end's command line into a Plan, and holds the pure helpers the front-end uses
 * for derived names and for text it shows. parse_command_line first scans for --help and --version
 * up to "--". It then matches the first word against the programs table, and take_program_words
 * consumes that program's own words by its Words arity. After that it reads clustered one-letter
 * options and files until the end. Every usage error returns at once through usage_error, and the
 * request becomes run only after all checks pass.
 */
#include "frontend/plan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace nordtext::frontend {
namespace {

/// What a program takes before the files.
enum class Words {
    /// Switch words of `/` and one of the program's letters.
    switches,
    /// rclamp: a margin, an optional pad number, /p and /w.
    margin_pad_switches,
    /// lshift: a margin.
    margin,
    /// strswap: a search and a replacement.
    search_and_replacement,
    /// nord7, nord8, crdrop.
    none,
};

// One row of the programs table: `name` is matched exactly against the first word, `kind` is
// copied into the Plan, and `words` picks the branch in take_program_words.
struct ProgramShape {
    std::string_view name;
    ProgramKind kind;
    Words words;
    /// The switch letters, lower case.
    std::string_view letters;
};

// The nine names are distinct, so find_program's first match is the only one; the array size must
// equal the number of rows.
constexpr std::array<ProgramShape, 9> programs = {{
    {"liftnord", ProgramKind::converter, Words::switches, "pmvco"},
    {"dropnord", ProgramKind::converter, Words::switches, "pm"},
    {"bksweep", ProgramKind::converter, Words::switches, "pmn"},
    {"rclamp", ProgramKind::filter, Words::margin_pad_switches, "pw"},
    {"lshift", ProgramKind::filter, Words::margin, ""},
    {"strswap", ProgramKind::filter, Words::search_and_replacement, ""},
    {"crdrop", ProgramKind::filter, Words::none, ""},
    {"nord7", ProgramKind::filter, Words::none, ""},
    {"nord8", ProgramKind::filter, Words::none, ""},
}};

// Linear, case-sensitive search: "LiftNord" finds nothing, and the nullptr becomes a usage error
// in parse_command_line.
const ProgramShape* find_program(std::string_view name) {
    for (const ProgramShape& shape : programs) {
        if (shape.name == name) return &shape;
    }
    return nullptr;
}

/// A word of "/" and one letter of `letters`, in either case.
bool is_switch_of(std::string_view word, std::string_view letters) {
    // Only two-byte words count, so "/pm" is no switch here or in looks_like_switch; after the
    // program's words it falls through to the file loop and is taken as a file.
    if (word.size() != 2 || word[0] != '/') return false;
    // The byte goes through unsigned char because tolower and isalpha are undefined for negative
    // values; lowering lets "/P" match the letter 'p'.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
    return std::isalpha(static_cast<unsigned char>(word[1])) &&
           letters.find(letter) != std::string_view::npos;
}

// An empty word is not all digits, so "" fails both is_number and parse_jobs.
bool all_digits(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

/// A number as rclamp reads one: decimal, or "$" and hexadecimal digits,
/// with an optional sign.
bool is_number(std::string_view word) {
    // The sign is stripped first, so "+12" and "-$1F" both pass; "-" or "$" alone fail because
    // nothing is left to check.
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
    if (!word.empty() && word[0] == '$') {
        word.remove_prefix(1);
        return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        });
    }
    return all_digits(word);
}

/// A word of "/" and any one letter: a switch, whether the program has it
/// or not.
bool looks_like_switch(std::string_view word) {
    // Unlike is_switch_of, this ignores the program's letters, so a foreign switch is reported
    // rather than taken as a file: "dropnord /v f" gives "dropnord has no switch /v".
    return word.size() == 2 && word[0] == '/' && std::isalpha(static_cast<unsigned char>(word[1]));
}

// Only request and message are set; the plan stays default-built.
ParsedCommandLine usage_error(std::string message) {
    ParsedCommandLine parsed;
    parsed.request = Request::usage_error;
    parsed.message = std::move(message);
    return parsed;
}

/// Takes the program's words from `words` starting at `next`; returns an
/// error message, empty when they were fine.
std::string take_program_words(const ProgramShape& shape, const std::vector<std::string>& words,
                               std::size_t& next, std::vector<std::string>& taken) {
    const std::string name(shape.name);
    // Takes switch words while they belong to the program and stops at the first other word.
    // Repeats are kept, so "/p /P" hands both to the program.
    auto take_switches = [&] {
        while (next < words.size() && is_switch_of(words[next], shape.letters)) {
            taken.push_back(words[next++]);
        }
        if (next < words.size() && looks_like_switch(words[next])) {
            return name + " has no switch " + words[next];
        }
        return std::string();
    };
    switch (shape.words) {
        case Words::switches:
            return take_switches();
        // The margin is taken whatever it is, even "-r". The pad is taken only when is_number
        // accepts it, so "rclamp 72 /p f" takes 72 and then /p as a switch.
        case Words::margin_pad_switches:
            if (next >= words.size()) return name + " needs a margin";
            taken.push_back(words[next++]);
            if (next < words.size() && is_number(words[next])) taken.push_back(words[next++]);
            return take_switches();
        case Words::margin:
            if (next >= words.size()) return name + " needs a margin";
            taken.push_back(words[next++]);
            return "";
        case Words::search_and_replacement:
            // The check fails when fewer than two words remain: for {"strswap", "a"}, next is 1
            // and 2 >= 2. Both words are taken as they stand, even if they start with "-" or "/".
            if (next + 1 >= words.size()) return name + " needs a search and a replacement";
            taken.push_back(words[next++]);
            taken.push_back(words[next++]);
            return "";
        case Words::none:
            if (next < words.size() && looks_like_switch(words[next])) {
                // crdrop's /t gets its own message, and either case of the letter counts.
                if (shape.name == "crdrop" && (words[next] == "/t" || words[next] == "/T")) {
                    return "crdrop /t is a test, not a conversion: run crdrop /t itself";
                }
                return name + " has no switch " + words[next];
            }
            return "";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

/// Reads the number of -j.
bool parse_jobs(std::string_view text, unsigned& jobs) {
    // The four-digit cap keeps the value at most 9999, so the unsigned arithmetic cannot overflow
    // before the max_jobs check. "01024" is refused by length although its value is 1024, while
    // "0008" is accepted as 8.
    if (!all_digits(text) || text.size() > 4) return false;
    unsigned value = 0;
    for (char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
    // Zero is refused, so jobs keeps its default 0 (meaning the number of cores) only when -j is
    // absent.
    if (value == 0 || value > max_jobs) return false;
    jobs = value;
    return true;
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& words) {
    // --help and --version win over everything before "--".
    for (const std::string& word : words) {
        // Words after "--" never trigger help: in "liftnord -- --help", "--help" ends up as a
        // file.
        if (word == "--") break;
        if (word == "--help") {
            ParsedCommandLine parsed;
            parsed.request = Request::help;
            return parsed;
        }
        if (word == "--version") {
            ParsedCommandLine parsed;
            parsed.request = Request::version;
            return parsed;
        }
    }
    if (words.empty()) return usage_error("no program named");
    const ProgramShape* shape = find_program(words[0]);
    if (shape == nullptr) {
        return usage_error("'" + words[0] +
                           "' is none of liftnord, dropnord, bksweep, rclamp, lshift, strswap, "
                           "crdrop, nord7, nord8");
    }
    ParsedCommandLine parsed;
    Plan& plan = parsed.plan;
    plan.program = std::string(shape->name);
    plan.kind = shape->kind;
    // Index 0 is the program name; take_program_words advances `next` past the words it takes.
    std::size_t next = 1;
    if (std::string error = take_program_words(*shape, words, next, plan.program_words);
        !error.empty()) {
        return usage_error(std::move(error));
    }

    Options& options = plan.options;
    bool options_end = false;
    for (; next < words.size(); ++next) {
        const std::string& word = words[next];
        // A word shorter than two bytes or not starting with '-' is a file, so "-" alone is a file
        // name; after "--" every word is a file.
        if (options_end || word.size() < 2 || word[0] != '-') {
            plan.files.push_back(word);
            continue;
        }
        if (word == "--") {
            options_end = true;
            continue;
        }
        // Any other "--" word is refused; --help and --version only get here after "--", where
        // they are already files.
        if (word[1] == '-') return usage_error("no option " + word);
        // A cluster of one-letter options; -o and -j take the rest of the
        // word or the next word.
        for (std::size_t i = 1; i < word.size(); ++i) {
            const char letter = word[i];
            // -o and -j end the cluster, because the rest of the word is their value. "-rj4" sets
            // recursive and then jobs 4, while "-jr" makes "r" the value and fails. A following
            // word such as "-q" is taken as the value, not as an option. A repeated -o or -j keeps
            // the last value.
            if (letter == 'o' || letter == 'j') {
                std::string value;
                if (i + 1 < word.size()) {
                    value = word.substr(i + 1);
                } else if (next + 1 < words.size()) {
                    value = words[++next];
                } else {
                    return usage_error(std::string("-") + letter + " needs a value");
                }
                if (letter == 'o') {
                    // Only an empty next word can make the value empty, since the rest of the word
                    // is never empty when i + 1 < size.
                    if (value.empty()) return usage_error("-o needs a folder");
                    options.output_dir = value;
                } else if (!parse_jobs(value, options.jobs)) {
                    return usage_error("-j needs a number from 1 to " + std::to_string(max_jobs) +
                                       ", not '" + value + "'");
                }
                break;
            }
            switch (letter) {
                case 'r':
                    options.recursive = true;
                    break;
                case 'k':
                    options.keep_time = true;
                    break;
                case 'q':
                    options.quiet = true;
                    break;
                case 'v':
                    options.verbose = true;
                    break;
                case 'L':
                    options.follow_links = true;
                    break;
                default:
                    return usage_error(std::string("no option -") + letter);
            }
        }
    }
    // This is checked after all words, so the order of -q and -v does not matter.
    if (options.quiet && options.verbose) return usage_error("-q and -v exclude each other");
    if (plan.files.empty()) return usage_error("no file named");
    parsed.request = Request::run;
    return parsed;
}

std::string help_text() {
    return "Usage: nordtext PROGRAM [PROGRAM'S WORDS] [OPTIONS] FILE...\n"
           "Converts each FILE in place with one of the nordtext programs, one process a\n"
           "file. The result replaces the original by a rename only when the program\n"
           "succeeded; on any failure the original stays as it was.\n"
           "\n"
           "Programs and their words:\n"
           "  liftnord [/p] [/m] [/v] [/c] [/o]     dropnord [/p] [/m]\n"
           "  bksweep [/p] [/m] [/n]                rclamp MARGIN [PAD] [/p] [/w]\n"
           "  lshift MARGIN                         strswap SEARCH REPLACEMENT\n"
           "  crdrop    nord7    nord8\n"
           "\n"
           "Options:\n"
           "  -r       walk the folders named\n"
           "  -o DIR   write converted copies into DIR under the same relative names\n"
           "  -k       keep each file's modification time\n"
           "  -q       show failures and skipped files only\n"
           "  -v       show the program's whole console text for each file\n"
           "  -j N     convert N files at once (default: the number of processors)\n"
           "  -L       follow symbolic links (otherwise they are skipped)\n"
           "  --       every word after it is a file\n"
           "  --help, --version\n"
           "\n"
           "A file with more than one hard link is refused, as replacing it would split\n"
           "the links; -o converts it into a copy. Exit status: 0 every file converted,\n"
           "1 a file failed or was skipped, 2 a usage error.\n";
}

std::string version_text() {
    return "nordtext 1.0\n";
}

// Walks the parts between slashes. `start <= size` visits the empty part after a trailing slash,
// and start = end + 1 then passes size to end the loop. "/a//./b/" gives "a/b", "a/../b" gives
// nullopt, and "/" or "." give nullopt.
std::optional<std::string> relative_output_name(std::string_view given) {
    std::string result;
    std::size_t start = 0;
    while (start <= given.size()) {
        std::size_t end = given.find('/', start);
        if (end == std::string_view::npos) end = given.size();
        const std::string_view part = given.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        if (!result.empty()) result += '/';
        result += part;
    }
    if (result.empty()) return std::nullopt;
    return result;
}

std::string join_path(std::string_view name, std::string_view child) {
    std::string joined(name);
    // An empty name also gets the slash, so ("", "x") gives "/x", while ("out/", "a") gives
    // "out/a" with no doubled slash.
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += child;
    return joined;
}

// Slashes before the last name are folded: "a//b" gives "a", and "/x" and "//x" both give "/". A
// trailing slash ends an empty name, so "a/b/" gives "a/b".
std::string parent_folder(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    while (slash > 0 && path[slash - 1] == '/') --slash;
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// Each line feed is counted with memchr. last_byte is set only from non-empty blocks, so an empty
// block changes nothing. For the blocks "ab\n" and "c", line_feeds is 1 and last_byte is 'c', so
// rows() gives 2.
void RowCounter::add(std::string_view block) {
    if (block.empty()) return;
    const char* at = block.data();
    const char* end = at + block.size();
    while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        ++line_feeds;
        at = static_cast<const char*>(found) + 1;
    }
    last_byte = static_cast<unsigned char>(block.back());
}

std::string rows_text(std::size_t rows) {
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// Lines are split on LF, and one CR before the LF is dropped. Lines that are empty or only spaces
// are skipped, but a tab-only line is kept. A control byte is shown as '^' plus byte + 64 (27
// becomes "^[", 127 becomes "^?"). Bytes of 128 and above pass unchanged.
std::string indented_console_text(std::string_view text) {
    std::string shown;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        shown += "  ";
        for (char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 32 && c != '\t') || byte == 127) {
                shown += '^';
                shown += static_cast<char>(byte == 127 ? '?' : byte + 64);
            } else {
                shown += c;
            }
        }
        shown += '\n';
    }
    return shown;
}

// Finds each occurrence of `folder`. If join_path's "/IN.TXT" or "/OUT.TXT" follows it, the whole
// name is swapped for source or destination. Otherwise the folder text is copied and the search
// goes on after it. The match is case-sensitive, so "in.txt" stays.
std::string with_real_names(std::string_view console, std::string_view folder,
                            std::string_view source, std::string_view destination) {
    const std::string in_name = join_path(folder, "IN.TXT");
    const std::string out_name = join_path(folder, "OUT.TXT");
    std::string text;
    std::size_t at = 0;
    while (at < console.size()) {
        const std::size_t found = console.find(folder, at);
        if (found == std::string_view::npos) break;
        text.append(console.substr(at, found - at));
        const std::string_view rest = console.substr(found);
        if (rest.substr(0, in_name.size()) == in_name) {
            text.append(source);
            at = found + in_name.size();
        } else if (rest.substr(0, out_name.size()) == out_name) {
            text.append(destination);
            at = found + out_name.size();
        } else {
            text.append(folder);
            at = found + folder.size();
        }
    }
    // Copies the tail after the last match, or the whole text when there was none.
    text.append(console.substr(std::min(at, console.size())));
    return text;
}

std::string ending_text(bool exited, int code_or_signal) {
    if (exited) return "exit status " + std::to_string(code_or_signal);
    // strsignal is POSIX. The name in parentheses is added only when it returns non-null;
    // otherwise the text is just "killed by signal 9".
    const char* name = strsignal(code_or_signal);
    return "killed by signal " + std::to_string(code_or_signal) +
           (name != nullptr ? std::string(" (") + name + ")" : std::string());
}

}  // namespace nordtext::frontend
