#include "converters/frame/converter_frame.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/arguments.h"
#include "support/banner.h"
#include "support/clock_text.h"
#include "support/file_checks.h"
#include "support/file_names.h"
#include "support/host.h"
#include "support/io_failure.h"
#include "support/memory_reserve.h"
#include "support/prompts.h"
#include "support/run_end.h"
#include "support/shown_name.h"
#include "support/streams.h"
#include "support/text.h"

namespace nordtext {
namespace {

/// The destination is written in blocks of this size, so that a disk fills
/// up at the same row and a failed close leaves the same bytes as ever.
constexpr std::size_t file_buffer_size = 4096;
/// The source is read in larger blocks: fewer system calls, and nothing a
/// user could see changes with the size.
constexpr std::size_t source_buffer_size = 65536;
/// With "/m", a key wait after every this many rows on the console.
constexpr int rows_per_page = 24;
/// The length of a row that may have lost bytes to the row cut.
constexpr std::size_t full_row = Row::capacity;

/// A word that starts with "/" is a switch, unless it holds a second "/":
/// then it is an absolute path.
bool is_switch_word(std::string_view word) {
    return !word.empty() && word[0] == '/' && word.find('/', 1) == std::string_view::npos;
}

[[noreturn]] void show_usage(Console& console, const Converter& converter) {
    console.end_line();
    converter.print_usage_lines(console);
    if (converter.gap_after_usage) console.end_line();
    console.write_text("   or: ");
    console.write_text(converter.name);
    console.write_line(" ? for instructions");
    throw EndRun{exit_code::refused};
}

struct FileNames {
    std::string source;
    std::string destination;
};

/// Closes standard output after a help screen written there: a file system
/// may tell of a failed write only at the close.
void close_standard_output() {
    if (int error = host::close_file(host::standard_output); error != 0) {
        throw IoFailure{error, StreamDirection::writing, host::standard_output};
    }
}

/// The first two words that are not switches; help for "?" as the first
/// word, the usage for fewer than two names.
FileNames pick_file_names(Console& console, const Converter& converter,
                          const std::vector<std::string>& words) {
    if (!words.empty() && words[0] == "?") {
        converter.show_help(console);
        if (converter.help_on_standard_output) close_standard_output();
        throw EndRun{exit_code::success};
    }
    std::vector<const std::string*> names;
    for (const std::string& word : words) {
        if (!is_switch_word(word)) names.push_back(&word);
    }
    if (names.size() < 2) show_usage(console, converter);
    return {*names[0], *names[1]};
}

SwitchFlags read_switches(Console& console, const Converter& converter,
                          const std::vector<std::string>& words) {
    SwitchFlags flags{};
    for (const std::string& word : words) {
        if (!is_switch_word(word)) continue;
        int index = switch_index(converter, to_lower(word));
        if (index < 0) show_usage(console, converter);
        flags[static_cast<std::size_t>(index)] = true;
    }
    return flags;
}

bool flag(const Converter& converter, const SwitchFlags& flags, std::string_view text) {
    int index = switch_index(converter, text);
    return index >= 0 && flags[static_cast<std::size_t>(index)];
}

}  // namespace

TranslatedRows translate_rows_in_place(const Converter& converter, const SwitchFlags& flags,
                                       std::span<unsigned char> rows, Row& row,
                                       bool holds_no_byte_zero) {
    TranslatedRows done;
    unsigned char* const bytes = rows.data();
    while (done.taken < rows.size()) {
        if (const TranslatedRows fast =
                converter.translate_plain_rows(rows.subspan(done.taken), flags, holds_no_byte_zero);
            fast.taken > 0) {
            if (done.written != done.taken) {
                std::memmove(bytes + done.written, bytes + done.taken, fast.written);
            }
            done.taken += fast.taken;
            done.written += fast.written;
            continue;
        }
        // Plain rows hold no CR but the one of their line end.
        const auto* cr = static_cast<const unsigned char*>(
            std::memchr(bytes + done.taken, '\r', rows.size() - done.taken));
        const std::string_view source(reinterpret_cast<const char*>(bytes + done.taken),
                                      static_cast<std::size_t>(cr - (bytes + done.taken)));
        converter.translate_row(source, flags, row);
        if (row.size() > source.size()) break;
        std::memcpy(bytes + done.written, row.data(), row.size());
        done.written += row.size();
        bytes[done.written++] = '\r';
        bytes[done.written++] = '\n';
        done.taken += source.size() + 2;
    }
    return done;
}

namespace {

/// Every text a copy may write once the destination is opened, made
/// before: a lack of memory then cannot stop the copy halfway, with the
/// old file emptied and the new one partial.
struct CopyTexts {
    CopyTexts(const CopyRules& rules, const std::string& source_name,
              const std::string& destination_name)
        : destination_path(device_path(destination_name)) {
        // The names as the console shows them.
        const std::string source = shown_name(source_name);
        const std::string destination = shown_name(destination_name);
        if (rules.warn_full_rows) {
            full_row_warning = "WARNING: A ROW IN " + source + " EXCEEDS " +
                               std::to_string(full_row - 1) + " CHARACTERS";
        }
        if (rules.row_limit != 0) {
            long_row = "A ROW IN " + source + " EXCEEDS " + std::to_string(rules.row_limit) +
                       " CHARACTERS";
        }
        discarded = "FILE " + destination + " DISCARDED";
        error_in_writing = "ERROR IN WRITING TO " + destination;
        disk_full = rules.disk_full_names_file ? "THE DISK IS FULL, " + destination + " DISCARDED"
                                               : std::string("THE DISK IS FULL, FILE DISCARDED");
        writing_denied = "WRITING TO " + destination + " DENIED";
        failed_close = "FAILED TO CLOSE " + destination + " PROPERLY";
        reading_source = "READING " + source;
        closing_source = "CLOSING " + source;
        writing_destination = "WRITING " + destination;
    }

