#pragma once
// The HUD's watch over its full-screen panels (pause and death menu, the sister-app panel, a
// level's success panel): while any of them is up, the crosshair is not drawn and the play
// controls (`controls`: the joystick, the fire button and its neighbours) are out of sight; when the last one
// closes they come back.
//
// Controls go out of sight by switching their images off, not their objects: a finger that
// was down on the joystick still gets its release, timers and other components run on, and
// nothing the game plays with changes.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace platform::ui {
class Image;
}

namespace game {

class PanelCover : public platform::scene::Component {
public:
    std::vector<platform::scene::ObjectRef> panels;
    std::vector<platform::scene::ObjectRef> controls;

    // True while one of `panels` is shown.
    bool anyUp() const;

    // start: the weapon on the main camera leaves its crosshair to this watch. frame and gui:
    // the controls follow the panels (a panel opened by a routine is caught in the same frame).
    void start() override;
    void frame() override;
    void gui() override;

    static void describe(platform::scene::TypeBuilder<PanelCover>& t);

private:
    void follow();
    void hideControls();
    void showControls();
    std::vector<platform::scene::ComponentRef<platform::ui::Image>> hidden_;
};

}  // namespace game
