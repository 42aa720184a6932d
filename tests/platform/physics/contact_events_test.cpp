/*
 * Checks which hooks physics sends when colliders begin, continue and stop touching, to whom, and
 * in which step. Most tests share a fixture where a visitor is teleported into and out of a static
 * trigger zone, while an EventLog on each object records what it hears. Time advances only through
 * the test world's steps, so entries can be matched to step numbers. Further tests end a contact
 * by deactivating, disabling or removing one side, some of them from inside a hook through the
 * log's callback. The last one covers a solid collision between a ball and the ground.
 */
#include <gtest/gtest.h>

#include "platform/physics/event_log.h"
#include "platform/physics/physics_test_world.h"

namespace platform::physics {
namespace {

using testing::EventLog;
using testing::PhysicsTestWorld;
using Entry = EventLog::Entry;

// A static trigger zone at the origin and a kinematic visitor that game code moves by its
// transform, as agents move.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        BoxCollider* zone = w.box("zone", {0, 0, 0}, {2, 2, 2});
        zone->isTrigger = true;
        zoneLog = zone->object().addComponent<EventLog>();
        visitor = w.object("visitor", {-5, 0, 0});
        visitor->addComponent<SphereCollider>()->radius = 0.5f;
        visitor->addComponent<Rigidbody>()->isKinematic = true;
        visitorLog = visitor->addComponent<EventLog>();
        w.start();
        // One step with the two apart: the visitor reaches x = -4.5 at most and the zone starts at
        // -1, so both logs are still empty when a test begins.
        w.steps(1);
    }
    long step() { return w.world().stepCount(); }
    // A frame of zero length gives per-frame work its turn without asking for simulated time,
    // unlike steps(), which runs frames until the step count has grown.
    void flushRemovals() { w.engine().frame(0); }

    PhysicsTestWorld w;
    scene::Object* visitor = nullptr;
    EventLog* zoneLog = nullptr;
    EventLog* visitorLog = nullptr;
};

TEST_F(TriggerTest, EnterStayAndLeaveArriveInOrderOncePerStep) {
    visitor->setPosition({0, 0, 0});
    w.steps(1);
    // The step that ran after the move. With in = 2, the stays fall on 3, 4 and 5 and the leave on
    // 6; the two steps after that must add nothing.
    long in = step();
    w.steps(3);
    visitor->setPosition({5, 0, 0});
    w.steps(3);
    std::vector<Entry> expected = {{"enter", "visitor", in},     {"stay", "visitor", in + 1},
                                   {"stay", "visitor", in + 2},  {"stay", "visitor", in + 3},
                                   {"leave", "visitor", in + 4}};
    EXPECT_EQ(zoneLog->entries, expected);
    // An assertion that stops the test, because the loop below indexes the visitor's log by the
    // expected size.
    ASSERT_EQ(visitorLog->entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(visitorLog->entries[i].kind, expected[i].kind);
        EXPECT_EQ(visitorLog->entries[i].other, "zone");
    }
}

TEST_F(TriggerTest, AChildColliderTellsItsBodysObjectToo) {
    // The sensor has a collider but no Rigidbody, so it counts as part of the visitor's body, and
    // its log hears of its own pair only.
    scene::Object* sensor = w.scene().createObject("sensor", visitor);
    sensor->addComponent<SphereCollider>()->radius = 0.25f;
    auto* sensorLog = sensor->addComponent<EventLog>();
    visitor->setPosition({0, 0, 0});
    w.steps(1);
    EXPECT_EQ(sensorLog->kinds(), std::vector<std::string>{"enter"});
    // The body's object hears of both its colliders; the zone of both visitors' colliders.
    EXPECT_EQ(visitorLog->count("enter"), 2u);
    EXPECT_EQ(zoneLog->entries.size(), 2u);
    EXPECT_EQ(zoneLog->entries[1].other, "sensor");
}

// The visitor's log ends at "stay": an inactive object gets no leave, while the zone gets exactly
// one over three steps. Reactivating the visitor in place counts as a new enter.
TEST_F(TriggerTest, DeactivatingAnObjectInsideSendsOneLeave) {
    visitor->setPosition({0, 0, 0});
    w.steps(2);
    visitor->setActive(false);
    w.steps(3);
    EXPECT_EQ(zoneLog->kinds(), (std::vector<std::string>{"enter", "stay", "leave"}));
    EXPECT_EQ(visitorLog->kinds(), (std::vector<std::string>{"enter", "stay"}));
    visitor->setActive(true);
    w.steps(1);
    EXPECT_EQ(zoneLog->entries.back().kind, "enter");
}

