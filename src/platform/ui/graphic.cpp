/*
 * Lists the fields of labels and images for the scene's reflection, and checks a label's values,
 * returning an empty string when they pass or else a message naming the first bad field.
 */
#include "platform/ui/graphic.h"

namespace platform::ui {

void Text::describe(scene::TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize, {1, 512})
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget)
        .field("outlineWidth", &Text::outlineWidth, {0, 8})
        .field("outlineColor", &Text::outlineColor);
}

std::string Text::validate() const {
    if (fontSize <= 0 || fontSize > 512) return "fontSize: expected a size from 1 to 512";
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(outlineWidth >= 0 && outlineWidth <= 8)) return "outlineWidth: expected a width from 0 to 8";
    static const char* kAlign[] = {"left",       "center",       "right",       "upper_left",
                                   "upper_center", "upper_right", "lower_left", "lower_center",
                                   "lower_right"};
    // The match is exact, so "Left" or a bare "upper" is refused.
    for (const char* a : kAlign)
        if (alignment == a) return {};
    return "alignment: expected left, center or right, optionally prefixed upper_ or lower_";
}

void Image::describe(scene::TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite).field("color", &Image::color).field("raycastTarget", &Image::raycastTarget);
}

}  // namespace platform::ui
