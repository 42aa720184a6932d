#pragma once
// The map of a city scene: put one CityMap on an object and name its map in `layout`
// (content/maps/<layout>.json, format in city_map_data.h). When the object is created it
// builds one child object per group ("Ground", "Blocks", "Roofs", "Walls", "Fences", "Crates",
// "Ramps", "Stairs", "Wallno") holding one object per box: a static BoxCollider, a static
// MeshRenderer and a NavSurface, so the physics merges the city into few shapes and the
// navigation mesh is baked from it when the scene starts. "wallno" volumes get a trigger
// collider only; a stair's slope gets no renderer and its steps only a renderer.
// The map's derived looks (facade detail, markings) are drawn only: a static MeshRenderer
// each, in groups under a root object of their own named after this one ("CityDetail").
//
// Bad map data is a scene load error naming the map file and the JSON path (validate). A map
// that cannot be read when the component is added from code logs an error and builds nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class CityMapData;
struct MapStart;

class CityMap : public platform::scene::Component {
public:
    std::string layout;  // the map's name, e.g. "sere_kani"

    // The map file of a layout, relative to the content folder ("maps/sere_kani.json").
    static std::string mapFile(std::string_view layout);

    // Reads the map (kept for created): "" when fine, else "maps/x.json: blocks[2].size: ...".
    std::string validate() const override;
    void created() override;

    // Boxes built by created (0 before, or when the map could not be read).
    size_t builtPieces() const { return built_; }

    static void describe(platform::scene::TypeBuilder<CityMap>& t);

private:
    // The map from the current engine's content folder; throws CityMapError.
    std::shared_ptr<const CityMapData> read() const;
    // The starts of the levels of the city whose scene holds this map; throws a DataError when
    // the level table cannot be read.
    std::vector<MapStart> startsOnMap() const;

    mutable std::shared_ptr<const CityMapData> data_;
    size_t built_ = 0;
};

}  // namespace game