    std::string destination_path;  // the file behind the name
    std::string full_row_warning;
    std::string long_row;
    std::string discarded;
    std::string error_in_writing;
    std::string disk_full;
    std::string writing_denied;
    std::string failed_close;
    std::string reading_source;
    std::string closing_source;
    std::string writing_destination;
};

/// One copy of the source into the destination, row by row.
class CopyRun {
  public:
    CopyRun(Console& console, const Converter& converter, const SwitchFlags& flags,
            const std::string& source_name, const std::string& destination_name, bool to_console)
        : console_(console),
          converter_(converter),
          rules_(converter.copy),
          flags_(flags),
          source_name_(source_name),
          destination_name_(destination_name),
          texts_(rules_, source_name, destination_name),
          to_console_(to_console),
          paging_(to_console_ && flag(converter, flags, "/m")),
          progress_(rules_.show_progress && !to_console_) {}

    /// The destination's size in bytes once it is closed, when known.
    std::optional<std::int64_t> destination_size() const { return size_; }

    /// True when a row of the source lost bytes to the 255-byte limit.
    bool cut_rows() const { return cut_rows_; }

    /// Copies every row and closes both files; returns the rows written.
    std::uint64_t copy() {
        source_ = open_source(console_, source_name_);
        // Every buffer of the run is made before the destination is opened
        // or emptied: a lack of memory then leaves an existing file as it
        // was.
        InStream in(source_->fd, source_buffer_size);
        std::optional<OutStream> file;
        if (!to_console_) file.emplace(-1, file_buffer_size, false);
        if (source_->is_console && console_.input_is_terminal()) {
            // Typed lines end with Enter, a lone LF; UTF-8 typed text
            // arrives in code page 437, as the answers to questions do.
            in.end_rows_at_line_feeds();
            if (console_.input_is_utf8()) in.decode_utf8();
        }
        // A row over the limit ends the run, so the rest of its line is never
        // wanted; a line without end (/dev/zero) must not be read through.
        if (rules_.row_limit != 0 && rules_.row_limit < Row::capacity) {
            in.leave_rest_of_cut_rows();
        }
        OpenDestination opened =
            open_destination(console_, destination_name_, !to_console_, source_name_, *source_);
        if (opened.error != 0) {
            close_source();
            throw EndRun{opened.error};
        }
        destination_fd_ = opened.fd;
        if (file) file->attach(destination_fd_);
        out_ = to_console_ ? &console_.out() : &*file;
        if (progress_) {
            console_.write_text("Working ");
            console_.flush();
        }
        // Rows of 255 bytes may have lost bytes and may be warned about.
        const std::size_t plain_limit =
            std::min(rules_.row_limit != 0 ? rules_.row_limit : full_row, full_row - 1);
        const bool fast = converter_.translate_plain_rows != nullptr && !paging_;
        // Runs of empty rows (a log of lone CRs) go out in bulk where an
        // empty row stays empty.
        const bool bulk_empty_rows = fast && empty_row_stays_empty();
        try {
            while (!in.at_end_of_input()) {
                if (fast) {
                    PlainRowCursor plain = in.plain_rows(plain_limit);
                    plain.take_all();
                    const std::span<unsigned char> rows = plain.taken();
                    if (const TranslatedRows done = translate_rows_in_place(
                            converter_, flags_, rows, row_, plain.holds_no_byte_zero());
                        done.taken > 0) {
                        copy_plain_rows(in, rows.first(done.written), done.taken);
                        continue;
                    }
                    if (bulk_empty_rows) {
                        if (std::size_t empty = in.take_empty_rows(); empty > 0) {
                            copy_empty_rows(empty);
                            continue;
                        }
                    }
                }
                copy_row(in.next_row());
            }
        } catch (const IoFailure& failure) {
            if (failure.direction != StreamDirection::reading || failure.fd != source_->fd) throw;
            fail_fatally(console_, failure.error_number, texts_.reading_source);
        }
        cut_rows_ = in.cut_rows().count > 0;
        close_source();
        close_destination();
        if (progress_) console_.end_line();
        return rows_;
    }

