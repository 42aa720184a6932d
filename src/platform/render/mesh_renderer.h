#pragma once
// Draws one of the built-in meshes (mesh_data.h) with the object's world transform, scale
// included, in a flat material colour. A model is a prefab whose nodes carry MeshRenderers.
//
// Static renderers never move: the renderer merges them into few vertex buffers when it first
// sees them. Their colour may still change (setColor); activating or deactivating them, or
// adding new ones, rebuilds the merged buffers on the next frame.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::render {

struct MeshData;

class MeshRenderer : public scene::Component {
public:
    // "box" | "capsule" | "sphere" | "cylinder" | "plane" | "quad" | "clump" | "hill" | "field"
    std::string mesh = "box";
    Color color = Color::white();
    bool isStatic = false;
    // The surface the shader paints over the colour: "plain" (flat colour) | "plaster" |
    // "stone" | "concrete" | "brick" | "earth" | "asphalt" | "metal" | "wood" | "grass".
    std::string material = "plain";
    // How much ambient light the mesh's lowest vertices lose (0 none .. 1 all), fading to none
    // at its top: contact shadow where a short piece meets the ground.
    float occlusion = 0;
    // False leaves it out of the sun's shadow map: far land, and small pieces that would cost
    // more there than they show.
    bool castsShadow = true;

    // Game code calls this to recolour at run time; takes effect on the next drawn frame.
    void setColor(Color c) { color = c; }
    // The mesh this renderer names, or nullptr for an unknown name (validate reports it).
    const MeshData* meshData() const;
    // Index of `material` in materialNames(), or -1 for an unknown name.
    int materialIndex() const;
    static const std::vector<std::string_view>& materialNames();

    static void describe(scene::TypeBuilder<MeshRenderer>& t);
    std::string validate() const override;
};

}  // namespace platform::render
