/*
 * Lays out, scrolls and opens or closes the settings screen. While the panel is open, each frame
 * runs layout(), which derives the grid from the list's current size, places the viewport, then
 * the rows, then the scrollbar. The pointer methods change only scroll_ and dragging_ and leave
 * the placing to layout(). Columns, lines and scroll limit are computed afresh at each call
 * instead of being stored, so a resized screen or a changed set of rows needs no notification.
 * open() and close() also hold and release the key bindings and must stay paired.
 */
#include "game/flow/settings_panel.h"

#include <algorithm>
#include <cmath>

#include "game/flow/key_binding.h"
#include "game/flow/live_setting.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

using platform::ui::Rect;
using platform::ui::RectTransform;

namespace {

constexpr float kScrollbarWidth = 8;

// An unset reference or an object without a RectTransform gives an empty rect, which the callers'
// clamps turn into one column and one line.
Rect canvasRectOr(const platform::scene::ObjectRef& o) {
    auto* rect = o ? o->getComponent<RectTransform>() : nullptr;
    return rect ? rect->canvasRect() : Rect{};
}

// Places an element by its centre, in the canvas units of `parent`'s rect.
void placeIn(RectTransform& rect, const Rect& parent, float centreX, float centreY, float width,
             float height) {
    // With both anchors on the parent's corner, sizeDelta is the whole size and the position
    // counts from that corner: a centre at 500 in a parent starting at 200 becomes 300.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {width, height};
    rect.anchoredPosition = {centreX - parent.x, centreY - parent.y};
}

bool bindsAKey(platform::scene::Object& row) {
    std::vector<KeyBinding*> bindings;
    row.getComponentsInChildren(bindings, true);
    return !bindings.empty();
}

// A phone's player has no keyboard to bind until one is plugged in and used.
bool keyRowsWanted() {
    const platform::core::EngineSettings* settings = liveEngineSettings();
    // Without live settings the key rows stay in.
    return !settings || !settings->input.touchControls ||
           platform::input::State::instance().keyboardSeen();
}

}  // namespace

// Omitted rows take no index, so the grid closes up without gaps. The filter must match
// showRowsInUse(), or a row would be active but never placed.
std::vector<platform::scene::Object*> SettingsPanel::shownRows() const {
    const bool keys = keyRowsWanted();
    std::vector<platform::scene::Object*> out;
    for (const auto& row : rows)
        if (row && (keys || !bindsAKey(*row))) out.push_back(row.get());
    return out;
}

void SettingsPanel::showRowsInUse() {
    const bool keys = keyRowsWanted();
    for (const auto& row : rows)
        if (row) row->setActive(keys || !bindsAKey(*row));
}

void SettingsPanel::frame() {
    if (isOpen()) layout();
}

// Scroll and drag state start afresh, since the panel may have been closed in the middle of a
// drag.
void SettingsPanel::open() {
    if (notice) notice->text.clear();
    if (panel) panel->setActive(true);
    platform::input::holdBindings(true);
    scroll_ = 0;
    dragging_ = false;
    layout();
}

// An object removed with its panel open would otherwise leave the bindings held; after close()
// there is nothing left to release.
void SettingsPanel::removed() {
    if (isOpen()) platform::input::holdBindings(false);
}

void SettingsPanel::close() {
    if (panel) panel->setActive(false);
    platform::input::holdBindings(false);
    const std::string error = saveLiveSettings();
    if (error.empty()) return;
    platform::log::warning(error);
    // The message stays until the next open() clears it.
    if (notice) notice->text = error;
}

bool SettingsPanel::isOpen() const {
    return panel && panel->activeSelf();
}

int SettingsPanel::columns() const {
    // Room for the scrollbar and its gap is kept on both sides because layout() centres the grid.
    const float room = canvasRectOr(list).width - 2 * (kScrollbarWidth + spacing);
    // n columns have only n - 1 gaps, so one spacing is added before dividing: a list 1200 wide
    // leaves 1164, and 1174 / 390 gives 3 columns.
    const int fit = int(std::floor((room + spacing) / (rowWidth + spacing)));
    return std::clamp(fit, 1, std::max(1, int(maxColumns)));
}

int SettingsPanel::visibleLines() const {
    const int fit = int(std::floor((canvasRectOr(list).height + spacing) / pitch()));
    return std::clamp(fit, 1, std::max(1, lines()));
}

int SettingsPanel::lines() const {
    const int perLine = columns();
    // Rounds up so a part-filled last line counts: 7 rows in 3 columns make 3 lines.
    return (int(shownRows().size()) + perLine - 1) / perLine;
}

int SettingsPanel::firstLine() const {
    return int(std::lround(scroll_ / pitch()));
}

float SettingsPanel::maxScroll() const {
    return float(std::max(0, lines() - visibleLines())) * pitch();
}

void SettingsPanel::scrollToLine(int line) {
    scroll_ = std::clamp(float(line) * pitch(), 0.0f, maxScroll());
    if (isOpen()) layout();
}