  private:
    void copy_row(std::string_view text) {
        if (rules_.row_limit != 0 && text.size() > rules_.row_limit) stop_for_long_row();
        if (rules_.warn_full_rows && text.size() == full_row && !warned_) warn_full_row();
        converter_.translate_row(text, flags_, row_);
        write_destination([&] { out_->write_row(row_); }, [] {});
        count_rows(1);
        if (paging_) {
            if (++page_rows_ == rows_per_page) {
                wait_for_enter(console_);
                page_rows_ = 0;
            }
        }
    }

    bool empty_row_stays_empty() {
        converter_.translate_row(empty_row, flags_, row_);
        return row_.size() == 0;
    }

    /// Writes `count` empty rows. The rows that fit in the destination's
    /// buffer without filling it go in at once; the row that fills it goes
    /// out as any row does, so that rows are counted as ever when a block
    /// fails to go out.
    void copy_empty_rows(std::size_t count) {
        while (count > 0) {
            const std::size_t fit = std::min(count, (out_->room() - 1) / 2);
            if (fit == 0) {
                copy_row(empty_row);
                --count;
                continue;
            }
            out_->write_line_ends(fit);
            count_rows(fit);
            count -= fit;
        }
    }

    /// Writes rows already translated (`bytes`), and consumes the `taken`
    /// bytes of the source they came from, row for row. The rows are
    /// counted as the row by row copy counts them: a row is counted once its
    /// last byte is in the buffer, or, when that byte fills the buffer, once
    /// the buffer went out. So when a block fails to go out, the rows that
    /// end in front of its last byte were counted and the rest were not.
    void copy_plain_rows(InStream& in, std::span<const unsigned char> bytes, std::size_t taken) {
        const std::uint64_t start = out_->position();
        write_destination([&] { out_->write(bytes.data(), bytes.size()); },
                          [&] {
                              // The rows whose LF lies in front of the failed block's last
                              // byte: a row holds no CR but its line end's, which its LF
                              // follows, so those whose CR lies in front of the byte
                              // before it.
                              const std::uint64_t failed_end = out_->sent() + file_buffer_size;
                              const std::size_t placed = static_cast<std::size_t>(
                                  std::min<std::uint64_t>(failed_end - 1 - start, bytes.size()));
                              const auto in_front =
                                  static_cast<std::ptrdiff_t>(placed > 0 ? placed - 1 : 0);
                              count_rows(static_cast<std::size_t>(std::count(
                                  bytes.begin(), bytes.begin() + in_front, carriage_return)));
                          });
        count_rows(in.consume_rows(taken));
    }

