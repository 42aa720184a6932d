// Kobanî as each level sets it up: the start stands on ground (some on a rubble heap, a roof or
// the hill), the navigation mesh links it to every fighter's post and pickup, the level's props
// are on and baked into the mesh, and the out-of-bounds return point is open ground.

#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/player/fps_walker_enhanced.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/nav/detail/nav_world.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

using platform::Vec3;
using testing_support::GameHarness;

constexpr int kKobani = 3;

struct Start {
    int level;
    Vec3 head;               // where the level puts the player's head
    int kills;               // fighters the level asks for
    std::vector<int> props;  // the props groups switched on (1 to 3)
    int pickups;             // ammunition boxes, and as many vests
};

void PrintTo(const Start& s, std::ostream* os) { *os << "level " << s.level; }

const Start kStarts[] = {
    {11, {75, 2, 43}, 6, {1}, 1},
    {12, {84, 4, 71}, 6, {1}, 1},
    {13, {-39, 2, 83}, 8, {2}, 1},
    {14, {-22.5f, 7.5f, 69}, 6, {2}, 1},
    {15, {-27, 13, -31}, 11, {3}, 2},
};

platform::physics::RaycastHit groundBelow(Vec3 from) {
    platform::physics::RaycastHit hit;
    EXPECT_TRUE(platform::physics::raycast({from, {0, -1, 0}}, 20, hit)) << "nothing below";
    return hit;
}

// Paths over the baked mesh with a query of its own, large enough for the whole town.
class MeshPaths {
public:
    explicit MeshPaths(platform::nav::NavWorld& world) : world_(world), query_(dtAllocNavMeshQuery()) {
        query_->init(&world.mesh(), 65535);
    }
    ~MeshPaths() { dtFreeNavMeshQuery(query_); }
    MeshPaths(const MeshPaths&) = delete;
    MeshPaths& operator=(const MeshPaths&) = delete;

    // True when a walk over the mesh leads all the way from `a` to `b` (each within a metre
    // across and two up or down of the mesh).
    bool connected(Vec3 a, Vec3 b) const {
        const float extents[3] = {1, 2, 1};
        float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, na[3], nb[3];
        dtPolyRef ra = 0, rb = 0;
        query_->findNearestPoly(pa, extents, &world_.filter(), &ra, na);
        query_->findNearestPoly(pb, extents, &world_.filter(), &rb, nb);
        if (!ra || !rb) return false;
        std::vector<dtPolyRef> path(4096);
        int count = 0;
        const dtStatus status = query_->findPath(ra, rb, na, nb, &world_.filter(), path.data(), &count,
                                                 int(path.size()));
        return dtStatusSucceed(status) && !dtStatusDetail(status, DT_PARTIAL_RESULT) && count > 0 &&
               path[size_t(count - 1)] == rb;
    }

private:
    platform::nav::NavWorld& world_;
    dtNavMeshQuery* query_;
};

class KobaniLevel : public ::testing::TestWithParam<Start> {
protected:
    void SetUp() override {
        game.prefs().setInt("levelCity", kKobani);
        game.prefs().setInt("levelClick", GetParam().level);
        game.load(kKobani);
        game.step();
        nav = platform::nav::NavModule::current();
        ASSERT_TRUE(nav && nav->hasMesh()) << (nav ? nav->lastError() : "no navigation");
    }

    platform::scene::Object& section() {
        return game.at("Enemies/Enemies" + std::to_string(GetParam().level - 10));
    }

    // The mesh's nearest point is looked for among polygons whose bounds come near, so it may
    // lie beside the point asked about: walkable means a point of the mesh right there.
    bool walkableAt(Vec3 p) const {
        Vec3 onMesh;
        if (!nav->nearestPoint(p, onMesh, {0.1f, 0.6f, 0.1f})) return false;
        // The mesh follows the ground to within a few cells of height.
        return std::hypot(onMesh.x - p.x, onMesh.z - p.z) < 0.05f && std::abs(onMesh.y - p.y) < 0.6f;
    }

    GameHarness game;
    platform::nav::NavModule* nav = nullptr;
};