void SettingsPanel::layout() {
    auto* viewRect = viewport ? viewport->getComponent<RectTransform>() : nullptr;
    if (!list || !viewRect) return;
    showRowsInUse();
    const Rect area = list->getComponent<RectTransform>()->canvasRect();
    const int perLine = columns();
    const float width = float(perLine) * rowWidth + float(perLine - 1) * spacing;
    const float height = float(visibleLines()) * pitch() - spacing;
    const float left = area.x + (area.width - width) / 2;
    const float top = area.y + area.height - (area.height - height) / 2;
    placeIn(*viewRect, area, left + width / 2, top - height / 2, width, height);
    // Snaps to a whole line only at rest; during a drag this would undo each small movement.
    if (!dragging_) scroll_ = float(firstLine()) * pitch();
    // The list may have become shorter since the last layout, through more columns or fewer rows,
    // leaving the old scroll past its end.
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll());
    const std::vector<platform::scene::Object*> shown = shownRows();
    for (size_t i = 0; i < shown.size(); ++i) placeRow(*shown[i], int(i), left, top);
    placeScrollbar();
}

void SettingsPanel::placeRow(platform::scene::Object& row, int index, float left, float top) {
    auto* rect = row.getComponent<RectTransform>();
    const Rect parent = row.parent() ? platform::ui::canvasRectOf(*row.parent()) : Rect{};
    if (!rect) return;
    const int perLine = columns();
    const float x = left + float(index % perLine) * (rowWidth + spacing) + rowWidth / 2;
    const float y = top - float(index / perLine) * pitch() + scroll_ - rowHeight / 2;
    placeIn(*rect, parent, x, y, rowWidth, rowHeight);
}

void SettingsPanel::placeScrollbar() {
    auto* track = scrollbar ? scrollbar->getComponent<RectTransform>() : nullptr;
    if (!track) return;
    const bool needed = lines() > visibleLines();
    scrollbar->setActive(needed);
    // Past this point lines() is at least 2, because visibleLines() is never below 1, so the
    // division below is sound.
    if (!needed) return;
    const Rect view = canvasRectOr(viewport);
    const Rect parent =
        scrollbar->parent() ? platform::ui::canvasRectOf(*scrollbar->parent()) : Rect{};
    placeIn(*track, parent, view.x + view.width + spacing + kScrollbarWidth / 2,
            view.y + view.height / 2, kScrollbarWidth, view.height);
    platform::scene::Object* thumbObject = scrollbar->findChild("Thumb");
    auto* thumb = thumbObject ? thumbObject->getComponent<RectTransform>() : nullptr;
    if (!thumb) return;
    const float shown = float(visibleLines()) / float(lines());
    // The thumb travels over the part of the track it doesn't cover: with 5 of 10 lines visible
    // and the scroll halfway, shown is 0.5 and from is 0.25, so the thumb spans 0.25 to 0.75.
    const float from = maxScroll() > 0 ? scroll_ / maxScroll() * (1 - shown) : 0;
    thumb->anchorMin = {0, 1 - from - shown};
    thumb->anchorMax = {1, 1 - from};
    thumb->sizeDelta = {0, 0};
    thumb->anchoredPosition = {0, 0};
}

void SettingsPanel::pointerDown(const platform::ui::PointerEvent&) {
    dragging_ = true;
}

void SettingsPanel::drag(const platform::ui::PointerEvent& e) {
    auto* canvas = object().getComponent<platform::ui::Canvas>();
    // Pointer travel is divided by the canvas scale to match scroll_'s units: 30 pixels at scale
    // 1.5 move the list by 20.
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (!(scale > 0)) return;
    // Screen y grows downwards: a finger moving up brings the lines below into view.
    scroll_ = std::clamp(scroll_ - e.delta.y / scale, 0.0f, maxScroll());
    if (isOpen()) layout();
}

void SettingsPanel::pointerUp(const platform::ui::PointerEvent&) {
    // Must be cleared before layout(), which then settles the list on the nearest line.
    dragging_ = false;
    if (isOpen()) layout();
}

void SettingsPanel::describe(platform::scene::TypeBuilder<SettingsPanel>& t) {
    t.field("panel", &SettingsPanel::panel)
        .field("notice", &SettingsPanel::notice)
        .field("list", &SettingsPanel::list)
        .field("viewport", &SettingsPanel::viewport)
        .field("rows", &SettingsPanel::rows)
        .field("scrollbar", &SettingsPanel::scrollbar)
        .field("rowWidth", &SettingsPanel::rowWidth)
        .field("rowHeight", &SettingsPanel::rowHeight)
        .field("spacing", &SettingsPanel::spacing)
        .field("maxColumns", &SettingsPanel::maxColumns)
        .operation("open", &SettingsPanel::open)
        .operation("close", &SettingsPanel::close);
}

}  // namespace game
