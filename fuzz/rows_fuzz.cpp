// Text input against its plain model: InStream's rows (read_row, next_row),
// blocks (take_block) and the converters' stretches of plain rows
// (peek_plain_rows, consume_rows) and runs of empty rows (take_empty_rows),
// called in a random order, over input that a pipe delivers in chunks of
// random sizes, with random buffer sizes and CR, LF and 26 anywhere; also
// with rows cut at 255 bytes left unfinished and with lone LFs ending rows
// (typed text). The CR index under the rows, and the count of its bits,
// also in every form this processor runs against the plain index.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "kernels/cr_index.h"
#include "support/streams.h"

namespace nordtext::fuzz {
namespace {

/// A pipe whose reader gets the data in the given chunks: the next chunk is
/// written only once the pipe is empty, so a read returns at most what is
/// left of one chunk.
class ChunkedPipe {
  public:
    ChunkedPipe(std::string data, std::vector<std::size_t> chunks) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
        read_fd_ = fds[0];
        write_fd_ = fds[1];
        writer_ = std::thread(
            [this, data = std::move(data), chunks = std::move(chunks)] { feed(data, chunks); });
    }
    ChunkedPipe(const ChunkedPipe&) = delete;
    ChunkedPipe& operator=(const ChunkedPipe&) = delete;
    ~ChunkedPipe() {
        // The reader may stop early (at a byte 26): the writer gives up.
        stop_ = true;
        ::close(read_fd_);
        writer_.join();
    }

    int fd() const { return read_fd_; }

  private:
    void feed(const std::string& data, const std::vector<std::size_t>& chunks) {
        std::size_t at = 0;
        for (std::size_t chunk : chunks) {
            if (at == data.size() || !wait_until_empty()) break;
            const std::size_t n = std::min(chunk, data.size() - at);
            if (!write_all(data.data() + at, n)) break;
            at += n;
        }
        ::close(write_fd_);
    }

    bool wait_until_empty() {
        for (int spins = 0;; ++spins) {
            if (stop_) return false;
            int queued = 0;
            if (::ioctl(write_fd_, FIONREAD, &queued) != 0) return false;
            if (queued == 0) return true;
            if (spins < 100) {
                sched_yield();
            } else {
                const timespec pause{0, 20000};
                nanosleep(&pause, nullptr);
            }
        }
    }

    bool write_all(const char* bytes, std::size_t n) {
        while (n > 0) {
            ssize_t put = ::write(write_fd_, bytes, n);
            if (put < 0) return false;  // the reader is gone (EPIPE)
            bytes += put;
            n -= static_cast<std::size_t>(put);
        }
        return true;
    }

