#pragma once
// Error and log lines carry names and values from outside (paths, settings, file contents).
// oneLine() makes such a line safe to print: one line, printable, of a sane length.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::core {

// Words (runs without a space) are cut after this many characters, with "…": room for a long
// path or the JSON pointer of the deepest nesting a document may have, not for a 1 MB value.
inline constexpr std::size_t kLongestWord = 1000;

// `text` with a newline as \n, a tab as \t, other control bytes and bytes that are not
// UTF-8 as \xNN, and every word longer than kLongestWord cut.
std::string oneLine(std::string_view text);

}  // namespace platform::core
