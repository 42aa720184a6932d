#pragma once
// A line under the control-size slider's label: says when the HUD in play could not hold the
// asked size on this screen and drew its controls smaller. Blank otherwise, and off a level
// (with no HUD laid out there is nothing to report).

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class ControlSizeNote : public platform::scene::Component {
  public:
    static constexpr const char* kReduced = "Reduced to fit this screen";

    void frame() override;

    static void describe(platform::scene::TypeBuilder<ControlSizeNote>& t);
};

}  // namespace game