// The raised starts stand on what is under them, and the player is on it 4 s later.
TEST_P(KobaniLevel, StartsOnGroundAndStandsThereFourSecondsLater) {
    const Start& s = GetParam();
    // From the body's centre; the ray starts inside the player's capsule, which it does not see.
    const auto ground = groundBelow(s.head - Vec3{0, 0.8f, 0});
    ASSERT_NE(ground.object, nullptr);
    EXPECT_EQ(ground.body, nullptr) << "static ground, not " << ground.object->path();
    EXPECT_GE(s.head.y - ground.point.y, 1.75f) << ground.object->path();
    EXPECT_LE(s.head.y - ground.point.y, 2.05f) << "the player drops onto " << ground.object->path();

    game.stepSeconds(4);
    auto& body = *game.scene().findWithTag("Player");
    EXPECT_TRUE(body.getComponent<game::FPSWalkerEnhanced>()->IsGrounded);
    EXPECT_NEAR(body.position().x, s.head.x, 0.3f);
    EXPECT_NEAR(body.position().z, s.head.z, 0.3f);
    EXPECT_NEAR(body.position().y, ground.point.y + 1, 0.1f) << "the body's centre a metre up";
}

// A fighter reaches the player from its post, and the player reaches every pickup, on foot:
// down the rubble, the fallen floors or the hill.
TEST_P(KobaniLevel, TheMeshLinksTheStartToEveryFighterAndPickup) {
    const Start& s = GetParam();
    const Vec3 start = groundBelow(s.head - Vec3{0, 0.8f, 0}).point;
    MeshPaths paths(*nav->world());
    std::set<int> kinds;
    int fighters = 0, boxes = 0, vests = 0;
    for (const auto& child : section().children()) {
        const Vec3 post = child->position();
        if (auto* e = child->getComponent<game::enemy>()) {
            ++fighters;
            kinds.insert(e->stateMake);
        }
        boxes += child->compareTag("cartridge");
        vests += child->compareTag("vest");
        EXPECT_TRUE(paths.connected(start, post)) << child->name() << " at (" << post.x << ", " << post.y
                                                  << ", " << post.z << ")";
    }
    EXPECT_GE(fighters, s.kills);
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3})) << "standing, lying and explosive fighters";
    EXPECT_EQ(boxes, s.pickups);
    EXPECT_EQ(vests, s.pickups);
}

// The level's barricades, burnt vehicles and sandbags are on, and the mesh goes round them;
// the other levels' props are off, and the ground where they would stand is walkable.
TEST_P(KobaniLevel, ItsPropsAreOnAndTheMeshIsBakedAroundThem) {
    const Start& s = GetParam();
    for (int group = 1; group <= 3; ++group) {
        auto& props = game.at("Props/Prop" + std::to_string(group));
        const bool on = std::find(s.props.begin(), s.props.end(), group) != s.props.end();
        EXPECT_EQ(props.activeSelf(), on) << props.name();
        for (const auto& prop : props.children()) {
            const Vec3 p = prop->position();
            // Under a tall prop there is no floor; the mesh keeps an agent's radius off it.
            if (prop->localScale().y < 0.9f) continue;
            // Props on a slope sink a little into it at their uphill side.
            const Vec3 foot{p.x, p.y - prop->localScale().y / 2 + 0.3f, p.z};
            EXPECT_EQ(walkableAt(foot), !on)
                << prop->name() << (on ? " is on but the mesh runs under it" : " is off but blocks the mesh");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStart, KobaniLevel, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Out-of-bounds volumes put the player back here: it must be open, walkable ground.
TEST(KobaniMap, TheOutOfBoundsReturnPointIsOpenGround) {
    GameHarness game;
    game.prefs().setInt("levelCity", kKobani);
    game.prefs().setInt("levelClick", 15);
    game.load(kKobani);
    game.step();
    const Vec3 back = game::FPSWalkerEnhanced::kOutOfBoundsReturn;
    auto& body = *game.scene().findWithTag("Player");
    body.setPosition(back);
    game.stepSeconds(2);
    EXPECT_TRUE(body.getComponent<game::FPSWalkerEnhanced>()->IsGrounded);
    EXPECT_NEAR(body.position().x, back.x, 0.05f) << "nothing pushed the body aside";
    EXPECT_NEAR(body.position().z, back.z, 0.05f);
    const auto ground = groundBelow(body.position());
    EXPECT_NEAR(ground.point.y, 0, 0.05f) << "street level, not " << ground.object->path();
    Vec3 onMesh;
    auto* nav = platform::nav::NavModule::current();
    ASSERT_TRUE(nav && nav->hasMesh());
    EXPECT_TRUE(nav->nearestPoint(ground.point, onMesh, {0.3f, 0.3f, 0.3f}));
    // Every edge of the town is guarded by a volume that sends the player back.
    int volumes = 0;
    for (auto* o : game.scene().findAllWithTag("wallno")) volumes += o->activeInHierarchy();
    EXPECT_GE(volumes, 4);
}

}  // namespace
