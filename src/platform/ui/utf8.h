#pragma once
// UTF-8 text as the code points the font draws.

#include <string>
#include <string_view>

namespace platform::ui {

// Each malformed or truncated sequence (and each surrogate or overlong form) becomes one
// U+FFFD, so bad text still shows where it went wrong instead of vanishing.
std::u32string decodeUtf8(std::string_view text);

}  // namespace platform::ui
