#pragma once
// UI built in code for tests: a canvas at one screen pixel per unit and buttons that count
// their presses, releases and clicks through real bindings.

#include <string>

#include "platform/math/math.h"
#include "platform/render/screen.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace testing_support {

struct ButtonCounter : platform::scene::Component {
    int presses = 0, releases = 0, clicks = 0;
    void press() { ++presses; }
    void release() { ++releases; }
    void click() { ++clicks; }
    static void describe(platform::scene::TypeBuilder<ButtonCounter>& t) {
        t.operation("press", &ButtonCounter::press)
            .operation("release", &ButtonCounter::release)
            .operation("click", &ButtonCounter::click);
    }
};

// A screen-space canvas whose units are screen pixels.
inline platform::scene::Object* addCanvas(platform::scene::Scene& scene, const std::string& name, int sortOrder = 0) {
    auto* o = scene.createObject(name);
    auto* c = o->addComponent<platform::ui::Canvas>();
    c->referenceResolution = {float(platform::render::Screen::width()), float(platform::render::Screen::height())};
    c->sortOrder = sortOrder;
    return o;
}

// A fixed-size element centred at `centre` (canvas units from the bottom left).
inline platform::scene::Object* addElement(platform::scene::Scene& scene, platform::scene::Object* parent,
                                           const std::string& name, platform::Vec2 centre, platform::Vec2 size) {
    auto* o = scene.createObject(name, parent);
    auto* rt = o->addComponent<platform::ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = size;
    rt->anchoredPosition = centre;
    return o;
}

// A button with an image, counting through its onPress, onRelease and onClick bindings.
inline ButtonCounter* addButton(platform::scene::Scene& scene, platform::scene::Object* parent, const std::string& name,
                                platform::Vec2 centre, platform::Vec2 size = {80, 60}) {
    platform::scene::TypeRegistry::instance().add<ButtonCounter>("test_button_counter");
    auto* o = addElement(scene, parent, name, centre, size);
    o->addComponent<platform::ui::Image>();
    auto* counter = o->addComponent<ButtonCounter>();
    auto* b = o->addComponent<platform::ui::Button>();
    auto bind = [&](const char* op) { return platform::scene::Binding{o, "test_button_counter", op}; };
    b->onPress = {bind("press")};
    b->onRelease = {bind("release")};
    b->onClick = {bind("click")};
    return counter;
}

// The centre of an element in screen pixels.
inline platform::Vec2 screenCentre(const platform::scene::Object& o) {
    return o.getComponent<platform::ui::RectTransform>()->screenRect().center();
}

}  // namespace testing_support
