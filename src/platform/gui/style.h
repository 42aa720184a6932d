#pragma once
// How a GUI box looks: its background texture, stretched over the box.

namespace platform::gui {

class Texture;

struct Style {
    // Not owned: the texture must live while boxes drawn with this style are on screen (until
    // the end of the frame). Null draws nothing.
    const Texture* normalBackground = nullptr;
};

}  // namespace platform::gui