// Only the collider is switched off here, so the zone's object stays active and both sides hear
// the leave.
TEST_F(TriggerTest, DisablingTheTriggerSendsOneLeave) {
    visitor->setPosition({0, 0, 0});
    w.steps(1);
    w.scene().find("zone")->getComponent<BoxCollider>()->setEnabled(false);
    w.steps(3);
    EXPECT_EQ(visitorLog->kinds(), (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(zoneLog->kinds(), (std::vector<std::string>{"enter", "leave"}));
}

struct Removal {
    const char* name;
    bool removeVisitor;  // else the zone
    bool fromHook;       // in the visitor's or zone's own enter hook, else between steps
};

class TriggerRemovalTest : public TriggerTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemovalTest, RemovingAnObjectInsideIsSafeAndSilent) {
    const Removal& r = GetParam();
    scene::Object* doomed = r.removeVisitor ? visitor : w.scene().find("zone");
    EventLog* doomedLog = r.removeVisitor ? visitorLog : zoneLog;
    EventLog* survivorLog = r.removeVisitor ? zoneLog : visitorLog;
    // Removes the object while its own hook is still running, in the middle of event delivery.
    if (r.fromHook) doomedLog->then = [&](const Entry&) { doomed->remove(); };
    visitor->setPosition({0, 0, 0});
    // The first step brings the enter and the second a stay, unless the hook has already asked for
    // the removal.
    w.steps(2);
    if (!r.fromHook) doomed->remove();
    w.steps(2);
    flushRemovals();
    w.steps(2);
    // Unlike deactivation, removal sends the survivor no leave.
    for (auto& e : survivorLog->entries) EXPECT_NE(e.kind, "leave") << r.name;
    // Checked for the hook cases only: when the removal comes between steps, the second step has
    // already logged a stay.
    if (r.fromHook) {
        EXPECT_EQ(survivorLog->count("stay"), 0u) << r.name;
    }
    EXPECT_EQ(w.world().touchingPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerRemovalTest,
                         ::testing::Values(Removal{"visitor between steps", true, false},
                                           Removal{"zone between steps", false, false},
                                           Removal{"visitor in its enter hook", true, true},
                                           Removal{"zone in its enter hook", false, true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the spaces have to go.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST_F(TriggerTest, HooksMayToggleAndSpawnColliders) {
    zoneLog->then = [&](const Entry& e) {
        // The callback runs for every entry, so without this test the zone's leave would spawn a
        // second object.
        if (e.kind != "enter") return;
        w.scene().find("zone")->getComponent<BoxCollider>()->setEnabled(false);
        visitor->getComponent<SphereCollider>()->radius = 2;
        scene::Object* spawned = w.scene().createObject("spawned");
        spawned->setLocalPosition({10, 0, 0});
        spawned->addComponent<BoxCollider>();
        spawned->addComponent<Rigidbody>();
    };
    visitor->setPosition({0, 0, 0});
    w.steps(3);
    // The zone's collider went away in the zone's own hook, before the visitor heard of the
    // pair: the zone hears it end, the visitor hears nothing of it.
    EXPECT_EQ(zoneLog->kinds(), (std::vector<std::string>{"enter", "leave"}));
    EXPECT_TRUE(visitorLog->entries.empty());
}

TEST(CollisionEvents, EnterReportsTheOtherObjectOnceWithContactAndNormal) {
    PhysicsTestWorld w;
    auto* groundLog = w.ground()->object().addComponent<EventLog>();
    Rigidbody* ball = w.ball("ball", {0, 2, 0});
    auto* ballLog = ball->object().addComponent<EventLog>();
    w.start();
    // The ball's underside starts 1.5 m above the ground, so it lands early in the 150 steps and
    // then rests; the resting contact must not be reported again.
    w.seconds(3);
    ASSERT_EQ(ballLog->entries.size(), 1u);
    const Entry& e = ballLog->entries[0];
    EXPECT_EQ(e.kind, "collision");
    EXPECT_EQ(e.other, "ground");
    // The ground has no Rigidbody, hence null here, while the ground's own entry carries the
    // ball's body.
    EXPECT_EQ(e.collision.body, nullptr);
    EXPECT_NEAR(e.collision.point.y, 0.0f, 0.05f);
    // The normal points towards the object that gets the event: up for the ball, down for the
    // ground.
    EXPECT_NEAR(e.collision.normal.y, 1.0f, 1e-3f);
    ASSERT_EQ(groundLog->entries.size(), 1u);
    EXPECT_EQ(groundLog->entries[0].other, "ball");
    EXPECT_EQ(groundLog->entries[0].collision.body, ball);
    EXPECT_NEAR(groundLog->entries[0].collision.normal.y, -1.0f, 1e-3f);
}

}  // namespace
}  // namespace platform::physics
