// The props a city scene sets out for its levels (cover, wrecks, barriers) stand on the
// ground, on the map or on each other, as the map's own entries must: none hangs in the air.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace {

using platform::Vec3;
using platform::scene::Object;
using testing_support::GameHarness;

struct Box {
    const Object* object;
    Vec3 lo, hi;
};

Box boxOf(const Object& o) {
    const Vec3 size = o.lossyScale();
    Vec3 half{};
    for (const Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        const Vec3 a = o.rotation() * axis;
        const float s = dot(axis, size) / 2;
        half += Vec3{std::abs(a.x) * s, std::abs(a.y) * s, std::abs(a.z) * s};
    }
    return {&o, o.position() - half, o.position() + half};
}

// Solid props that keep their place: not triggers, nor bodies the physics moves (a drum, the
// truck) with what rides on them.
void collect(Object& o, std::vector<Object*>& out) {
    if (o.getComponent<platform::physics::Rigidbody>()) return;
    const auto* box = o.getComponent<platform::physics::BoxCollider>();
    if (box && !box->isTrigger) out.push_back(&o);
    for (const auto& c : o.children()) collect(*c, out);
}

class CityProps : public ::testing::TestWithParam<int> {};

TEST_P(CityProps, StandOnTheGroundTheMapOrEachOther) {
    GameHarness game;
    game.load(GetParam());
    Object* props = game.find("Props");
    if (!props) GTEST_SKIP() << "no props in this city";
    std::vector<Object*> pieces;
    for (const auto& group : props->children()) {
        group->setActive(true);
        collect(*group, pieces);
    }
    game.step();
    std::vector<Box> boxes;
    for (Object* o : pieces) boxes.push_back(boxOf(*o));

    for (const Box& b : boxes) {
        // On another prop, or in it (a cabin on its car).
        bool held = std::any_of(boxes.begin(), boxes.end(), [&](const Box& o) {
            return o.object != b.object && b.lo.x < o.hi.x && o.lo.x < b.hi.x && b.lo.z < o.hi.z &&
                   o.lo.z < b.hi.z && b.lo.y <= o.hi.y + 0.05f && b.lo.y >= o.lo.y - 0.05f;
        });
        // On the city under some part of its foot, or sunk into it (sandbags on a slope). A ray
        // from inside the prop sees past the prop itself.
        const float inside = std::min(0.3f, (b.hi.y - b.lo.y) / 2);
        for (float fx : {0.1f, 0.5f, 0.9f})
            for (float fz : {0.1f, 0.5f, 0.9f}) {
                if (held) break;
                const Vec3 at{b.lo.x + (b.hi.x - b.lo.x) * fx, b.lo.y + inside,
                              b.lo.z + (b.hi.z - b.lo.z) * fz};
                platform::physics::RaycastHit hit;
                held = platform::physics::raycast({at, {0, -1, 0}}, inside + 0.08f, hit) &&
                       hit.object != b.object;
            }
        if (held) continue;
        platform::physics::RaycastHit under;
        const bool ground = platform::physics::raycast(
            {{(b.lo.x + b.hi.x) / 2, b.lo.y + inside, (b.lo.z + b.hi.z) / 2}, {0, -1, 0}}, 50,
            under);
        ADD_FAILURE() << b.object->path() << " hangs in the air, its foot at " << b.lo.y << " over "
                      << (ground ? "ground at " + std::to_string(under.point.y)
                                 : std::string("nothing"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, CityProps, ::testing::Values(1, 2, 3, 4));

}  // namespace