    int read_fd_ = -1;
    int write_fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

std::string as_string(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Bytes dense in row structure: letters, blanks, CR, LF and now and then
/// a 26.
std::string with_small_alphabet(std::string text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        c = b < 90 ? 'a' : b < 130 ? 'b' : b < 175 ? '\r' : b < 220 ? '\n' : b < 254 ? ' ' : '\x1a';
    }
    return text;
}

std::size_t pick_buffer_size(unsigned mode, Choices& choose) {
    switch (mode) {
        case 0:
            return choose.between(1, 16);
        case 1:
            return choose.between(17, 300);
        case 2:
            return choose.between(301, 5000);
        default:
            return choose.one_in(2) ? 4096 : 65536;
    }
}

std::vector<std::size_t> pick_chunks(unsigned mode, std::size_t total, std::size_t buffer_size,
                                     Choices& choose) {
    std::vector<std::size_t> chunks;
    std::size_t sum = 0;
    while (sum < total) {
        std::size_t n = 0;
        switch (mode) {
            case 0:
                n = choose.between(1, 4);
                break;
            case 1:
                n = choose.between(1, buffer_size);
                break;
            case 2:
                n = buffer_size + choose.between(0, 2) - 1;
                break;
            case 3:
                n = choose.between(1, 3 * buffer_size);
                break;
            case 4:
                n = total;
                break;
            default:
                n = choose.between(1, choose.one_in(2) ? 8 : 2 * buffer_size + 64);
                break;
        }
        n = std::max<std::size_t>(n, 1);
        chunks.push_back(n);
        sum += n;
    }
    return chunks;
}

/// The converters' way through a stretch of plain rows: look at the
/// stretch, maybe change its bytes in place, and consume some of its rows
/// in pieces that each end at a row end.
void check_plain_rows(InStream& stream, model::RowReader& reader, Choices& choose) {
    std::size_t limit = 0;
    switch (choose.below(4)) {
        case 0:
            limit = 248;
            break;
        case 1:
            limit = 254;
            break;
        default:
            limit = choose.between(0, 254);
            break;
    }
    std::span<unsigned char> span = stream.peek_plain_rows(limit);
    const std::string got = as_string(span);
    check_bytes("peek_plain_rows: the bytes ahead", reader.ahead().substr(0, got.size()), got);

    // Whole rows, each within the limit and ended by CR LF.
    std::vector<std::size_t> row_ends;  // one past each row's LF
    for (std::size_t i = 0; i < got.size();) {
        const std::size_t cr = got.find('\r', i);
        const bool plain = cr != std::string::npos && cr + 1 < got.size() && got[cr + 1] == '\n' &&
                           cr - i <= limit;
        if (!plain) {
            fail("peek_plain_rows: plain rows within " + std::to_string(limit), "", shown(got));
        }
        row_ends.push_back(cr + 2);
        i = cr + 2;
    }
    if (row_ends.empty()) return;

    const std::size_t rows = choose.between(0, row_ends.size());
    const std::size_t size = rows == 0 ? 0 : row_ends[rows - 1];
    if (choose.one_in(2)) {
        // A translation in place that keeps every CR and LF where it is.
        for (std::size_t i = 0; i < size; ++i) {
            unsigned char c = span[i];
            if (c == '\r' || c == '\n') continue;
            unsigned char changed = c ^ 0x80;
            if (changed == '\r' || changed == '\n') continue;
            span[i] = changed;
            reader.change_ahead(i, static_cast<char>(changed));
        }
    }
    std::size_t done = 0;
    for (std::size_t k = 0; k < rows;) {
        const std::size_t piece_rows = choose.between(1, rows - k);
        const std::size_t end = row_ends[k + piece_rows - 1];
        const std::size_t counted = stream.consume_rows(end - done);
        check_value("consume_rows: rows in a piece", piece_rows, counted);
        for (std::size_t r = k; r < k + piece_rows; ++r) {
            const std::size_t start = r == 0 ? 0 : row_ends[r - 1];
            // The rows as the row reader sees the same bytes.
            check_bytes("consume_rows: row as read", reader.read_row(),
                        std::string_view(reinterpret_cast<const char*>(span.data()) + start,
                                         row_ends[r] - 2 - start));
        }
        done = end;
        k += piece_rows;
    }
}

/// The CR index of the text, filled up to whole groups with CRs or
/// letters, in every form, and the bits of a run of its words counted in
/// every form: the count is the number of CRs in those groups; and the CRs
/// of any piece of the bytes, counted in every form.
void check_index_forms(const std::string& text, Choices& choose) {
    std::string bytes = text;
    const char fill = choose.one_in(2) ? '\r' : 'a';
    bytes.resize((bytes.size() + cr_index_group - 1) / cr_index_group * cr_index_group, fill);
    const std::vector<std::uint64_t> expected = model::carriage_return_index(bytes);
    const std::size_t words = expected.size();
    // Exactly as large as the bytes, the byte after them and the index, so
    // that an access past either stops the run.
    const char after = choose.one_in(2) ? '\n' : 'a';
    std::vector<unsigned char> in(bytes.begin(), bytes.end());
    in.push_back(static_cast<unsigned char>(after));
    IndexNotes expected_notes;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        expected_notes.byte_zero = expected_notes.byte_zero || bytes[at] == '\0';
        expected_notes.lone_carriage_return =
            expected_notes.lone_carriage_return ||
            (bytes[at] == '\r' && (at + 1 < bytes.size() ? bytes[at + 1] : after) != '\n');
    }
    std::vector<std::uint64_t> index(words);
    for_each_form("CR index", index_carriage_returns_forms,
                  [&](const KernelForm<IndexCarriageReturns>& form) {
                      std::fill(index.begin(), index.end(), 0x5A5A5A5A5A5A5A5Au);
                      const IndexNotes notes = form.function(in.data(), words, index.data());
                      for (std::size_t w = 0; w < words; ++w) {
                          check_value(
                              "CR index " + std::string(form.name) + ", word " + std::to_string(w),
                              expected[w], index[w]);
                      }
                      check_value("CR index " + std::string(form.name) + ": a lone CR",
                                  expected_notes.lone_carriage_return, notes.lone_carriage_return);
                      check_value("CR index " + std::string(form.name) + ": a byte 0",
                                  expected_notes.byte_zero, notes.byte_zero);
                  });
    const std::size_t first = choose.between(0, words);
    const std::size_t count = choose.between(0, words - first);
    const auto crs = static_cast<std::size_t>(std::count(
        bytes.begin() + static_cast<std::ptrdiff_t>(first * cr_index_group),
        bytes.begin() + static_cast<std::ptrdiff_t>((first + count) * cr_index_group), '\r'));
    for_each_form("CR count", count_bits_forms, [&](const KernelForm<CountBits>& form) {
        check_value("CR count " + std::string(form.name), crs,
                    form.function(expected.data() + first, count));
    });
}

void run(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    Choices choose(input.u32());
    const std::size_t buffer_size = pick_buffer_size(setup & 3, choose);
    const bool leave_rest = setup & 4;
    std::string text = input.rest();
    if (setup & 8) text = with_small_alphabet(std::move(text));
    const auto chunk_mode = static_cast<unsigned>(setup >> 4) % 6;

    ChunkedPipe pipe(text, pick_chunks(chunk_mode, text.size(), buffer_size, choose));
    InStream stream(pipe.fd(), buffer_size);
    model::RowReader reader(text);
    if (leave_rest) {
        stream.leave_rest_of_cut_rows();
        reader.leave_rest_of_cut_rows();
    }
    if (choose.one_in(4)) {
        stream.end_rows_at_line_feeds();
        reader.end_rows_at_line_feeds();
    }
    Row row;
    for (int step = 0; !reader.at_end() && step < 100000; ++step) {
        switch (choose.below(16)) {
            case 0:
                check_value("at_end_of_input", reader.at_end(), stream.at_end_of_input());
                break;
            case 1:
            case 2:
            case 3:
                stream.read_row(row);
                check_bytes("read_row", reader.read_row(), row.view());
                break;
            case 4: {
                std::span<unsigned char> block = stream.take_block();
                check_true("take_block: not empty before the end", !block.empty());
                check_bytes("take_block", reader.take(block.size()), as_string(block));
                // The bytes handed out may be changed in place.
                std::memset(block.data(), 0xAA, block.size());
                break;
            }
            case 5:
            case 6:
            case 7:
                check_plain_rows(stream, reader, choose);
                break;
            case 9: {
                // Only empty rows, as many as are buffered.
                const std::size_t empty = stream.take_empty_rows();
                for (std::size_t k = 0; k < empty; ++k) {
                    check_bytes("take_empty_rows: an empty row", reader.read_row(), "");
                }
                break;
            }
            case 8:
                if (choose.one_in(4))
                    stream.set_buffer_size(pick_buffer_size(choose.below(4), choose));
                break;
            default:
                check_bytes("next_row", reader.read_row(), stream.next_row());
                break;
        }
    }
    check_true("at_end_of_input at the end", stream.at_end_of_input());
    check_true("take_block at the end", stream.take_block().empty());
    check_true("next_row at the end", stream.next_row().empty());
    check_index_forms(text, choose);
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A writer whose reader stopped early gets EPIPE, not the signal.
    signal(SIGPIPE, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
