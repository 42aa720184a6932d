#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/nav/nav_test_world.h"

namespace platform::nav {
namespace {

using testing::CityLayout;
using testing::Chaser;
using testing::NavTestWorld;
using testing::StreetRunner;

TEST(NavChase, EveryChasingAgentHoldsACompletePathWithinOneSecond) {
    NavTestWorld world;
    const CityLayout layout;  // the benchmark city: 200 m, 300 buildings, 10 m by 13.3 m lots
    auto s = world.newScene();
    NavTestWorld::addCity(*s, layout);
    scene::Object* runner = s->createObject("runner");
    const float z = 200.0f / 15.0f * 4 - 100;  // the 4th street from the south
    runner->setLocalPosition({-50, 0, z});
    runner->addComponent<StreetRunner>()->loop = {
        {-50, 0, z}, {50, 0, z}, {50, 0, -z}, {-50, 0, -z}};
    std::vector<NavAgent*> chasers;
    std::vector<Vec3> crossings = testing::cityCrossings(layout);
    for (size_t i = 0; chasers.size() < 11; i += 23) {
        NavAgent* agent = NavTestWorld::addAgent(*s, crossings[i], "chaser");
        agent->object().addComponent<Chaser>()->target = runner;
        chasers.push_back(agent);
    }
    world.start(std::move(s));
    ASSERT_TRUE(world.nav().hasMesh()) << world.nav().lastError();

    // Asking for a new path every frame would keep the long searches from ever finishing: the
    // crowd serves about 100 search steps a frame for everyone.
    std::vector<float> lastComplete(chasers.size(), 0.0f);
    float farthest = 0;
    for (int frame = 1; frame <= 60 * 8; ++frame) {
        world.engine().frame(1 / 60.f);
        float now = float(frame) / 60.0f;
        for (size_t i = 0; i < chasers.size(); ++i) {
            ASSERT_TRUE(chasers[i]->isOnNavMesh());
            if (chasers[i]->pathStatus() == PathStatus::complete) lastComplete[i] = now;
            ASSERT_LE(now - lastComplete[i], 1.0f)
                << "chaser " << i << " has had no complete path since " << lastComplete[i] << " s";
            farthest = std::max(farthest, chasers[i]->remainingDistance());
        }
    }
    EXPECT_GT(farthest, 80) << "the chase should include long paths";
}

}  // namespace
}  // namespace platform::nav
