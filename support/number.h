#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/streams.h"

namespace nordtext {

/// The outcome of reading a number argument.
struct NumberValue {
    /// True when the whole argument is a number.
    bool ok;
    /// 1-based position of the character where reading stopped, or one past
    /// the end when the text ran out too early; 0 on success.
    std::size_t error_position;
    /// The whole number as read, which the callers' ranges apply to; 0 on
    /// failure.
    std::int32_t full_value = 0;
};

/// Reads a whole argument as a number: leading blanks, an optional sign, then
/// decimal digits (at most 2147483647) or "$" and up to eight significant
/// hexadecimal digits. Writes nothing.
NumberValue read_number(std::string_view argument);

/// Reads the argument as read_number() does. On failure it writes the
/// report "ERROR IN VALUE", the argument, and a caret under the offending
/// column, each as a line; it never ends the program.
NumberValue parse_value(OutStream& out, std::string_view argument);

}  // namespace nordtext