    /// Runs a write to the destination; a failure there stops the run with
    /// its messages, after `before_stop` (a write may only fail when a block
    /// goes out).
    template <class Write, class BeforeStop>
    void write_destination(Write&& write, BeforeStop&& before_stop) {
        try {
            write();
        } catch (const IoFailure& failure) {
            if (failure.fd != out_->fd()) throw;
            before_stop();
            stop_for_write_error(failure.error_number);
        }
    }

    /// Counts rows written, showing the progress at every hundredth.
    void count_rows(std::size_t rows) {
        const std::uint64_t before = rows_;
        rows_ += rows;
        if (!progress_ || rows_ / 100 == before / 100) return;
        // Every hundred passed shows, however many one count passed.
        for (std::uint64_t hundreds = before / 100 + 1; hundreds <= rows_ / 100; ++hundreds) {
            console_.write_text(std::to_string(hundreds) + " ");
        }
        console_.flush();
    }

    void warn_full_row() {
        if (rows_ > 100) console_.end_line();
        console_.write_line(texts_.full_row_warning);
        warned_ = true;
    }

    [[noreturn]] void stop_for_long_row() {
        console_.write_line(texts_.long_row);
        close_source();
        if (!to_console_) {
            abandon_destination();
            console_.write_line(texts_.discarded);
        }
        throw EndRun{exit_code::refused};
    }

    [[noreturn]] void stop_for_write_error(int error) {
        if (error == host::error::disk_full) {
            console_.write_line(texts_.error_in_writing);
            if (!to_console_) {
                abandon_destination();
                console_.write_line(texts_.disk_full);
            }
        } else {
            // What was written so far stays.
            console_.write_line(texts_.writing_denied);
            // In two pieces: a number alone needs no memory of its own.
            console_.write_text(run_time_error_prefix);
            console_.write_line(std::to_string(error));
        }
        close_source();
        throw EndRun{error};
    }

    /// Closes the destination and discards what was written to it, if it is
    /// a file: nothing of the run stays, behind a symbolic link neither.
    void abandon_destination() {
        out_->discard();
        host::discard_written_file(texts_.destination_path, destination_fd_);
        host::close_file(destination_fd_);
        destination_fd_ = -1;
    }

    void close_source() {
        if (!source_ || source_->is_console) return;
        int fd = std::exchange(source_->fd, -1);
        if (int error = host::close_file(fd); error != 0) {
            fail_fatally(console_, error, texts_.closing_source);
        }
    }

    void close_destination() {
        if (to_console_) return;
        int error = 0;
        try {
            out_->flush();
        } catch (const IoFailure& failure) {
            error = failure.error_number;
        }
        // The size comes from the file written, whatever its permissions.
        if (std::optional<host::FileInfo> info = host::describe(destination_fd_)) {
            size_ = info->size;
        }
        int close_error = host::close_file(destination_fd_);
        destination_fd_ = -1;
        if (error == 0) error = close_error;
        if (error == 0) return;
        if (!rules_.report_failed_close) {
            fail_fatally(console_, error, texts_.writing_destination);
        }
        // Like the full-disk messages, these continue the progress line.
        console_.write_line(texts_.failed_close);
        console_.write_line("DISK FULL(?), FILE MAY BE TRUNCATED");
        throw EndRun{error};
    }

