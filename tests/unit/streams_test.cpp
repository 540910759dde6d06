// Buffered streams: rows cut out of the input however it is read, blocks
// up to byte 26, typed UTF-8 text, and output that keeps its blocks and
// never leaves its buffer full.

#include "support/streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/cp437.h"
#include "support/io_failure.h"
#include "support/row.h"
#include "tests/harness/memory_file.h"

namespace nordtext {
namespace {

using test::MemoryFile;

/// Reads every row, through read_row() or, as views, through next_row().
std::vector<std::string> read_all_rows(const std::string& input, std::size_t buffer_size,
                                       bool as_views, bool line_feeds_end_rows = false) {
    MemoryFile file(input);
    InStream in(file.fd, buffer_size);
    if (line_feeds_end_rows) in.end_rows_at_line_feeds();
    std::vector<std::string> rows;
    Row row;
    while (!in.at_end_of_input()) {
        if (as_views) {
            rows.emplace_back(in.next_row());
        } else {
            in.read_row(row);
            rows.emplace_back(row.view());
        }
    }
    return rows;
}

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
        for (std::size_t buffer_size : {1u, 2u, 3u, 7u, 4096u}) {
            for (const Case& c : cases) {
                EXPECT_EQ(c.rows, read_all_rows(c.input, buffer_size, as_views, true))
                    << "buffer " << buffer_size << ", views " << as_views << ", input of "
                    << c.input.size() << " bytes";
            }
        }
    }
}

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

/// The rows a cursor takes, each as "row|".
std::string rows_taken(PlainRowCursor rows) {
    std::string taken;
    unsigned char* row;
    std::size_t length;
    while (rows.next(row, length)) taken += std::string(reinterpret_cast<char*>(row), length) + "|";
    return taken;
}

std::string repeated(std::string_view text, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += text;
    return s;
}

TEST(PlainRowCursor, TakesRowsUpToTheFirstThatIsNotPlain) {
    const std::string long_row(100, 'x');
    struct Case {
        std::string text;
        std::size_t limit;
        std::string taken;
    };
    const std::vector<Case> cases = {
        {"ab\r\ncd\r\n", 10, "ab|cd|"},
        {"ab\r\ncd\rno\r\n", 10, "ab|"},      // a lone CR
        {"ab\r\ncd\r", 10, "ab|"},            // the LF is not there (yet)
        {"ab\r\ncd", 10, "ab|"},              // no line end at all
        {"a\nb\r\n", 10, "a\nb|"},            // a lone LF is a byte of the row
        {"ab\r\n\r\ncd\r\n", 10, "ab||cd|"},  // empty rows are plain
        {"abc\r\nabcd\r\n", 3, "abc|"},       // the limit
        {long_row + "\r\n" + long_row + "x\r\n", 100, long_row + "|"},
        {"", 10, ""},
        // Limits of a group or more, where rows may be taken up to the last
        // line end at once: over many groups, a row at the limit, one past
        // it, a lone CR, and a last CR whose LF is not there.
        {repeated("ab\r\n", 40) + long_row + "\r\n" + "cd\r\n", 100,
         repeated("ab|", 40) + long_row + "|cd|"},
        {repeated("ab\r\n", 40) + long_row + "x\r\n" + "cd\r\n", 100, repeated("ab|", 40)},
        {repeated("ab\r\n", 40) + "cd\rab\r\n", 100, repeated("ab|", 40)},
        {repeated("ab\r\n", 40) + "cd\r", 100, repeated("ab|", 40)},
    };
    for (const Case& c : cases) {
        IndexedText text(c.text);
        EXPECT_EQ(c.taken, rows_taken(text.plain_rows(c.limit))) << c.text;
        // take_all() stops at the same place.
        PlainRowCursor all = text.plain_rows(c.limit);
        all.take_all();
        std::string expected_bytes;
        for (std::size_t k = 0; k < c.taken.size(); ++k) {
            if (c.taken[k] == '|') {
                expected_bytes += "\r\n";
            } else {
                expected_bytes += c.taken[k];
            }
        }
        EXPECT_EQ(expected_bytes,
                  std::string(reinterpret_cast<char*>(all.taken().data()), all.taken().size()))
            << c.text;
    }
}

TEST(OutStream, WritesRowsWithLineEndsAndTranslatesOnlyForUtf8Terminals) {
    MemoryFile raw_file("");
    {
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
                ASSERT_GT(out.room(), 0u) << "after " << expected.size() << " bytes";
                ASSERT_LE(out.room(), 8u) << "after " << expected.size() << " bytes";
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
        EXPECT_EQ(step.sent, out.sent()) << "after " << written << " bytes";
        EXPECT_EQ(written, out.position());
        EXPECT_EQ(text.substr(0, step.sent), file.contents());
    }
    out.flush();
    EXPECT_EQ(text.substr(0, written), file.contents());
}

TEST(OutStream, MixedWritesArriveWholeAndInOrder) {
    MemoryFile file("");
    // Small blocks, so that pieces straddle many block ends.
    OutStream out(file.fd, 64, false);
    out.write_text("before ");
    std::string expected = "before ";
    std::mt19937 random(5);
    std::string piece;
    for (int i = 0; i < 20000; ++i) {
        piece.assign(random() % 300, static_cast<char>('a' + i % 26));
        const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
        switch (random() % 4) {
            case 0:
                out.write_byte(static_cast<unsigned char>('0' + i % 10));
                expected += static_cast<char>('0' + i % 10);
                break;
            case 1:
                out.write(bytes, piece.size());
                expected += piece;
                break;
            case 2:
                out.write_repeated(piece.size(), 'z');
                expected += std::string(piece.size(), 'z');
                break;
            default:
                out.write_row(piece);
                expected += piece + "\r\n";
                break;
        }
        ASSERT_EQ(expected.size(), out.position());
    }
    out.flush();
    EXPECT_EQ(expected.size(), out.sent());
    EXPECT_TRUE(expected == file.contents());
}

TEST(OutStream, GatheredBlocksGoOutWholeAndPlacedPiecesInOrder) {
    // Blocks of 8 gathered four at a time; pieces placed where the buffer
    // makes room, others written.
    MemoryFile file("");
    OutStream out(file.fd, 8, false);
    out.gather_blocks(4);
    std::string expected;
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        std::string piece(random() % 24, static_cast<char>('a' + i % 26));
        if (random() % 2 == 0 && out.make_room(piece.size())) {
            std::memcpy(out.free_space(), piece.data(), piece.size());
            out.placed(piece.size());
        } else {
            out.write_text(piece);
        }
        expected += piece;
        ASSERT_EQ(expected.size(), out.position());
        // What went out is whole blocks, in front of what is buffered.
        ASSERT_EQ(0u, out.sent() % 8);
        ASSERT_EQ(expected.substr(0, out.sent()), file.contents());
    }
    out.flush();
    EXPECT_TRUE(expected == file.contents());
}

TEST(OutStream, FailedWriteCarriesTheSuiteErrorNumber) {
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    OutStream out(fd, 16, false);
    out.write_text("abc");
    try {
        out.flush();
        FAIL() << "writing to /dev/full succeeded";
    } catch (const IoFailure& failure) {
        EXPECT_EQ(101, failure.error_number);
        EXPECT_EQ(StreamDirection::writing, failure.direction);
    }
    ::close(fd);
}

}  // namespace
}  // namespace nordtext
