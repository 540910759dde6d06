#pragma once

// The one door to the host system. Everything that touches file
// descriptors, terminals, the locale or errno lives behind these functions,
// and host errors leave here already translated into the suite's own error
// numbers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "support/clock_text.h"

namespace nordtext::host {

/// Suite error numbers with a fixed meaning.
namespace error {
inline constexpr int file_not_found = 2;
inline constexpr int path_not_found = 3;
inline constexpr int too_many_open_files = 4;
inline constexpr int access_denied = 5;
inline constexpr int invalid_handle = 6;
inline constexpr int not_enough_memory = 8;
inline constexpr int disk_full = 101;
inline constexpr int write_protected = 150;
inline constexpr int drive_not_ready = 152;
/// Any host failure the table has no better name for.
inline constexpr int hardware_failure = 162;
}  // namespace error

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

/// Translates a host error code (errno value) into the suite's error number,
/// always in 1..255:
///   ENOENT -> 2; ENOTDIR, ENAMETOOLONG, ELOOP -> 3; EMFILE, ENFILE -> 4;
///   EACCES, EPERM, EISDIR -> 5; EBADF -> 6; ENOSPC, EFBIG, EDQUOT -> 101;
///   EROFS -> 150; ENXIO, ENODEV -> 152; everything else -> 162.
int suite_error_number(int host_error);

/// The outcome of one read: bytes delivered (0 at the end of the input) and
/// the suite error number, 0 on success.
struct ReadResult {
    std::size_t count;
    int error;
};

/// Reads at most `size` bytes from `fd` in one read(2), retrying when a
/// signal interrupts it. On a descriptor that was handed over non-blocking
/// it waits until there is something to read.
ReadResult read_some(int fd, void* buffer, std::size_t size);

/// The outcome of writing a run of bytes: how many went out before a
/// failure (all of them on success) and the suite error number, 0 on success.
struct WriteResult {
    std::size_t count;
    int error;
};

/// Writes all `size` bytes to `fd`, looping over short writes and waiting
/// on a non-blocking descriptor until it takes more. A full disk shows as a
/// short write followed by a failed one: the bytes that fitted are written.
WriteResult write_counted(int fd, const void* buffer, std::size_t size);

/// write_counted() for a caller that needs only the suite error number.
inline int write_all(int fd, const void* buffer, std::size_t size) {
    return write_counted(fd, buffer, size).error;
}

/// True when `fd` is a terminal.
bool is_terminal(int fd);

/// True when the locale's character set is UTF-8, judged the way the C
/// library picks the locale: the first non-empty of LC_ALL, LC_CTYPE and LANG
/// decides.
bool locale_is_utf8();

// ---------------------------------------------------------------------------
// The terminal

/// Opens the controlling terminal for reading and writing; -1 when the
/// process has none (started from cron, by a service, under setsid).
int open_controlling_terminal();

/// Throws away whatever was typed on the terminal and not yet read.
void discard_typed_input(int terminal_fd);

/// Makes write failures that would end the process with a signal (a file
/// size limit, a pipe without a reader) come back as errors instead.
void report_write_failures_as_errors();

/// Makes a write beyond the file size limit come back as an error (disk
/// full) instead of ending the process with a signal. A pipe without a
/// reader still ends the process, quietly.
void report_file_size_limit_as_error();

// ---------------------------------------------------------------------------
// Files

/// What a path or an open descriptor is.
struct FileInfo {
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t size;
    bool regular;
    bool directory;

    bool same_file_as(const FileInfo& other) const {
        return device == other.device && inode == other.inode;
    }
};

/// A descriptor, or the suite error number of the failure.
struct OpenResult {
    int fd;
    int error;
};

/// Opens a path for reading. `without_waiting` opens without waiting for
/// a writer or a carrier (for a quick look at a FIFO or a line). A missing
/// path gives 2 when its directory exists and 3 when it does not.
OpenResult open_for_reading(const std::string& path, bool without_waiting);

/// Opens a path for writing without truncating it. `create` makes a
/// missing file; without it (devices) a missing path gives 152, device not
/// ready.
OpenResult open_for_writing(const std::string& path, bool create);

/// What the descriptor is; nullopt when it cannot be told.
std::optional<FileInfo> describe(int fd);

/// What the path names, following symbolic links; nullopt when nothing.
std::optional<FileInfo> describe(const std::string& path);

/// Cuts an open file to length 0. Returns 0 or the suite error number.
int truncate_to_empty(int fd);

/// Closes a descriptor. Returns 0 or the suite error number.
int close_file(int fd);

/// Discards what was written to the regular file that `fd` has open under
/// `path`: empties the file, then removes it where `path` (or the file its
/// symbolic links lead to) still names that very file. Anything else (a
/// device, a FIFO, a file put in its place, the links themselves) stays.
void discard_written_file(const std::string& path, int fd);

/// The absolute path of the current directory; nullopt when it cannot be
/// had (it was removed, or it is too long to name), so that no relative
/// name is ever resolved against another directory.
std::optional<std::string> current_directory();

/// The local date and time now.
LocalTime local_time_now();

}  // namespace nordtext::host
