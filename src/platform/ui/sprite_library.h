#pragma once
// Sprites: RGBA images drawn at load from the recipes in content/sprites/<name>.json.
//
//   {
//     "size": [128, 128],        width and height in pixels, 1 to 2048
//     "shapes": [ SHAPE, ... ]   drawn in order, each over what is already there
//   }
//
// Coordinates are pixels from the top-left corner, y down; (0.5, 0.5) is the centre of the
// first pixel and fractions are fine. Angles are degrees, 0 pointing right and 90 down.
// Colours are "#rrggbb" or "#rrggbbaa". Edges are anti-aliased over one pixel.
//
// Every SHAPE has a "type" and paints with any of:
//   "fill"      colour of the inside (for line and arc: of the stroke itself)
//   "outline"   colour of a band centred on the edge, "outline_width" pixels wide (default 2)
//   "erase"     true: instead of painting, clears the inside to transparent (cut-outs)
//   "opacity"   0..1, default 1: multiplies the alpha of the fill and outline
// Types and their geometry:
//   "rect"      "at": [x, y] top-left, "size": [w, h], "radius": corner rounding (default 0),
//               "rotate": degrees about the rectangle's centre, clockwise (default 0)
//   "circle"    "center": [x, y], "radius"
//   "ring"      "center", "radius" (outer edge), "inner" (radius of the hole)
//   "line"      "points": [[x, y], ...] at least two, joined; "width"; "cap": "round"
//               (default) or "butt" (square ends at the first and last point)
//   "arc"       "center", "radius" (of the stroke's middle), "width", "from" and "to": the
//               angles it runs between, clockwise; "cap" as for line
//   "polygon"   "points": at least three corners; self-crossing parts follow the even-odd rule
//   "radial"    a radial gradient over the whole image: "center", "inner" and "radius";
//               "inner_color" up to `inner`, "outer_color" from `radius` on, smooth between.
//               It takes no fill, outline or erase.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/content_cache.h"

namespace platform::ui {

// Thrown for a recipe that cannot be drawn, with one line:
// "<file>: <JSON path, e.g. /shapes/3/radius>: <what was expected>".
class SpriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SpriteImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, straight (not premultiplied) alpha
};

// Draws the sprite of a recipe; `fileName` only names the source in errors.
// Throws SpriteError for bad JSON, an unknown key or type, a missing or out-of-range value.
SpriteImage renderSprite(std::string_view jsonText, const std::string& fileName);

// Reads and draws the recipe file at `path` to prove it usable, naming it `fileName` in errors;
// throws SpriteError as renderSprite does.
void checkSprite(const std::string& path, const std::string& fileName);

// The sprites of one folder, drawn on first use and kept.
class SpriteLibrary {
public:
    explicit SpriteLibrary(std::string spritesFolder);
    // The sprite `name`; nullptr when its recipe is missing or malformed, logged once per name.
    const SpriteImage* get(std::string_view name) { return sprites_.get(name); }

private:
    std::string folder_;
    core::ContentCache<SpriteImage> sprites_;
};

// Called by the UI when it first shows a sprite: the sprite from the current engine's content
// folder (content/sprites), cached. nullptr and one log line when missing or malformed (a
// sprite that scene data names was checked when the scene loaded; this is for the rest).
const SpriteImage* loadSprite(std::string_view name);

}  // namespace platform::ui
