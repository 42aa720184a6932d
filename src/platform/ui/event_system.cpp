/*
 * Turns pointer positions into calls on UI controls. A press finds the topmost graphic under the
 * point, climbs to the nearest control, and records that control under the pointer's id; later
 * moves and the release go to the recorded control wherever the pointer is. A move may pass the
 * hold from a control to a scroller above it. The held pointers are one map shared by real input,
 * reached through pointerTarget(), and by the scripted calls press, moveTo, release and click.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <map>

#include "platform/input/pointer_target.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_clip.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/core/data_document.h"

namespace platform::ui {
namespace {

// The control can go away while the pointer is down, so its reference is tested for null before
// use.
struct Held {
    scene::ObjectRef control;
    Vec2 position;
    Vec2 start;  // where the pointer went down
};

std::map<int, Held>& heldPointers() {
    static std::map<int, Held> held;
    return held;
}

bool isControl(const scene::Object& o) {
    for (auto& c : o.components())
        if (dynamic_cast<Button*>(c.get()) || dynamic_cast<PointerHandler*>(c.get()))
            if (c->isActiveAndEnabled()) return true;
    return false;
}

// Starts with the object itself, so a graphic that is also a control is its own answer; a label
// inside a button leads to the button.
scene::Object* controlAbove(scene::Object* o) {
    for (; o; o = o->parent())
        if (isControl(*o)) return o;
    return nullptr;
}

Rect screenRectOf(const scene::Object& o) {
    // An object's own RectTransform wins. Otherwise the nearest ancestor with a RectTransform or a
    // Canvas decides, and where that has no RectTransform a huge rectangle stands for the whole
    // screen.
    if (auto* rt = o.getComponent<RectTransform>()) return rt->screenRect();
    // A plain object stretches over its parent.
    const scene::Object* p = &o;
    while (p && !p->getComponent<RectTransform>() && !p->getComponent<Canvas>()) p = p->parent();
    if (p && p->getComponent<RectTransform>()) return p->getComponent<RectTransform>()->screenRect();
    return {0, 0, float(1e9), float(1e9)};
}

// Either graphic is enough: an Image that ignores raycasts does not stop a Text on the same object
// from being hit.
bool isRaycastTarget(const scene::Object& o) {
    if (auto* img = o.getComponent<Image>(); img && img->raycastTarget && img->isActiveAndEnabled())
        return true;
    if (auto* txt = o.getComponent<Text>(); txt && txt->raycastTarget && txt->isActiveAndEnabled())
        return true;
    return false;
}

// Visits a parent before its children and siblings in order, each hit replacing the last, so what
// remains in top is the object drawn latest. An inactive object, one awaiting removal or a clip
// that misses the point cuts off its whole subtree. Objects with no canvas at or above them are
// searched but cannot be hit.
void collectHits(scene::Object& o, Vec2 p, bool underCanvas, scene::Object*& top) {
    if (!o.activeSelf() || o.removalPending()) return;
    if (auto* clip = o.getComponent<RectClip>(); clip && clip->enabled() && !clip->screenRect().contains(p)) return;
    bool canvas = underCanvas || o.getComponent<Canvas>() != nullptr;
    if (canvas && isRaycastTarget(o) && screenRectOf(o).contains(p)) top = &o;
    for (auto& c : o.children()) collectHits(*c, p, canvas, top);
}

PointerEvent eventFor(int id, Vec2 p, Vec2 delta, scene::Object* control) {
    return PointerEvent{id, p, delta, control};
}

void sendDown(scene::Object& control, const PointerEvent& e) {
    // The size and index are read afresh each round, since a handler may add components and an
    // iterator would not survive that.
    for (size_t i = 0; i < control.components().size(); ++i) {
        auto* c = control.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* b = dynamic_cast<Button*>(c)) b->press();
        if (auto* h = dynamic_cast<PointerHandler*>(c)) h->pointerDown(e);
    }
}

void sendDrag(scene::Object& control, const PointerEvent& e) {
    for (size_t i = 0; i < control.components().size(); ++i) {
        auto* c = control.components()[i].get();
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c)) h->drag(e);
    }
}

void sendUp(scene::Object& control, const PointerEvent& e, bool over) {
    for (size_t i = 0; i < control.components().size(); ++i) {
        auto* c = control.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) h->pointerUp(e);
        if (auto* b = dynamic_cast<Button*>(c)) b->release(over);
    }
}

// How far a finger may wander on a button and still click it.
constexpr float kScrollSlopDp = 8;

scene::Object* scrollerAbove(scene::Object& control) {
    // Begins at the parent, so a scroller that is itself held looks for one further out.
    for (scene::Object* o = control.parent(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled() && h->scrolls())
                return o;
    return nullptr;
}

// Buttons let go of any drag; handlers of their own pointer only of those they yield.
bool yields(const scene::Object& control, Vec2 travel) {
    for (auto& c : control.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled() && !h->yieldsDrag(travel))
            return false;
    return true;
}

void sendCancel(scene::Object& control, const PointerEvent& e) {
    for (size_t i = 0; i < control.components().size(); ++i) {
        auto* c = control.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) h->pointerCancel(e);
        if (auto* b = dynamic_cast<Button*>(c)) b->release(false);
    }
}

// A finger that presses a button and then travels is scrolling the list the button lies in:
// the button lets go without a click and the list takes the pointer from where it went down.
bool handOverToScroller(Held& held, int id, Vec2 screen) {
    scene::Object* control = held.control.get();
    if (!control) return false;
    // Measured from where the pointer went down, not from the last move, so slow movement adds up
    // to a drag.
    const Vec2 travel = screen - held.start;
    const float slop = kScrollSlopDp * pixelsPerDp();
    // Compares squares to avoid a root. At 3 pixels per dp the slop is 24: a travel of (20, 10)
    // gives 500, under 576, and stays a press; (20, 15) gives 625 and goes on.
    if (travel.x * travel.x + travel.y * travel.y < slop * slop) return false;
    if (!yields(*control, travel)) return false;
    scene::Object* owner = scrollerAbove(*control);
    if (!owner) return false;
    // The old control is let go before the scroller is told of the press, so the two never hold
    // the pointer at once.
    sendCancel(*control, eventFor(id, held.position, {}, control));
    held.control = owner;
    sendDown(*owner, eventFor(id, held.start, {}, owner));
    // Makes the caller's next delta cover the whole travel: down at (100, 100) and now at (100,
    // 130), the list's first drag is (0, 30), with no jump lost to the slop.
    held.position = held.start;
    return true;
}

}  // namespace

scene::Object* EventSystem::controlAt(Vec2 screen) {
    scene::Object* top = nullptr;
    // Canvases with a higher sort order draw, and so hit, on top.
    std::vector<std::pair<int, scene::Object*>> roots;
    for (auto& r : scene::active().roots()) {
        auto* c = r->getComponent<Canvas>();
        roots.push_back({c ? c->sortOrder : 0, r.get()});
    }
    // Stable, so roots of equal order keep their scene order and the later one wins. A root
    // without a canvas sorts as 0.
    std::stable_sort(roots.begin(), roots.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, r] : roots) collectHits(*r, screen, false, top);
    // Only the topmost graphic counts: one with no control above it blocks the controls it covers,
    // and the result is null.
    return top ? controlAbove(top) : nullptr;
}

// False tells the caller that no control took the pointer; nothing is then recorded, and later
// moves and the release of this id are ignored.
bool EventSystem::pointerDown(Vec2 screen, int id) {
    scene::Object* control = controlAt(screen);
    if (!control) return false;
    heldPointers()[id] = Held{control, screen, screen};
    sendDown(*control, eventFor(id, screen, {}, control));
    return true;
}

void EventSystem::pointerMove(Vec2 screen, int id) {
    auto it = heldPointers().find(id);
    if (it == heldPointers().end()) return;
    handOverToScroller(it->second, id, screen);
    // Read after the handover, which may have changed the control; the drag then goes to the
    // scroller.
    scene::Object* control = it->second.control.get();
    Vec2 delta = screen - it->second.position;
    it->second.position = screen;
    if (control) sendDrag(*control, eventFor(id, screen, delta, control));
}

void EventSystem::pointerUp(Vec2 screen, int id) {
    auto it = heldPointers().find(id);
    if (it == heldPointers().end()) return;
    scene::Object* control = it->second.control.get();
    // Erased before the calls below, so a handler sees the pointer as free and may press with the
    // same id again.
    heldPointers().erase(it);
    if (!control) return;
    // Hit-tests again at the release point: a control that has since been covered, or that the
    // pointer has left, does not count as released over.
    bool over = controlAt(screen) == control;
    sendUp(*control, eventFor(id, screen, {}, control), over);
}

static Vec2 pointOn(scene::Object& control, Vec2 fraction) {
    if (auto* rt = control.getComponent<RectTransform>()) return rt->screenPointAt(fraction);
    return {};
}

// Presses the given control without a hit test, so it works even where another graphic covers it.
// It fails when the object is inactive or has no enabled button or handler.
bool EventSystem::press(scene::Object& control, Vec2 fraction, int id) {
    if (!control.activeInHierarchy() || !isControl(control)) return false;
    Vec2 p = pointOn(control, fraction);
    heldPointers()[id] = Held{&control, p, p};
    sendDown(control, eventFor(id, p, {}, &control));
    return true;
}

void EventSystem::moveTo(scene::Object& control, Vec2 fraction, int id) {
    // A held pointer only moves, as a finger does, even when the list above has taken its drag
    // from the control it came down on: pressing that control again would tap it on release.
    if (!heldPointers().count(id)) {
        press(control, fraction, id);
        return;
    }
    pointerMove(pointOn(control, fraction), id);
}

// Ends the hold at the last recorded position; the caller, not a hit test, says whether the
// pointer is over the control.
void EventSystem::release(int id, bool overControl) {
    auto it = heldPointers().find(id);
    if (it == heldPointers().end()) return;
    scene::Object* control = it->second.control.get();
    Vec2 p = it->second.position;
    heldPointers().erase(it);
    if (control) sendUp(*control, eventFor(id, p, {}, control), overControl);
}

bool EventSystem::click(scene::Object& control, int id) {
    if (!press(control, {0, 0}, id)) return false;
    release(id, true);
    return true;
}

// Null means either that this id holds nothing or that its control no longer exists.
scene::Object* EventSystem::held(int id) {
    auto it = heldPointers().find(id);
    return it == heldPointers().end() ? nullptr : it->second.control.get();
}

// Forgets the holds without sending an up or a cancel to their controls.
void EventSystem::reset() { heldPointers().clear(); }

namespace {

struct EventSystemTarget final : input::PointerTarget {
    bool pointerDown(Vec2 screen, int id) override { return EventSystem::pointerDown(screen, id); }
    void pointerMove(Vec2 screen, int id) override { EventSystem::pointerMove(screen, id); }
    void pointerUp(Vec2 screen, int id) override { EventSystem::pointerUp(screen, id); }
    // Finds the control by its path in the current scene; false when there is no scene, no such
    // object, or the press is refused.
    bool pressControl(std::string_view path, int id) override {
        scene::Scene* scene = scene::currentScene();
        scene::Object* control = scene ? scene->find(path) : nullptr;
        return control && EventSystem::press(*control, {0, 0}, id);
    }
    void release(int id, bool overControl) override { EventSystem::release(id, overControl); }
};

}  // namespace

input::PointerTarget& EventSystem::pointerTarget() {
    // Holds no state of its own, so one instance serves all callers; the holds stay in the shared
    // map.
    static EventSystemTarget target;
    return target;
}

void registerUiComponents() {
    auto& r = scene::TypeRegistry::instance();
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<RectClip>("RectClip");
    // Headless runs never draw a sprite, so its recipe is checked when a scene names it.
    scene::setAssetCheck(scene::AssetKind::sprite, [](const std::string& path, const std::string& file) {
        // Passes the message on as a DataError, so callers of the check need not know SpriteError.
        try {
            checkSprite(path, file);
        } catch (const SpriteError& e) {
            throw core::DataError(e.what());
        }
    });
}

}  // namespace platform::ui
