// nordtext, the front-end: runs the programs on many files in place, under
// any name, and leaves every original whole when a conversion fails.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/converter_support.h"
#include "tests/harness/e2e_support.h"
#include "tests/harness/harness.h"

namespace nordtext::test {
namespace {

namespace fs = std::filesystem;

/// PATH holding the built programs first, as when they are installed.
std::string programs_path() {
    return fs::path(program_path("liftnord")).parent_path().string() + ":" +
           fs::path(program_path("crdrop")).parent_path().string() + ":/usr/bin:/bin";
}

/// Runs nordtext in `dir` with the built programs on PATH; the options'
/// environment comes after that, so it may set another PATH.
RunResult run_nordtext(const std::string& dir, const std::vector<std::string>& args,
                       RunOptions options = {}) {
    // Standard input is /dev/null so nordtext can never wait on the test's own input. The working
    // directory is the scratch folder, so the relative names in `args` resolve inside it.
    options.stdin_path = "/dev/null";
    options.child.working_directory = dir;
    // plain_locale comes first, then the PATH of built programs, and the caller's settings are
    // appended last, after that PATH.
    std::vector<EnvSetting> environment = plain_locale;
    environment.push_back({"PATH", programs_path()});
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    options.environment = environment;
    return run_program(program_path("nordtext"), args, "", options);
}

/// Every name under `dir` that a run left behind: its temporary folders.
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> found;
    // Walks every level below `dir` and keeps each entry whose own name begins with ".nordtext-";
    // rfind at position 0 only tests the start of the name. An empty result means the run removed
    // every temporary folder it made.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(".nordtext-", 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

void put(const std::string& path, std::string_view content) {
    // Missing parent folders are created first, so a name such as "my_work/sub folder/notes with
    // blanks.text" can be written without preparing the tree.
    fs::create_directories(fs::path(path).parent_path());
    write_file(path, content);
}

/// What `program` with `words` makes of `input`, run on its own: a filter
/// on standard input, a converter on two short names in a scratch folder.
std::string converted_alone(const std::string& program, const std::vector<std::string>& words,
                            std::string_view input) {
    // These three are run as converters that take an input name, an output name and then the
    // words; every other program is run as a filter from standard input to standard output. The
    // fixed names IN.TXT and OUT.TXT keep the reference result independent of the names nordtext
    // was given.
    if (program == "liftnord" || program == "dropnord" || program == "bksweep") {
        ScratchDir scratch;
        write_file(scratch.file("IN.TXT"), input);
        std::vector<std::string> args{scratch.file("IN.TXT"), scratch.file("OUT.TXT")};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult run = run_without_terminal(program, args, "");
        // A nonzero exit is recorded as a failure, but the output file is still read so that the
        // comparison that follows shows what came out.
        EXPECT_EQ(0, run.exit_code) << run.err;
        return read_file(scratch.file("OUT.TXT"));
    }
    const RunResult run = run_program(program_path(program), words, input, file_input());
    EXPECT_EQ(0, run.exit_code) << run.out;
    return run.out;
}

// Two CR LF line ends and a last row without one make three rows, which is why each file converted
// from it is reported with "3 rows".
const std::string text7 = "Hej p} dig, [sa {r h{r\r\nrad tv} | slut\r\nsista utan slut";

TEST(Nordtext, ConvertsFilesUnderAnyNameInPlace) {
    // The names cover folders, blanks, bytes above 127, an upper-case extension, a base name of
    // 120 bytes and a line feed inside a name.
    const std::vector<std::string> names = {
        "my_work/Quarterly-Report.txt",
        "my_work/sub folder/notes with blanks.text",
        "_/\xC3\x96vers\xC3\xA4ttning_\xC3\xA5r 2026.TXT",
        "_/" + std::string(120, 'n') + ".document",
        // Shown with the line feed in caret form.
        "_/line\nfeed.txt",
    };
    auto shown = [](std::string name) {
        // Only the first line feed becomes the two characters "^J", which is enough because one
        // name holds just one. The result is what nordtext is expected to print for that name on
        // standard output.
        if (const auto at = name.find('\n'); at != std::string::npos) name.replace(at, 1, "^J");
        return name;
    };
    struct Program {
        std::string name;
        std::vector<std::string> words;
    };
    // Each program runs once over all five files. strswap's words replace "rad" with "row".
    for (const Program& program :
         {Program{"liftnord", {"/c"}}, Program{"crdrop", {}}, Program{"strswap", {"rad", "row"}}}) {
        SCOPED_TRACE(program.name);
        ScratchDir scratch;
        std::vector<std::string> args{program.name};
        args.insert(args.end(), program.words.begin(), program.words.end());
        std::string expected_out;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // File i gets i exclamation marks appended, so file 0 is text7 unchanged and file 4
            // ends in "!!!!". Because the five inputs differ, a mix-up between files shows as a
            // byte mismatch.
            put(scratch.file(names[i]), text7 + std::string(i, '!'));
            args.push_back(names[i]);
        }
        const RunResult run = run_nordtext(scratch.path(), args);
        EXPECT_EQ(0, run.exit_code) << run.describe() << run.err;
        EXPECT_EQ("", run.err);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The expected bytes come from running the same program directly on the same input.
            // The test therefore checks that nordtext gives what a direct run gives, not any
            // particular conversion.
            const std::string expected =
                converted_alone(program.name, program.words, text7 + std::string(i, '!'));
            EXPECT_BYTES(expected, read_file(scratch.file(names[i])));
            // One line per file is expected, in command-line order.
            expected_out += shown(names[i]) + ": 3 rows, converted\n";
        }
        EXPECT_EQ(expected_out, run.out);
        EXPECT_EQ(std::vector<std::string>{}, leftovers(scratch.path()));
    }
}