    Console& console_;
    const Converter& converter_;
    const CopyRules& rules_;
    const SwitchFlags& flags_;
    const std::string& source_name_;
    const std::string& destination_name_;
    const CopyTexts texts_;
    const bool to_console_;
    const bool paging_;
    const bool progress_;
    std::optional<OpenSource> source_;
    int destination_fd_ = -1;
    OutStream* out_ = nullptr;
    Row row_;
    std::uint64_t rows_ = 0;
    std::optional<std::int64_t> size_;
    int page_rows_ = 0;
    bool warned_ = false;
    bool cut_rows_ = false;
};

/// Returns the exit code of a run that got to its end.
int run(Console& console, const Converter& converter, const std::vector<std::string>& words) {
    const double start = seconds_since_midnight(host::local_time_now());
    print_banner(console.out(), converter.name, converter.version, converter.date);
    FileNames names = pick_file_names(console, converter, words);
    const SwitchFlags flags = read_switches(console, converter, words);
    console.end_line();
    if (flag(converter, flags, "/p")) pause_for_disk_change(console);
    if (converter.echo_switches != nullptr) converter.echo_switches(console, flags);

    check_source(console, names.source);
    // check_destination() gives the not_console flag: true for anything but
    // the console.
    const bool to_console = !check_destination(console, names.source, names.destination);
    if (to_console && converter.key_wait_before_console_rows) {
        wait_for_enter(console);
    }
    CopyRun copy(console, converter, flags, names.source, names.destination, to_console);
    const std::uint64_t rows = copy.copy();

    // Devices get no report, except NUL.
    if (!is_device_name(names.destination) || to_lower(names.destination) == "nul") {
        report_file_ready(console, names.destination, !to_console, copy.destination_size(), rows);
    }
    console.end_line();
    const LocalTime now = host::local_time_now();
    console.write_text(" DATE: " + date_text(now) + " " + time_text(now) +
                       "   ELAPSED: " + elapsed_text(start, seconds_since_midnight(now)));
    console.end_line();
    // The destination is whole, but not all of the source is in it.
    return copy.cut_rows() ? exit_code::rows_cut : exit_code::success;
}

}  // namespace

int switch_index(const Converter& converter, std::string_view text) {
    for (std::size_t i = 0; i < converter.switches.size(); ++i) {
        if (converter.switches[i] == text) return static_cast<int>(i);
    }
    return -1;
}

namespace {

/// "--help" alone: the help screen on standard output, as host programs
/// give it. "--version" alone: the banner's title line.
int answer_host_request(const Converter& converter, HostRequest request) {
    try {
        if (request == HostRequest::help) {
            Console out(host::standard_output, host::standard_input, false);
            converter.show_help(out);
            out.flush();
            if (converter.help_on_standard_output) close_standard_output();
        } else {
            OutStream out = OutStream::standard_output(256);
            out.set_line_end("\n");
            print_title_line(out, converter.name, converter.version, converter.date);
            out.flush();
        }
    } catch (const IoFailure& failure) {
        return failure.error_number;
    }
    return exit_code::success;
}

/// Reports a lack of memory on the console as well as it can.
void report_lack_of_memory(Console& console) {
    try {
        console.start_line();
        console.write_line(lack_of_memory_report);
        console.flush();
    } catch (...) {
        // The exit code alone tells.
    }
}

int run_on_console(const Converter& converter, const std::vector<std::string>& words) {
    Console console = Console::open();
    // Where even the reserve is gone, the last word goes to the console.
    keep_memory_for_its_report(console.out().fd(), "\n");
    int code = exit_code::success;
    try {
        try {
            code = run(console, converter, words);
        } catch (const IoFailure& failure) {
            // The console itself, or standard output for a help screen.
            code = failure.error_number;
            fail_fatally(
                console, failure.error_number,
                failure.fd == host::standard_output ? "WRITING STANDARD OUTPUT" : "ON THE CONSOLE");
        }
    } catch (const EndRun& end) {
        code = end.exit_code;
    } catch (const IoFailure& failure) {
        // The console failed while reporting.
        code = failure.error_number;
    } catch (const std::bad_alloc&) {
        report_lack_of_memory(console);
        return host::error::not_enough_memory;
    }
    try {
        console.flush();
    } catch (const IoFailure& failure) {
        if (code == exit_code::success) code = failure.error_number;
    }
    return code;
}

}  // namespace

int run_converter(const Converter& converter, int argc, const char* const* argv) {
    host::report_write_failures_as_errors();
    keep_memory_for_its_report(host::standard_error, "\n");
    try {
        const std::vector<std::string> words = command_words(argc, argv);
        if (HostRequest request = host_request(words); request != HostRequest::none) {
            return answer_host_request(converter, request);
        }
        return run_on_console(converter, words);
    } catch (const std::bad_alloc&) {
        // Before there was a console to report on.
        (void)host::write_all(host::standard_error, lack_of_memory_report.data(),
                              lack_of_memory_report.size());
        (void)host::write_all(host::standard_error, "\n", 1);
        return host::error::not_enough_memory;
    }
}

}  // namespace nordtext
