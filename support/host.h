#pragma once

// The one door to the host system. Everything that touches file
// descriptors, terminals, the locale or errno lives behind these functions,
// and host errors leave here already translated into the suite's own error
// numbers.

#include <cstddef>

namespace nordtext::host {

/// Suite error numbers with a fixed meaning.
namespace error {
inline constexpr int file_not_found = 2;
inline constexpr int path_not_found = 3;
inline constexpr int too_many_open_files = 4;
inline constexpr int access_denied = 5;
inline constexpr int invalid_handle = 6;
inline constexpr int disk_full = 101;
inline constexpr int write_protected = 150;
inline constexpr int drive_not_ready = 152;
/// Any host failure the table has no better name for.
inline constexpr int hardware_failure = 162;
}  // namespace error

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;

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
/// signal interrupts it.
ReadResult read_some(int fd, void* buffer, std::size_t size);

/// Writes all `size` bytes to `fd`, looping over short writes. Returns 0 on
/// success or the suite error number of the failure.
int write_all(int fd, const void* buffer, std::size_t size);

/// True when `fd` is a terminal.
bool is_terminal(int fd);

/// True when the locale's character set is UTF-8, judged the way the C
/// library picks the locale: the first non-empty of LC_ALL, LC_CTYPE and LANG
/// decides.
bool locale_is_utf8();

}  // namespace nordtext::host
