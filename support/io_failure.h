#pragma once

namespace nordtext {

/// Which standard stream an I/O failure happened on.
enum class StreamDirection { reading, writing };

/// Thrown when a read or write on a program stream fails. It carries the
/// suite's error number (see host.h), which becomes the exit code; the
/// program's entry catches it, writes the one-line report and ends.
struct IoFailure {
    int error_number;
    StreamDirection direction;
    /// The descriptor of the stream that failed.
    int fd = -1;
};

}  // namespace nordtext
