#include "game/world/city_map.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "game/base/level_table.h"
#include "game/world/city_map_data.h"
#include "platform/core/data_document.h"
#include "platform/core/services.h"
#include "platform/core/text_file.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"

namespace game {

namespace {

using platform::scene::Object;

// Sets the fields before adding, so the collider and renderer enter the world complete.
void buildPiece(const MapPiece& piece, Object& group) {
    Object* o = group.scene()->createObject(piece.name, &group);
    o->setPosition(piece.position);
    o->setRotation(piece.rotation);
    o->setLocalScale(piece.size);
    if (!piece.tag.empty()) o->setTag(piece.tag);

    if (piece.solid && !piece.detail) {
        auto collider = std::make_unique<platform::physics::BoxCollider>();
        collider->isTrigger = piece.trigger;
        o->addComponent(std::move(collider));
    }
    if (piece.trigger) return;

    if (piece.drawn) {
        auto renderer = std::make_unique<platform::render::MeshRenderer>();
        renderer->color = piece.color;
        renderer->mesh = piece.mesh;
        renderer->material = piece.material;
        renderer->occlusion = piece.occlusion;
        renderer->castsShadow = piece.shadow;
        renderer->isStatic = true;
        o->addComponent(std::move(renderer));
    }
    if (piece.solid && !piece.detail) o->addComponent(std::make_unique<platform::nav::NavSurface>());
}

}  // namespace

std::string CityMap::mapFile(std::string_view layout) {
    return "maps/" + std::string(layout) + ".json";
}

namespace {

// Maps read before, by path, while their file keeps its write time and size: a level that is
// replayed or a city loaded again skips reading and dressing the map.
struct ReadMap {
    platform::core::FileStamp written;
    std::shared_ptr<const CityMapData> data;
};

std::shared_ptr<const CityMapData> readCached(const std::string& path, const std::string& label) {
    static std::mutex guard;
    static std::map<std::string, ReadMap> cache;
    const std::optional<platform::core::FileStamp> written = platform::core::stampOf(path);
    if (written) {
        std::lock_guard<std::mutex> lock(guard);
        if (auto it = cache.find(path); it != cache.end() && it->second.written == *written)
            return it->second.data;
    }
    auto data = std::make_shared<const CityMapData>(CityMapData::readFile(path, label));
    if (written) {
        std::lock_guard<std::mutex> lock(guard);
        cache[path] = {*written, data};
    }
    return data;
}

}  // namespace

std::shared_ptr<const CityMapData> CityMap::read() const {
    const std::string label = mapFile(layout);
    if (layout.empty()) throw CityMapError("layout: expected the name of a map in content/maps");
    const std::string dir = platform::core::contentDir();
    return readCached(dir + "/" + label, label);
}

// The starts of the levels played on this scene's map, when the scene is a city of the table.
std::vector<MapStart> CityMap::startsOnMap() const {
    std::vector<MapStart> starts;
    const platform::scene::Scene* scene = object().scene();
    const std::string dir = platform::core::contentDir();
    // A folder of maps alone (a test's) has no levels to start; the program refuses such a
    // folder before any map is read.
    if (!scene || !platform::core::anythingAt(dir + "/levels.json")) return starts;
    const LevelTable& table = levelTableOf(dir);
    for (const LevelRow& row : table.levels())
        if (row.city == scene->buildIndex()) starts.push_back({row.level, row.position});
    return starts;
}

std::string CityMap::validate() const {
    try {
        data_ = read();
        data_->checkStarts(startsOnMap(), mapFile(layout));
    } catch (const platform::core::DataError& e) {
        data_.reset();
        return e.what();
    } catch (const CityMapError& e) {
        data_.reset();
        return e.what();
    }
    return {};
}

void CityMap::created() {
    if (!data_) {
        try {
            data_ = read();
        } catch (const CityMapError& e) {
            platform::log::error(std::string("CityMap: ") + e.what() + "; nothing built");
            return;
        }
    }
    std::map<std::string, Object*> groups;
    Object* looks = nullptr;
    for (const MapPiece& piece : data_->pieces) {
        Object*& group = groups[piece.group];
        if (!group) {
            // Tag searches walk the scene in order; the thousands of looks stand behind the
            // game's own objects in a root of their own, so those searches stay short.
            if (piece.detail && !looks)
                looks = object().scene()->createObject(object().name() + "Detail", nullptr);
            group = object().scene()->createObject(piece.group, piece.detail ? looks : &object());
        }
        buildPiece(piece, *group);
    }
    built_ = data_->pieces.size();
    // The pieces live on as objects; the read map stays in the cache only.
    data_.reset();
}

void CityMap::describe(platform::scene::TypeBuilder<CityMap>& t) {
    t.field("layout", &CityMap::layout);
}

}  // namespace game
