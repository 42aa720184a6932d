// The axis names input.h lets scripts use (the button names are bindings.h's).
#include "platform/input/input.h"

namespace platform::input {

bool isAxisName(std::string_view name) {
    return name == "Horizontal" || name == "Vertical";
}

}  // namespace platform::input
