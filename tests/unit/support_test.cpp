/*
 * Checks the stream layer and its helpers: row splitting, the end-of-input mark, UTF-8 decoding on
 * input, buffered output with line ends and translation, error-number mapping, case folding,
 * argument words, search and replace, number parsing and the banner. MemoryFile supplies a real
 * descriptor backed by memory, so the streams make their actual read, write and seek calls. Read
 * tests repeat each case over several buffer sizes, down to one byte, so that rows, CR LF pairs
 * and multibyte characters are split at every possible place between reads.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "support/arguments.h"
#include "support/banner.h"
#include "support/cp437.h"
#include "support/host.h"
#include "support/io_failure.h"
#include "support/number.h"
#include "support/replace.h"
#include "support/row.h"
#include "support/streams.h"
#include "support/text.h"
#include "support/text_search.h"

namespace nordtext {
namespace {

/// A file descriptor holding `bytes`, positioned at the start.
struct MemoryFile {
    // Writes the bytes and then rewinds, so that a stream built on this descriptor reads them from
    // the start.
    explicit MemoryFile(const std::string& bytes) : fd(memfd_create("nordtext-test", 0)) {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd, bytes.data(), bytes.size()));
        ::lseek(fd, 0, SEEK_SET);
    }
    ~MemoryFile() { ::close(fd); }
    // Rewinds first, because writing leaves the offset at the end. After a flush, it shows only
    // what the stream has sent to the file.
    std::string contents() const {
        std::string out;
        ::lseek(fd, 0, SEEK_SET);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    int fd;
};

/// Reads every row, through read_row() or, as views, through next_row().
std::vector<std::string> read_all_rows(const std::string& input, std::size_t buffer_size,
                                       bool as_views, bool line_feeds_end_rows = false) {
    MemoryFile file(input);
    InStream in(file.fd, buffer_size);
    if (line_feeds_end_rows) in.end_rows_at_line_feeds();
    std::vector<std::string> rows;
    Row row;
    // An empty input yields no rows rather than one empty row, and a last line without a line end
    // still yields its row.
    while (!in.at_end_of_input()) {
        if (as_views) {
            rows.emplace_back(in.next_row());
        } else {
            // The same Row is refilled on each call; emplace_back copies its contents before the
            // next call reuses it.
            in.read_row(row);
            rows.emplace_back(row.view());
        }
    }
    return rows;
}

// CR LF or a lone CR ends a row, a lone LF is data, and byte 26 ends the input even in mid-line. A
// row keeps at most 255 bytes and drops the rest of its line; e.g. 300 x's then CR LF give one row
// of 255 x's, then "next". In lf_only the LFs are data, so all 406 bytes form one line, cut to its
// first 255.
TEST(ReadRow, SplitsLinesTheWayTextInputIsRead) {
    const std::string long_line(300, 'x');
    const std::string lf_only = "ab\ncd\n" + std::string(400, 'y');
    struct Case {
        std::string input;
        std::vector<std::string> rows;
    } cases[] = {
        {"", {}},
        {"abc", {"abc"}},
        {"abc\r\n", {"abc"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},          // a lone CR ends a row
        {"a\nb\r\n", {"a\nb"}},        // a lone LF is an ordinary byte
        {"a\r\r\nb", {"a", "", "b"}},  // CR CR LF: an empty row between
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\n", {"a", "\n"}},  // only one LF belongs to the line end
        {std::string("ab\x1a"
                     "cd\r\n",
                     7),
         {"ab"}},  // the mark ends the input
        {std::string("\x1a"
                     "abc",
                     4),
         {}},
        {std::string("ab\r\x1a\n", 5), {"ab"}},
        {long_line + "\r\nnext", {std::string(255, 'x'), "next"}},
        {std::string(255, 'z') + "\r\nnext", {std::string(255, 'z'), "next"}},
        {std::string(256, 'z') + "\r\nnext", {std::string(255, 'z'), "next"}},
        {lf_only, {lf_only.substr(0, 255)}},
        {long_line, {std::string(255, 'x')}},
    };
    // Both reading paths and every buffer size must give the same rows for each case.
    for (bool as_views : {false, true}) {
        for (std::size_t buffer_size : {1u, 2u, 7u, 256u, 4096u}) {
            for (const Case& c : cases) {
                EXPECT_EQ(c.rows, read_all_rows(c.input, buffer_size, as_views))
                    << "buffer " << buffer_size << ", views " << as_views << ", input of "
                    << c.input.size() << " bytes";
            }
        }
    }
}

// As typed at a terminal, where Enter gives a lone LF: an LF that does not
// belong to a CR LF ends a row too, whatever the read size.
TEST(ReadRow, LineFeedEndsARowWhenAskedTo) {
    struct Case {
        std::string input;
        std::vector<std::string> rows;
    } cases[] = {
        {"abc\ndef\n", {"abc", "def"}},
        {"abc\r\ndef\rg", {"abc", "def", "g"}},
        {"\n\n", {"", ""}},
        {"a\r\n\nb\n", {"a", "", "b"}},  // one LF belongs to the CR LF
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
        {std::string(300, 'x') + "\nyz\n", {std::string(255, 'x'), "yz"}},
        {std::string("ab\n\x1a"
                     "cd\n",
                     7),
         {"ab"}},
    };
    for (bool as_views : {false, true}) {
        // Sizes 1 and 2 put a CR at the end of one read and its LF at the start of the next. That
        // CR must still pair with the LF, or "abc\r\n" would yield an extra empty row.
        for (std::size_t buffer_size : {1u, 2u, 3u, 7u, 4096u}) {
            for (const Case& c : cases) {
                EXPECT_EQ(c.rows, read_all_rows(c.input, buffer_size, as_views, true))
                    << "buffer " << buffer_size << ", views " << as_views << ", input of "
                    << c.input.size() << " bytes";
            }
        }
    }
}

// With 4-byte reads, the mark falls inside the second read. The block stops in front of it, the
// next block is empty, and the stream reports the end although "world" was never delivered.
TEST(InStream, TakeBlockStopsInFrontOfTheMarkAndReadsNoFurther) {
    MemoryFile file(std::string("hello\x1aworld", 11));
    InStream in(file.fd, 4);
    std::string got;
    for (auto block = in.take_block(); !block.empty(); block = in.take_block()) {
        got.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    EXPECT_EQ("hello", got);
    EXPECT_TRUE(in.at_end_of_input());
}

// Text typed on a UTF-8 terminal: characters cut by any read size come out
// whole as their code page 437 bytes, and a byte 26 typed ends the input.
TEST(InStream, DecodesUtf8TypedTextWhateverTheReadSize) {
    const std::string typed =
        "\xC3\xA4 \xE2\x95\x90\xE2\x95\x9D x\r\n\xC3\x84\xF0\x9F\x98\x80\x1a"
        "after";
    // The emoji becomes '?', the capital takes its single page byte, and nothing after the mark
    // becomes a row.
    const std::vector<std::string> expected = {"\x84 \xCD\xBC x", "\x8E?"};
    for (std::size_t buffer_size : {1u, 2u, 3u, 5u, 4096u}) {
        MemoryFile file(typed);
        InStream in(file.fd, buffer_size);
        in.decode_utf8();
        std::vector<std::string> rows;
        while (!in.at_end_of_input()) rows.emplace_back(in.next_row());
        EXPECT_EQ(expected, rows) << "buffer size " << buffer_size;
    }
}

// With translation off, upper-half bytes go out unchanged; with it on, each is written as its
// UTF-8 form. write_row adds CR LF, even for an empty row, while write_text adds nothing.
TEST(OutStream, WritesRowsWithLineEndsAndTranslatesOnlyForUtf8Terminals) {
    MemoryFile raw_file("");
    {
        // The inner scope ends the stream before the file is read back, so only the explicit flush
        // decides what reaches the file.
        OutStream out(raw_file.fd, 5, false);
        out.write_row(Row("ab\x84"));
        out.write_row(Row(""));
        out.write_text("xyz");
        out.flush();
    }
    EXPECT_EQ("ab\x84\r\n\r\nxyz", raw_file.contents());

    MemoryFile shown_file("");
    {
        OutStream out(shown_file.fd, 4, true);
        out.write_row(Row("\x84\x8f\xc9"));
        out.flush();
    }
    // Three page bytes become seven UTF-8 bytes and the CR LF stays plain. That is more than the
    // 4-byte buffer holds, so part of the row has to be sent before the flush.
    EXPECT_EQ("\xc3\xa4\xc3\x85\xe2\x95\x94\r\n", shown_file.contents());
}

// Whatever was written last, a translated character that filled the buffer
// exactly included, the next byte has room: the buffer is never left full,
// and it holds a whole character of three bytes however small it was asked
// to be.
TEST(OutStream, NeverLeavesTheBufferFull) {
    struct Step {
        void (*write)(OutStream& out);
        std::string bytes;
    };
    // The steps mix every write call with upper-half bytes, so that translated three-byte
    // characters end at every offset of every buffer size tried.
    const std::vector<Step> steps = {
        {[](OutStream& out) { out.write_text("a\xc9"); }, "a\xc9"},
        {[](OutStream& out) { out.write_byte('x'); }, "x"},
        {[](OutStream& out) { out.write_text("\x84\x84"); }, "\x84\x84"},
        {[](OutStream& out) { out.write_byte('y'); }, "y"},
        {[](OutStream& out) { out.write_row(std::string_view("\xc9")); }, "\xc9\r\n"},
        {[](OutStream& out) { out.write_byte(0x84); }, "\x84"},
        {[](OutStream& out) { out.write_repeated(4, 0xc9); }, "\xc9\xc9\xc9\xc9"},
        {[](OutStream& out) { out.write_byte('z'); }, "z"},
        {[](OutStream& out) { out.write_text("ab\xc9"); }, "ab\xc9"},
        {[](OutStream& out) { out.write_byte('w'); }, "w"},
    };
    for (bool utf8 : {false, true}) {
        for (std::size_t buffer_size : {1u, 2u, 3u, 4u, 5u, 6u, 8u}) {
            SCOPED_TRACE("buffer " + std::to_string(buffer_size) + (utf8 ? ", UTF-8" : ""));
            MemoryFile file("");
            std::string expected;
            OutStream out(file.fd, buffer_size, utf8);
            for (const Step& step : steps) {
                step.write(out);
                // Checked after each step, because a write that ends exactly at the end of the
                // buffer is the case that must still leave room.
                ASSERT_GT(out.room(), 0u) << "after " << expected.size() << " bytes";
                ASSERT_LE(out.room(), 8u) << "after " << expected.size() << " bytes";
                // The expected bytes apply the same translation: an upper-half byte becomes its
                // UTF-8 form only when utf8 is on.
                for (char c : step.bytes) {
                    auto byte = static_cast<unsigned char>(c);
                    expected += utf8 && byte >= 128 ? std::string(cp437_upper_half_utf8(byte))
                                                    : std::string(1, c);
                }
            }
            out.flush();
            EXPECT_EQ(expected, file.contents());
        }
    }
}

// A long write sends its whole blocks at once, but the blocks stay where
// block-by-block writing puts them: until the flush, the file holds whole
// blocks only.
TEST(OutStream, LongWritesKeepTheBlocks) {
    MemoryFile file("");
    OutStream out(file.fd, 8, false);
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    struct Step {
        std::size_t size;
        std::uint64_t sent;
    };
    // 3 bytes stay buffered; 30 fill the block and send three more straight.
    const Step steps[] = {{3, 0}, {30, 32}, {1, 32}, {2, 32}};
    std::size_t written = 0;
    for (const Step& step : steps) {
        out.write(reinterpret_cast<const unsigned char*>(text.data()) + written, step.size);
        written += step.size;
        // sent() counts bytes handed to the file and position() counts bytes accepted, so their
        // difference is what waits in the buffer. After the second step, 33 bytes are accepted and
        // 32 sent. The next three bytes only partly fill the next 8-byte block, so sent stays at
        // 32 until the flush.
        EXPECT_EQ(step.sent, out.sent()) << "after " << written << " bytes";
        EXPECT_EQ(written, out.position());
        EXPECT_EQ(text.substr(0, step.sent), file.contents());
    }
    out.flush();
    EXPECT_EQ(text.substr(0, written), file.contents());
}

// Every write to /dev/full fails for lack of space. The flush must throw an IoFailure with
// direction writing and suite number 101, the number the host mapping below gives for ENOSPC.
TEST(OutStream, FailedWriteCarriesTheSuiteErrorNumber) {
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    OutStream out(fd, 16, false);
    out.write_text("abc");
    try {
        // The three buffered bytes reach the device only here, so the failure is expected at the
        // flush and not at write_text.
        out.flush();
        FAIL() << "writing to /dev/full succeeded";
    } catch (const IoFailure& failure) {
        EXPECT_EQ(101, failure.error_number);
        EXPECT_EQ(StreamDirection::writing, failure.direction);
    }
    ::close(fd);
}

// Several out-of-space errors share 101, and any host error not listed, such as 12345, falls to
// 162, like EIO and EPIPE.
TEST(Host, MapsHostErrorsToSuiteNumbers) {
    struct Case {
        int host_error;
        int suite_number;
    } cases[] = {
        {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101}, {EROFS, 150}, {ENXIO, 152},
        {ENODEV, 152}, {EACCES, 5},  {EPERM, 5},    {ENOENT, 2},  {ENOTDIR, 3},
        {EIO, 162},    {EPIPE, 162}, {12345, 162},
    };
    for (const Case& c : cases) EXPECT_EQ(c.suite_number, host::suite_error_number(c.host_error));
}

TEST(Cp437, ShowsTheUpperHalfAsUtf8) {
    EXPECT_EQ("\xc3\x87", cp437_upper_half_utf8(128));      // Ç
    EXPECT_EQ("\xc3\xa4", cp437_upper_half_utf8(132));      // ä
    EXPECT_EQ("\xc2\xab", cp437_upper_half_utf8(174));      // «
    EXPECT_EQ("\xe2\x95\x90", cp437_upper_half_utf8(205));  // ═
    EXPECT_EQ("\xe2\x95\x9d", cp437_upper_half_utf8(188));  // ╝
    EXPECT_EQ("\xc2\xa0", cp437_upper_half_utf8(255));      // no-break space
}

// Only ASCII letters change; upper-half bytes such as 0x84, 0x94 and 0x8E, and punctuation, stay
// as they are.
TEST(CaseFolding, ChangesAsciiLettersOnly) {
    EXPECT_EQ("/T ABC\x84\x94", to_upper("/t aBc\x84\x94"));
    EXPECT_EQ("/t abc\x8e", to_lower("/T AbC\x8e"));
}

// argv[0] is skipped and empty arguments are dropped. An argument with a blank inside stays one
// word, and argc 5 leaves the trailing nullptr unread.
TEST(CommandWords, DropsEmptyArgumentsAndKeepsBlanks) {
    const char* argv[] = {"prog", "", "a b", "", "?", nullptr};
    EXPECT_EQ((std::vector<std::string>{"a b", "?"}), command_words(5, argv));
}

// Occurrences are taken left to right without overlap, and the scan resumes after the inserted
// text. So "aa" in "aaa" gives "Xa", and replacing "a" by "aa" in banana does not loop. The search
// is case-sensitive.
TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
    using namespace std::string_literals;
    struct Case {
        std::string search, replacement, row, expected;
    } cases[] = {
        {"home", "domicile", "home sweet home", "domicile sweet domicile"},
        {"home", "domicile", "Home", "Home"},
        {"aa", "X", "aaa", "Xa"},
        {"aa", "X", "aaaa", "XX"},
        {"a", "aa", "banana", "baanaanaa"},
        {"pc", "PC", "pcpc", "PCPC"},
        {"abc", "abc", "x\0y"s, "x\0y"s},      // no occurrence: byte 0 stays
        {"abc", "abc", "x\0abc"s, "xabcabc"},  // occurrence: byte 0 replaced too
        {"<IND>", "\x84", "<IND>>", "\x84>"},
        {"^D", "\x84", "^^DD",
         "^\x84"
         "D"},
        {"ab", "", "xabyab", "xy"},
        {"", "x", "abc", "abc"},        // an empty search never occurs
        {"b", "\0"s, "abc"s, "a\0c"s},  // a byte 0 put in is not searched again
    };
    for (const Case& c : cases) {
        Row row(c.row);
        replace_all(c.search, c.replacement, row);
        EXPECT_EQ(c.expected, row.view()) << c.search << " -> " << c.replacement << " in " << c.row;
    }
}

// Random haystacks drawn from a, a and b, so that a comes up twice as often, and short needles of
// a and b are compared with std::string::find. find_all must report the same non-overlapping
// starts, each one a needle length past the last. find_text must equal find from any start,
// including one or two past the last index. The fixed seed makes every run identical.
TEST(FindAll, AgreesWithAPlainLeftToRightSearch) {
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        // Few distinct letters make many (and overlapping) occurrences.
        std::string haystack(random() % 80, ' ');
        for (char& c : haystack) c = "aab"[random() % 3];
        std::string needle(1 + random() % 4, ' ');
        for (char& c : needle) c = "ab"[random() % 2];

        std::vector<std::size_t> expected;
        for (std::size_t at = haystack.find(needle); at != std::string::npos;
             at = haystack.find(needle, at + needle.size())) {
            expected.push_back(at);
        }
        // A haystack here has at most 79 bytes, so 256 slots always suffice; find_all returns how
        // many starts it stored.
        std::vector<std::size_t> got(256);
        got.resize(find_all(haystack, needle, got.data(), got.size()));
        ASSERT_EQ(expected, got) << needle << " in " << haystack;
        std::size_t from = random() % (haystack.size() + 2);
        ASSERT_EQ(haystack.find(needle, from), find_text(haystack, needle, from))
            << needle << " in " << haystack << " from " << from;
    }
}

// Rows hold at most 255 bytes. Ten x's, at offsets 0, 25 and so on up to 225, grow 250 bytes to
// 270, and the row keeps the first 255. Shrinking must work as well: 49 five-byte sequences, 245
// bytes, become 49 single bytes.
TEST(ReplaceAll, CutsTheRowAt255Bytes) {
    std::string text(250, '.');
    for (int i = 0; i < 10; ++i) text[static_cast<std::size_t>(i) * 25] = 'x';
    Row row(text);
    replace_all("x", "xyz", row);
    std::string full;
    for (char c : text) full += c == 'x' ? std::string("xyz") : std::string(1, c);
    EXPECT_EQ(full.substr(0, 255), row.view());

    std::string sequences;
    for (int i = 0; i < 49; ++i) sequences += "<IND>";
    Row many(sequences);
    replace_all("<IND>", "\x84", many);
    EXPECT_EQ(std::string(49, '\x84'), many.view());
}

// Leading blanks, an optional sign and decimal or $ hex in either case are accepted. Decimal fails
// past 2147483647. Hex keeps up to eight significant digits and wraps, so $FFFFFFFF is -1 and
// -$FFFFFFFF is 1. value holds the low 16 bits as a signed number; e.g. 65537 = 0x10001 gives 1.
// error_position counts from 1: "12x" fails at 3, and a text that ends too early points one past
// its end, so "-" gives 2.
TEST(ReadNumber, AcceptsTheNumberSyntaxAndPointsAtTheFirstBadCharacter) {
    struct Case {
        std::string text;
        bool ok;
        int value;  // the low 16 bits
        std::int32_t full_value;
        std::size_t error_position;
    } cases[] = {
        {"68", true, 68, 68, 0},
        {"  68", true, 68, 68, 0},
        {"-5", true, -5, -5, 0},
        {"+5", true, 5, 5, 0},
        {"$1F", true, 31, 31, 0},
        {"$1f", true, 31, 31, 0},
        {"-$10", true, -16, -16, 0},
        {"65537", true, 1, 65537, 0},  // the low 16 bits arrive
        {"32768", true, -32768, 32768, 0},
        {"2147483647", true, -1, 2147483647, 0},
        {"$FFFFFFFF", true, -1, -1, 0},
        {"$000000001", true, 1, 1, 0},  // leading zeros are not significant
        {"$80000000", true, 0, -2147483647 - 1, 0},
        {"-2147483647", true, 1, -2147483647, 0},
        {"-$FFFFFFFF", true, 1, 1, 0},
        {"12x", false, 0, 0, 3},
        {"68 ", false, 0, 0, 3},
        {"x", false, 0, 0, 1},
        {"-", false, 0, 0, 2},
        {"$", false, 0, 0, 2},
        {"", false, 0, 0, 1},
        {"   ", false, 0, 0, 4},
        {"$G", false, 0, 0, 2},
        {"2147483648", false, 0, 0, 10},
        {"-2147483648", false, 0, 0, 11},
        {"99999999999", false, 0, 0, 10},
        {"$123456789", false, 0, 0, 10},
        {"+-1", false, 0, 0, 2},
        {" 1 2", false, 0, 0, 3},
        {"?", false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        NumberValue v = read_number(c.text);
        EXPECT_EQ(c.ok, v.ok) << '"' << c.text << '"';
        EXPECT_EQ(c.value, v.value) << '"' << c.text << '"';
        EXPECT_EQ(c.full_value, v.full_value) << '"' << c.text << '"';
        EXPECT_EQ(c.error_position, v.error_position) << '"' << c.text << '"';
    }
}

// A failed value prints a heading, the text, and a caret under the column that error_position
// names; e.g. "12x" fails at 3, so two blanks come before the caret. A valid value prints nothing.
TEST(ParseValue, ReportsWithACaretUnderTheBadColumn) {
    MemoryFile file("");
    {
        OutStream out(file.fd, 64, false);
        EXPECT_FALSE(parse_value(out, "12x").ok);
        EXPECT_FALSE(parse_value(out, "-").ok);
        EXPECT_TRUE(parse_value(out, "7").ok);
        out.flush();
    }
    EXPECT_EQ("ERROR IN VALUE\r\n12x\r\n  ^\r\nERROR IN VALUE\r\n-\r\n ^\r\n", file.contents());
}

// The compact call, given an empty version and date, still writes the parentheses and the blank
// before the line end. Only the title and address lines are pinned, so the contact text itself can
// change.
TEST(Banner, StandardAndCompactVariants) {
    MemoryFile file("");
    {
        OutStream out(file.fd, 64, false);
        print_banner(out, "LIFTNORD", "1.4", "16-Aug-89");
        print_banner_compact(out, "NORD8", "", "");
        out.flush();
    }
    std::string text = file.contents();
    ASSERT_EQ(0u, text.find("\r\nLIFTNORD, "));
    EXPECT_NE(std::string::npos, text.find(", (Ver. 1.4) 16-Aug-89\r\nAddress: "));
    EXPECT_NE(std::string::npos, text.find("\r\nNORD8, "));
    EXPECT_NE(std::string::npos, text.find(", (Ver. ) \r\nAddress: "));
    EXPECT_EQ(0u, contact_line().find("Email: "));
    // Two title lines and two address lines, after one leading empty line.
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    // Each line ends in exactly one CR LF, so counting the pairs counts the lines.
    EXPECT_EQ(5u, lines);
}

}  // namespace
}  // namespace nordtext
