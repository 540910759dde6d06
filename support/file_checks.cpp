#include "support/file_checks.h"

#include <array>
#include <optional>
#include <utility>

#include "support/file_names.h"
#include "support/host.h"
#include "support/prompts.h"
#include "support/run_end.h"
#include "support/shown_name.h"
#include "support/text.h"

namespace nordtext {
namespace {

/// Ends the run when the name breaks a file-name rule.
void refuse_bad_name(Console& console, const std::string& name) {
    if (std::optional<std::string> fault = check_file_name(name)) {
        // The message holds the name, and the refused byte itself.
        console.write_line(shown_name(*fault));
        throw EndRun{exit_code::refused};
    }
}

/// The name as later messages and opens use it: a device name as typed,
/// any other name as an absolute path. A relative name is refused when the
/// current directory cannot be told: it is never resolved against another.
void normalise(Console& console, std::string& name) {
    if (is_device_name(name)) return;
    if (!name.empty() && name.front() == '/') {
        name = normalise_name(name, "/");
        return;
    }
    std::optional<std::string> here = host::current_directory();
    if (!here) {
        std::string_view directory = directory_part(name);
        console.write_line("PATH " + shown_name(directory.empty() ? "./" : directory) +
                           " NOT FOUND");
        throw EndRun{host::error::path_not_found};
    }
    name = normalise_name(name, *here);
}

/// True when the destination is there to be overwritten: any existing
/// file, told by its metadata, so that a file the user may write but not
/// read counts too. A directory is no file to overwrite.
bool destination_exists(const std::string& name) {
    std::optional<host::FileInfo> info = host::describe(device_path(name));
    return info && !info->directory;
}

/// The outcome of opening a name for reading, the file closed again.
struct Probe {
    int error;  // 0 when it opened
    bool directory;
};

Probe probe_file(const std::string& name) {
    const bool device = is_device_name(name);
    host::OpenResult opened = host::open_for_reading(device_path(name), true);
    if (opened.fd < 0) {
        // A device that is not there is a drive that is not ready.
        if (device && opened.error == host::error::file_not_found) {
            return {host::error::drive_not_ready, false};
        }
        return {opened.error, false};
    }
    std::optional<host::FileInfo> info = host::describe(opened.fd);
    host::close_file(opened.fd);
    // A directory opens for reading here, but is no file to read.
    if (info && info->directory) return {host::error::access_denied, true};
    return {0, false};
}

}  // namespace

std::string device_path(std::string_view name) {
    if (!is_device_name(name)) return std::string(name);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> devices{{
        {"NUL", "/dev/null"},
        {"PRN", "/dev/lp0"},
        {"LPT1", "/dev/lp0"},
        {"LPT2", "/dev/lp1"},
        {"LPT3", "/dev/lp2"},
        {"AUX", "/dev/ttyS0"},
        {"COM1", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},
        {"COM3", "/dev/ttyS2"},
        {"COM4", "/dev/ttyS3"},
    }};
    const std::string upper = to_upper(name);
    for (const auto& [device, path] : devices) {
        if (upper == device) return std::string(path);
    }
    return std::string(name);  // CON
}

bool not_console(std::string_view name) {
    return to_upper(name) != "CON";
}

std::string run_time_error_line(int error_number) {
    return std::string(run_time_error_prefix) + std::to_string(error_number);
}

void fail_fatally(Console& console, int error_number, std::string_view what) {
    console.start_line();
    console.write_text("I/O ERROR " + std::to_string(error_number) + " ");
    console.write_line(what);
    throw EndRun{error_number};
}

bool check_source(Console& console, std::string& name) {
    refuse_bad_name(console, name);
    normalise(console, name);
    const bool flag = not_console(name);
    if (!flag) return flag;  // the console is always there to read
    Probe probe = probe_file(name);
    if (probe.error == 0) return flag;
    switch (probe.error) {
        case host::error::file_not_found:
            console.write_line("FILE " + shown_name(name) + " NOT FOUND");
            break;
        case host::error::path_not_found:
            console.write_line("PATH " + shown_name(directory_part(name)) + " NOT FOUND");
            break;
        default:
            if (probe.directory) {
                console.write_line(shown_name(name) + " IS A DIRECTORY");
            } else {
                console.write_line("FILE " + shown_name(name) + " IS NOT AVAILABLE");
                console.write_line(run_time_error_line(probe.error));
            }
            break;
    }
    throw EndRun{probe.error};
}

bool check_destination(Console& console, const std::string& source, std::string& destination) {
    refuse_bad_name(console, destination);
    normalise(console, destination);
    const bool flag = not_console(destination);
    if (!flag) return flag;  // the screen is never refused

    // Host file names are case-sensitive: only device names compare without
    // regard to case. Two names of one existing file (links, "./x" and "x")
    // are the same file too.
    bool same = is_device_name(source) && is_device_name(destination)
                    ? to_upper(source) == to_upper(destination)
                    : source == destination;
    if (!same && not_console(source)) {
        std::optional<host::FileInfo> from = host::describe(device_path(source));
        std::optional<host::FileInfo> to = host::describe(device_path(destination));
        same = from && to && from->same_file_as(*to);
    }
    if (same) {
        console.write_line("SAME SOURCE AND DESTINATION " + shown_name(source));
        throw EndRun{exit_code::refused};
    }

    if (destination_exists(destination)) {
        console.write_line("FILE " + shown_name(destination) + " ALREADY EXISTS");
        console.flush_keyboard();
        if (!ask_yes_no(console, "OVERWRITE", 'N')) throw EndRun{exit_code::refused};
    }
    return flag;
}

OpenSource open_source(Console& console, const std::string& name) {
    if (!not_console(name)) return {console.input_fd(), true};
    host::OpenResult opened = host::open_for_reading(device_path(name), false);
    if (opened.fd < 0) fail_fatally(console, opened.error, "OPENING " + shown_name(name));
    return {opened.fd, false};
}

OpenDestination open_destination(Console& console, const std::string& name, bool not_console,
                                 const std::string& source_name, const OpenSource& source) {
    console.flush();
    if (!not_console) return {-1, 0};
    // Device names name existing devices: nothing is created for them.
    host::OpenResult opened = host::open_for_writing(device_path(name), !is_device_name(name));
    int error = opened.error;
    if (opened.fd >= 0) {
        // Nothing is emptied before it is sure that the destination is not
        // the source under another name.
        std::optional<host::FileInfo> to = host::describe(opened.fd);
        if (!source.is_console) {
            std::optional<host::FileInfo> from = host::describe(source.fd);
            if (to && from && to->same_file_as(*from)) {
                host::close_file(opened.fd);
                console.write_line("SAME SOURCE AND DESTINATION " + shown_name(source_name));
                throw EndRun{exit_code::refused};
            }
        }
        // A file that is empty already is left alone: emptying it anyway
        // makes some file systems write it out at its close.
        if (to && to->regular && to->size != 0) error = host::truncate_to_empty(opened.fd);
        if (error != 0) host::close_file(opened.fd);
    }
    if (error == 0) return {opened.fd, 0};
    console.write_line("FILE ACCESS TO " + shown_name(name) + " DENIED");
    switch (error) {
        case host::error::access_denied:
            console.write_line("FILE IS READ-ONLY OR DISK IS FULL");
            break;
        case host::error::write_protected:
            console.write_line("THE DISK IS WRITE-PROTECTED");
            break;
        default:
            console.write_line(run_time_error_line(error));
            break;
    }
    return {-1, error};
}

void report_file_ready(Console& console, const std::string& name, bool not_console,
                       std::optional<std::int64_t> size, std::uint64_t rows) {
    if (!not_console) return;
    console.write_text("FILE " + shown_name(name) + " READY");
    if (size && *size >= 0) console.write_text(", SIZE " + std::to_string(*size) + " BYTES");
    console.write_text(", " + std::to_string(rows) + " ROWS");
}

}  // namespace nordtext
