#pragma once
// Text labels and images: the visible UI elements.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::ui {

class Text : public scene::Component {
public:
    std::string text;  // UTF-8
    Color color = Color::white();
    int32_t fontSize = 14;  // canvas units
    // "left", "center" or "right", optionally prefixed "upper_" or "lower_" ("upper_left").
    std::string alignment = "center";
    bool raycastTarget = false;
    // A dark rim drawn beneath the glyphs keeps the text readable on bright or busy
    // backgrounds; 0 draws none. Canvas units, like fontSize.
    float outlineWidth = 0;
    Color outlineColor = {0, 0, 0, 0.85f};

    static void describe(scene::TypeBuilder<Text>& t);
    std::string validate() const override;
};

class Image : public scene::Component {
public:
    scene::Sprite sprite;  // empty: a plain rectangle of `color`
    Color color = Color::white();
    bool raycastTarget = true;

    static void describe(scene::TypeBuilder<Image>& t);
};

}  // namespace platform::ui
