#pragma once
// The settings screen, reached from the level-select screen and the pause menu. It sits on an
// always-active object and shows or hides its panel; the panel's controls (SettingSlider,
// SettingToggle, SettingChoice, KeyBinding) change the values in force at once. Closing the
// panel saves the settings file: a save never runs inside a frame of play, because the panel
// only opens over a menu with game time stopped.
//
// The rows are laid out here to fit the screen: as many columns of rows as its width holds,
// as many lines as the list's viewport holds, and the rest a thumb's drag away (the rows are
// clipped to the viewport). A drag anywhere on the panel, or one that starts on a row's
// button, scrolls; at rest the list stops on whole lines.
//
// On a touch screen with no keyboard seen in the run, the rows that bind keyboard keys are left
// out; the first key pressed brings them back.

#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace game {

class SettingsPanel : public platform::scene::Component, public platform::ui::PointerHandler {
  public:
    platform::scene::ObjectRef panel;                          // shown while open
    platform::scene::ComponentRef<platform::ui::Text> notice;  // a refused key, a failed save
    platform::scene::ObjectRef list;                           // the area the rows may take
    platform::scene::ObjectRef viewport;  // sized here to the lines shown; the rows clip to it
    std::vector<platform::scene::ObjectRef> rows;  // in reading order
    platform::scene::ObjectRef scrollbar;  // beside the viewport; its child "Thumb" shows the place
    // Canvas units. A row is as tall as the HUD's smaller buttons, a thumb's press.
    float rowWidth = 380;
    float rowHeight = 68;
    float spacing = 10;
    int32_t maxColumns = 3;

    void frame() override;
    void removed() override;
    // Shows the panel; bound keys press no HUD control while it is open (a key pressed to
    // rebind must not also reload or jump).
    void open();
    // Hides the panel and saves; a failed save is logged and kept in the notice.
    void close();
    bool isOpen() const;

    // The rows the list shows now, in reading order.
    std::vector<platform::scene::Object*> shownRows() const;

    // The list's shape on the screen in use.
    int columns() const;
    int visibleLines() const;
    int lines() const;
    // The first line at rest on top of the viewport, from 0 to lines() - visibleLines().
    int firstLine() const;
    // Puts that line on top (clamped), as a finished drag would.
    void scrollToLine(int line);

    void pointerDown(const platform::ui::PointerEvent& e) override;
    void drag(const platform::ui::PointerEvent& e) override;
    void pointerUp(const platform::ui::PointerEvent& e) override;
    bool scrolls() const override { return true; }

    static void describe(platform::scene::TypeBuilder<SettingsPanel>& t);

  private:
    float pitch() const { return rowHeight + spacing; }
    float maxScroll() const;
    void layout();
    void placeRow(platform::scene::Object& row, int index, float left, float top);
    void showRowsInUse();
    void placeScrollbar();

    float scroll_ = 0;  // canvas units the list is moved up by
    bool dragging_ = false;
};

}  // namespace game
