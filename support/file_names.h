#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nordtext {

/// Holds a file name, as typed, to the file-name rules. Returns nothing when
/// the name passes, otherwise the message line (without a line end) of the
/// first rule it breaks, in this order:
///   - the final name (after the last "/" or ":") is empty: "NO FILENAME";
///   - a byte outside the file-name character set, path and drive included:
///     "CHARACTER " + that byte + " NOT ALLOWED IN FILENAME " + name;
///   - the extension (after the last "." of the final name) is longer than
///     three characters: "EXTENSION MUST NOT EXCEED THREE CHARACTERS";
///   - the base name (the final name in front of that dot, further dots
///     included; the whole final name when it has no dot) is longer than
///     eight characters: "FILENAME " + name + " TOO LONG";
///   - the name ends in ".": "FILENAME " + name + " ILLEGAL".
/// The character set is ! # $ % & ' - . / 0-9 : @ A-Z ` a-z { } ~; the
/// backslash, the blank, control characters and bytes 128..255 are refused.
/// Directory names are held to the character set only.
std::optional<std::string> check_file_name(std::string_view name);

/// True when the whole name, with a..z folded to capitals, is one of the
/// reserved device names CON, PRN, NUL, LPT1..LPT3, COM1..COM4 and AUX. A
/// path, a drive, an extension or a trailing colon makes it false.
bool is_device_name(std::string_view name);

/// The absolute form of a file name: `current_directory` (an absolute path)
/// and "/" in front of a name that does not start with "/", then "." and
/// ".." resolved as text (".." at the root stays at the root) and repeated
/// slashes collapsed. No trailing slash except for the root itself; letter
/// case is kept. The file system is not consulted.
std::string normalise_name(std::string_view name, std::string_view current_directory);

/// The name up to and including its last "/" or ":"; empty when it has
/// neither.
std::string_view directory_part(std::string_view name);

}  // namespace nordtext
