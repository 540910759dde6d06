#pragma once

// The front-end's pure part: its command line split into the program, the
// program's own words, the options and the files; the texts it shows; the
// names it derives. No host calls, so that unit tests reach every rule.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nordtext::frontend {

/// How a program is run on one file.
enum class ProgramKind {
    /// SOURCE DEST [/switches]: run on two short names in a private folder.
    converter,
    /// Standard input to standard output.
    filter,
};

/// The options that are the front-end's own.
struct Options {
    /// -r: directories are walked.
    bool recursive = false;
    /// -k: the result keeps the original's modification and access time.
    bool keep_time = false;
    /// -q: only failures and skips are shown.
    bool quiet = false;
    /// -v: the program's whole console text is shown under each file.
    bool verbose = false;
    /// -L: symbolic links are followed.
    bool follow_links = false;
    /// -o DIR: copies are written under DIR instead of replacing.
    std::optional<std::string> output_dir;
    /// -j N: files converted at once; 0 until set (the number of cores).
    unsigned jobs = 0;
};

/// What to do, once the command line is read.
struct Plan {
    std::string program;
    ProgramKind kind = ProgramKind::filter;
    /// The words handed to the program after its file names (converters) or
    /// as its only arguments (filters).
    std::vector<std::string> program_words;
    Options options;
    /// The files and directories named, in the order given.
    std::vector<std::string> files;
};

enum class Request { run, help, version, usage_error };

struct ParsedCommandLine {
    Request request = Request::usage_error;
    Plan plan;
    /// For a usage error: what is wrong, one line without the program name.
    std::string message;
};

/// The largest -j accepted.
inline constexpr unsigned max_jobs = 1024;

/// Reads the words after the front-end's own name. The program's words are
/// taken by the program's own arity: a converter's switch words (its own
/// letters, in either case), rclamp's margin, an optional pad number and
/// /p and /w, lshift's margin, strswap's search and replacement; nord7,
/// nord8 and crdrop take none. Then options and files in any order, until
/// "--", after which every word is a file. --help and --version are
/// honoured anywhere before "--".
ParsedCommandLine parse_command_line(const std::vector<std::string>& words);

/// The help text (--help), ending in a line end.
std::string help_text();

/// The version text (--version), ending in a line end.
std::string version_text();

/// Where a file named `given` goes under -o DIR: its name made relative
/// (a leading "/" and "." components dropped, repeated "/" folded). Empty
/// when no such name exists: a ".." component, or nothing left.
std::optional<std::string> relative_output_name(std::string_view given);

/// `name` and `child` joined with one "/".
std::string join_path(std::string_view name, std::string_view child);

/// The folder part of a path: "." for a name without "/", "/" for a name
/// right under the root.
std::string parent_folder(std::string_view path);

/// Counts rows the way a reader of the result sees them: line feeds, plus
/// one for a last row without one. Counted block by block: `last_byte` is
/// the last byte of all the blocks seen, -1 for none.
struct RowCounter {
    std::size_t line_feeds = 0;
    int last_byte = -1;
    void add(std::string_view block);
    std::size_t rows() const { return line_feeds + (last_byte >= 0 && last_byte != '\n'); }
};

/// "1 row" or "N rows".
std::string rows_text(std::size_t rows);

/// The program's console text shown under a file: each non-empty line
/// indented by two blanks and ended by a line end, control bytes other than
/// the tab shown in caret form, so that nothing a program writes can move
/// the cursor.
std::string indented_console_text(std::string_view text);

/// A converter's console text with the private folder's names, as it shows
/// them (`folder`/IN.TXT and `folder`/OUT.TXT), replaced by the names of the
/// file read and the file to be written.
std::string with_real_names(std::string_view console, std::string_view folder,
                            std::string_view source, std::string_view destination);

/// How a child ended, for messages: "exit status 3", "killed by signal 9".
std::string ending_text(bool exited, int code_or_signal);

}  // namespace nordtext::frontend
