#pragma once

#include <string>
#include <string_view>

namespace nordtext {

/// A file name as a console message shows it: the control bytes 0..31 in
/// caret form ('^' and the byte plus 64: ESC is "^[", LF "^J") and DEL (127)
/// as "^?", every other byte as it is. A name can then neither move the
/// cursor nor send the terminal an escape sequence, whatever it holds; the
/// name itself, as the file system knows it, is not changed.
std::string shown_name(std::string_view name);

}  // namespace nordtext