/// A fake program, first on PATH: a shell script.
void put_fake_program(const std::string& dir, const std::string& name, const std::string& body) {
    const std::string path = dir + "/" + name;
    put(path, "#!/bin/sh\n" + body + "\n");
    // This gives mode 0755. The execute bits let the script be started by name from PATH, and only
    // the owner may change it.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

/// The scratch folder's folders and files open to everyone, and the run as
/// user 65534 when the tests run as root (to whom modes do not apply). That
/// user may not reach the build tree: `program` runs from a copy in the
/// scratch folder, first on PATH.
void open_to_all(const std::string& dir, RunOptions& options, const std::string& program) {
    options.child.unprivileged = true;
    // Files get mode 0666 and folders get perms::all (0777). The unprivileged user can then read
    // and replace every file and create a temporary folder beside it.
    const auto everyone_writes = fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::group_write |
                                 fs::perms::others_read | fs::perms::others_write;
    // The recursive iterator lists only what lies below `dir`, so `dir` itself is opened
    // separately.
    fs::permissions(dir, fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : everyone_writes);
    }
    const std::string programs = dir + "/programs";
    fs::create_directory(programs);
    // The copy is made after the permission loop, so that loop never touches it. Its folder gets
    // 0755: others may search it and run from it, but not write to it.
    fs::copy_file(program_path(program), programs + "/" + program);
    fs::permissions(programs, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    // This PATH lists only the copy's folder and the system folders, so nothing in the build tree
    // is needed at run time.
    options.environment.push_back({"PATH", programs + ":/usr/bin:/bin"});
}

TEST(Nordtext, AFailureInABatchLeavesEveryOriginalWhole) {
    const std::string small = "a[b\r\nc\r\n";
    // The cases rely on `large` being the only file that breaks the 8192-byte size limit, the
    // small tmpfs and the fake crdrop's 1000-byte test, while `small` stays under all three.
    const std::string large = letter_lines(400, 60);
    struct Case {
        std::string what;
        std::vector<std::string> program;
        /// Prepares the files (in the scratch folder) and the run.
        std::function<void(const std::string& dir, RunOptions& options)> setup;
        /// The one file that fails (all fail when empty).
        std::string failing;
        /// In its message on standard error.
        std::string message;
        /// The files on a tmpfs of this many KiB (when the tests may mount).
        int tmpfs_kb = 0;
    };
    // Each case expects exit code 1 and its message on standard error. The file named in
    // `failing`, or all three when it is empty, must stay as it was, and the others must change.
    const std::vector<Case> cases = {
        {"a file-size limit, converter",
         {"liftnord"},
         [&](const std::string&, RunOptions& options) { options.child.file_size_limit = 8192; },
         "b/big_file.txt",
         "liftnord exit status 101"},
        {"a file-size limit, filter",
         {"nord8"},
         [&](const std::string&, RunOptions& options) { options.child.file_size_limit = 8192; },
         "b/big_file.txt",
         "nord8 "},
        {"a read-only folder",
         {"crdrop"},
         [&](const std::string& dir, RunOptions& options) {
             // open_to_all runs first, and then folder b is narrowed to 0505 (read and search for
             // owner and others). nordtext can still read big_file.txt but cannot create a
             // temporary folder beside it, while folders a and c stay writable.
             open_to_all(dir, options, "crdrop");
             fs::permissions(dir + "/b", fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
         },
         "b/big_file.txt",
         "cannot create a temporary folder"},
        {"a read-only file",
         {"crdrop"},
         [&](const std::string& dir, RunOptions& options) {
             open_to_all(dir, options, "crdrop");
             // The file becomes 0444 while its folder stays writable, so only the file's own mode
             // makes nordtext refuse it.
             fs::permissions(dir + "/b/big_file.txt", fs::perms::owner_read |
                                                          fs::perms::group_read |
                                                          fs::perms::others_read);
         },
         "b/big_file.txt",
         "read-only, refused"},
        {"the program's refusal", {"rclamp", "0"}, {}, "", "MARGIN OUT OF RANGE"},
        // Room for the originals and the copy of a small file, not of the
        // large one.
        {"a full disk", {"nord8"}, {}, "b/big_file.txt", "nord8 exit status", 44},
        {"a killed child",
         {"crdrop"},
         [&](const std::string& dir, RunOptions& options) {
             // The fake crdrop measures its input through /proc/self/fd/0. Above 1000 bytes it
             // writes the first 100 and kills its own shell with SIGKILL, so nordtext sees partial
             // output from a child that died by signal 9. Smaller inputs go through tr, which
             // drops every CR.
             put_fake_program(dir + "/fake", "crdrop",
                              "if [ \"$(wc -c < /proc/self/fd/0)\" -gt 1000 ]; then\n"
                              "  head -c 100; kill -KILL $$\nfi\nexec tr -d '\\r'");
             // The fake folder is listed before the system folders, so nordtext starts the script
             // instead of the built crdrop.
             options.environment.push_back({"PATH", dir + "/fake:/usr/bin:/bin"});
         },
         "b/big_file.txt",
         "killed by signal 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        std::optional<SmallTmpfs> tmpfs;
        if (c.tmpfs_kb > 0) {
            // The tmpfs is mounted inside the scratch folder. When mounting fails, the case is
            // announced as skipped on standard output and the loop moves on instead of failing.
            tmpfs.emplace(scratch.file("fs"), c.tmpfs_kb);
            if (!tmpfs->mounted()) {
                std::cout << "[ SKIPPED  ] " << c.what << ": no tmpfs (" << tmpfs->error() << ")\n";
                continue;
            }
        }
        // The files, the setup and nordtext's working directory all use the tmpfs when there is
        // one, so the full disk hits the conversion of these very files.
        const std::string root = tmpfs ? scratch.file("fs") : scratch.path();
        const std::vector<std::string> files = {"a/first.txt", "b/big_file.txt", "c/last.txt"};
        put(root + "/" + files[0], small);
        put(root + "/" + files[1], large);
        put(root + "/" + files[2], small);
        RunOptions options;
        if (c.setup) c.setup(root, options);
        std::vector<std::string> args = c.program;
        // "-j 1" makes nordtext take the files one at a time, as ConvertsAThousandFilesTwoAtATime
        // does with "-j 2" for two.
        args.insert(args.end(), {"-j", "1"});
        args.insert(args.end(), files.begin(), files.end());
        const RunResult run = run_nordtext(root, args, options);
        // Exit code 1 marks a failed file. RefusesABadCommandLine expects 2 for a refused command
        // line.
        EXPECT_EQ(1, run.exit_code) << run.describe() << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        for (const std::string& file : files) {
            const bool fails = c.failing.empty() || c.failing == file;
            const std::string original = file == files[1] ? large : small;
            // A failing file must be byte for byte as before and named in a "nordtext: FILE: "
            // message. Every other file must differ from its original, which shows the batch
            // carried on past the failure.
            if (fails) {
                EXPECT_BYTES(original, read_file(root + "/" + file)) << file;
                EXPECT_NE(std::string::npos, run.err.find("nordtext: " + file + ": ")) << run.err;
            } else {
                EXPECT_NE(original, read_file(root + "/" + file)) << file;
            }
        }
        // The read-only-folder case left b without owner write. Adding owner rights back lets the
        // scratch folder be removed afterwards.
        fs::permissions(root + "/b", fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(std::vector<std::string>{}, leftovers(root));
    }
}

TEST(Nordtext, AnInterruptStopsTheChildAndCleansUp) {
    ScratchDir scratch;
    put(scratch.file("notes.txt"), "a\r\n");
    // The program stops nordtext while it runs, then lingers.
    put_fake_program(scratch.file("fake"), "crdrop", "kill -TERM $PPID\nexec sleep 60");
    // The fake crdrop sends SIGTERM to its parent, nordtext, and then becomes `sleep 60`.
    RunOptions options;
    options.environment.push_back({"PATH", scratch.file("fake") + ":/usr/bin:/bin"});
    const RunResult run = run_nordtext(scratch.path(), {"crdrop", "notes.txt"}, options);
    // nordtext must stop its still-sleeping child, leave notes.txt with its CR LF, remove its
    // temporary folder and end with code 128 plus the signal number.
    EXPECT_EQ(128 + SIGTERM, run.exit_code) << run.describe();
    EXPECT_EQ("a\r\n", read_file(scratch.file("notes.txt")));
    EXPECT_EQ(std::vector<std::string>{}, leftovers(scratch.path()));
}

TEST(Nordtext, KeepsPermissionsAndWithKTheTime) {
    // The first pass runs without -k and the second with it. Both must keep mode 0751, and only -k
    // must keep the modification time.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "-k" : "no -k");
        ScratchDir scratch;
        const std::string file = scratch.file("run me.sh");
        put(file, "echo hi\r\n");
        ::chmod(file.c_str(), 0751);
        // The two entries are the access time and the modification time. The 500 nanoseconds on
        // the modification time mean a kept time must match to the nanosecond, not just the
        // second.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 500}};
        ::utimensat(AT_FDCWD, file.c_str(), old, 0);
        std::vector<std::string> args{"crdrop", "run me.sh"};
        // -k is placed right after the program name, before the file.
        if (keep) args.insert(args.begin() + 1, "-k");
        const RunResult run = run_nordtext(scratch.path(), args);
        EXPECT_EQ(0, run.exit_code) << run.err;
        EXPECT_EQ("echo hi\n", read_file(file));
        struct stat st {};
        ASSERT_EQ(0, ::stat(file.c_str(), &st));
        // Masking with 07777 compares the permission bits, including setuid, setgid and sticky,
        // and leaves out the file type.
        EXPECT_EQ(0751u, st.st_mode & 07777);
        // Without -k this expects the time to differ from the old one, so the conversion must have
        // given the file a new time.
        EXPECT_EQ(keep, st.st_mtim.tv_sec == 1000000000 && st.st_mtim.tv_nsec == 500);
    }
}

TEST(Nordtext, SkipsLinksSpecialFilesFoldersAndHardLinks) {
    ScratchDir scratch;
    put(scratch.file("plain.txt"), "x\r\n");
    put(scratch.file("target.txt"), "t\r\n");
    put(scratch.file("folder/inner.txt"), "i\r\n");
    put(scratch.file("linked.txt"), "h\r\n");
    fs::create_symlink("target.txt", scratch.file("link.txt"));
    fs::create_hard_link(scratch.file("linked.txt"), scratch.file("other name.txt"));
    ASSERT_EQ(0, ::mkfifo(scratch.file("fifo").c_str(), 0600));
    struct Skip {
        std::string name;
        std::string message;
    };
    // Each entry pairs a command-line name with the text expected after "nordtext: NAME: " on
    // standard error. /dev/null is an absolute name outside the scratch folder.
    const std::vector<Skip> skips = {
        {"link.txt", "a symbolic link"}, {"fifo", "a FIFO"},
        {"folder", "a folder"},          {"linked.txt", "has 2 hard links, refused"},
        {"missing.txt", "No such file"}, {"/dev/null", "a character device"},
    };
    std::vector<std::string> args{"crdrop", "plain.txt"};
    for (const Skip& skip : skips) args.push_back(skip.name);
    const RunResult run = run_nordtext(scratch.path(), args);
    // One file converted and six skipped give exit code 1 and a single report line on standard
    // output.
    EXPECT_EQ(1, run.exit_code) << run.err;
    EXPECT_EQ("plain.txt: 1 row, converted\n", run.out);
    for (const Skip& skip : skips) {
        EXPECT_NE(std::string::npos, run.err.find("nordtext: " + skip.name + ": " + skip.message))
            << run.err;
    }
    EXPECT_EQ("x\n", read_file(scratch.file("plain.txt")));
    EXPECT_EQ("t\r\n", read_file(scratch.file("target.txt")));
    EXPECT_EQ("i\r\n", read_file(scratch.file("folder/inner.txt")));
    // linked.txt shares its content with "other name.txt", so this also shows the second name was
    // left alone.
    EXPECT_EQ("h\r\n", read_file(scratch.file("linked.txt")));

    // -L follows the link: its target is converted, the link stays a link.
    const RunResult followed = run_nordtext(scratch.path(), {"crdrop", "-L", "link.txt"});
    EXPECT_EQ(0, followed.exit_code) << followed.err;
    EXPECT_EQ("t\n", read_file(scratch.file("target.txt")));
    // is_symlink looks at the link itself without following it, so this shows the link was not
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(scratch.file("link.txt")));
}

TEST(Nordtext, ConvertsAFileNamedTwiceOnce) {
    ScratchDir scratch;
    put(scratch.file("sub/a.txt"), "a\r\n");
    // Converting twice would double every "a".
    const RunResult run = run_nordtext(
        scratch.path(), {"strswap", "a", "aa", "sub/a.txt", "./sub/a.txt", "sub/../sub/a.txt"});
    EXPECT_EQ(0, run.exit_code) << run.err;
    // The three arguments are spellings of one file. A single conversion turns "a" into "aa".
    EXPECT_EQ("aa\r\n", read_file(scratch.file("sub/a.txt")));
    // Later spellings are reported by the name they were given, pointing back to the first
    // spelling.
    EXPECT_EQ(
        "sub/a.txt: 1 row, converted\n"
        "./sub/a.txt: the same file as sub/a.txt, taken once\n"
        "sub/../sub/a.txt: the same file as sub/a.txt, taken once\n",
        run.out);
}

TEST(Nordtext, WalksFoldersAndWritesCopiesIntoAnOutputFolder) {
    ScratchDir scratch;
    put(scratch.file("tree/b.txt"), "b\r\n");
    put(scratch.file("tree/a_dir/a.txt"), "a\r\n");
    put(scratch.file("tree/a_dir/deeper/c.txt"), "c\r\n");
    // A file with two hard links may be copied: the original is not replaced.
    fs::create_hard_link(scratch.file("tree/b.txt"), scratch.file("b twin.txt"));
    // -r walks "tree", and -o writes each result under "out" with the walked path kept. The
    // expected lines come in byte order of path.
    const RunResult walked = run_nordtext(scratch.path(), {"crdrop", "-r", "-o", "out", "tree"});
    EXPECT_EQ(0, walked.exit_code) << walked.err;
    EXPECT_EQ(
        "tree/a_dir/a.txt: 1 row, written to out/tree/a_dir/a.txt\n"
        "tree/a_dir/deeper/c.txt: 1 row, written to out/tree/a_dir/deeper/c.txt\n"
        "tree/b.txt: 1 row, written to out/tree/b.txt\n",
        walked.out);
    EXPECT_EQ("a\n", read_file(scratch.file("out/tree/a_dir/a.txt")));
    EXPECT_EQ("c\n", read_file(scratch.file("out/tree/a_dir/deeper/c.txt")));
    EXPECT_EQ("b\n", read_file(scratch.file("out/tree/b.txt")));
    // The originals keep their CR LF, because -o wrote copies.
    EXPECT_EQ("b\r\n", read_file(scratch.file("tree/b.txt")));
    EXPECT_EQ("a\r\n", read_file(scratch.file("tree/a_dir/a.txt")));

    // In place, -q: nothing on standard output; the output folder inside
    // the walked tree is not walked.
    const RunResult quiet = run_nordtext(scratch.path(), {"crdrop", "-rq", "-o", "tree/out", "."});
    EXPECT_EQ(0, quiet.exit_code) << quiet.err;
    EXPECT_EQ("", quiet.out);
    // Had "tree/out", left by this run, been walked, its copies would have landed under
    // "tree/out/tree/out".
    EXPECT_FALSE(exists(scratch.file("tree/out/tree/out")));
    // In place, the file with two hard links is refused and left as it is.
    const RunResult in_place = run_nordtext(scratch.path(), {"crdrop", "-r", "-q", "tree"});
    EXPECT_EQ(1, in_place.exit_code) << in_place.err;
    EXPECT_EQ(
        "nordtext: tree/b.txt: has 2 hard links, refused: replacing it would split them "
        "(-o writes a copy)\n",
        in_place.err);
    // a.txt, converted in place, lost its CR. The unchanged "b twin.txt" shows b.txt was neither
    // replaced nor rewritten.
    EXPECT_EQ("a\n", read_file(scratch.file("tree/a_dir/a.txt")));
    EXPECT_EQ("b\r\n", read_file(scratch.file("b twin.txt")));
    EXPECT_EQ(std::vector<std::string>{}, leftovers(scratch.path()));
}

TEST(Nordtext, ConvertsAThousandFilesTwoAtATime) {
    ScratchDir scratch;
    std::vector<std::string> args{"liftnord", "/v", "-j", "2", "-r", "many"};
    std::vector<std::string> inputs;
    std::string expected_out;
    for (int i = 0; i < 1000; ++i) {
        // Numbers 1000 to 1999 keep every name the same width, so byte order matches creation
        // order, which the expected list follows.
        const std::string name = "many/file " + std::to_string(1000 + i) + ".txt";
        inputs.push_back(letter_lines(1 + i % 7, 10 + i % 50) + "[" + std::to_string(i) + "}");
        put(scratch.file(name), inputs.back());
        // The counts assume letter_lines gives 1 + i % 7 rows, plus the last row "[" i "}" without
        // a line end. For example, i = 8 gives 2 + 1 = 3 rows.
        expected_out += name + ": " + std::to_string(2 + i % 7) + " rows, converted\n";
    }
    const RunResult run = run_nordtext(scratch.path(), args);
    EXPECT_EQ(0, run.exit_code) << run.err;
    EXPECT_EQ(expected_out, run.out);
    // liftnord translates row by row: the program run once on all the
    // files' rows gives each file's rows in turn.
    std::string all_rows;
    // Each input gets a CR LF so its unterminated last row does not join the next file's first
    // row.
    for (const std::string& input : inputs) all_rows += input + "\r\n";
    const std::string converted = converted_alone("liftnord", {"/v"}, all_rows);
    std::size_t at = 0;
    for (int i = 0; i < 1000; ++i) {
        std::size_t end = at;
        // Each file takes the next 2 + i % 7 rows of the joined result, each up to and including
        // its CR LF. This assumes liftnord ends each file's last row with CR LF, as it does for
        // the joined input.
        for (int row = 0; row < 2 + i % 7; ++row) end = converted.find("\r\n", end) + 2;
        const std::string name = "many/file " + std::to_string(1000 + i) + ".txt";
        EXPECT_BYTES(converted.substr(at, end - at), read_file(scratch.file(name))) << name;
        at = end;
    }
    // The pieces must use up the joined result exactly, with no rows left over.
    EXPECT_EQ(converted.size(), at);
    EXPECT_EQ(std::vector<std::string>{}, leftovers(scratch.path()));
}

TEST(Nordtext, ShowsTheProgramsConsoleTextWithV) {
    ScratchDir scratch;
    put(scratch.file("my_notes/a long name.txt"), "a\r\n");
    const RunResult run =
        run_nordtext(scratch.path(), {"liftnord", "-v", "my_notes/a long name.txt"});
    EXPECT_EQ(0, run.exit_code) << run.err;
    // The console text under the file's line, with the file's own name.
    EXPECT_EQ(0u, run.out.rfind("my_notes/a long name.txt: 1 row, converted\n  LIFTNORD, ", 0))
        << run.out;
    // The console text must name the file by its full scratch path and report 3 bytes and 1 row
    // for "a\r\n".
    EXPECT_NE(std::string::npos,
              run.out.find("\n  FILE " + scratch.file("my_notes/a long name.txt") +
                           " READY, SIZE 3 BYTES, 1 ROWS\n"))
        << run.out;
}

TEST(Nordtext, RefusesABadCommandLine) {
    ScratchDir scratch;
    put(scratch.file("a.txt"), "a\r\n");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"edlin", "a.txt"},
        {"crdrop", "/t", "a.txt"},
        {"liftnord", "/x", "a.txt"},
        {"crdrop"},
        {"crdrop", "-z", "a.txt"},
        {"crdrop", "-j", "0", "a.txt"},
        {"crdrop", "-o"},
        {"crdrop", "-q", "-v", "a.txt"},
        {"strswap", "a"},
        {"lshift"},
    };
    // Each case must be refused as a whole: exit code 2, nothing on standard output, and standard
    // error beginning with "nordtext: ".
    for (const auto& args : cases) {
        const RunResult run = run_nordtext(scratch.path(), args);
        EXPECT_EQ(2, run.exit_code) << describe_args(args);
        EXPECT_EQ("", run.out) << describe_args(args);
        EXPECT_EQ(0u, run.err.rfind("nordtext: ", 0)) << describe_args(args) << run.err;
    }
    // a.txt keeps its CR LF, so no refused command converted it.
    EXPECT_EQ("a\r\n", read_file(scratch.file("a.txt")));
    const RunResult help = run_nordtext(scratch.path(), {"crdrop", "--help"});
    EXPECT_EQ(0, help.exit_code);
    // --help after a program name is not an error: it exits 0 and prints usage on standard output.
    EXPECT_EQ(0u, help.out.rfind("Usage: nordtext PROGRAM", 0));
}

}  // namespace
}  // namespace nordtext::test
