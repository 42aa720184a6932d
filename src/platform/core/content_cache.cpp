/*
 * Vets names before a content cache hands them to its loader.
 */
#include "platform/core/content_cache.h"

namespace platform::core {

bool isContentName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        // Whole parts are compared: "a/../b" is refused, "a..b" is allowed.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace platform::core
