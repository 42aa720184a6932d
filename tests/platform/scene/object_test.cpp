// The scene graph: transforms, activation, lifecycle order, removal.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness/engine_fixture.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/store/log_capture.h"

namespace {

using platform::testing::linesWith;

using platform::Quat;
using platform::Vec3;
using platform::scene::Object;

// Compares axis by axis with EXPECT, so one run shows each axis that is off. The tolerance absorbs
// the rounding that rotations leave, such as a tiny x where 0 is meant.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Shared by the Spy components of a test. The list lives as long as the process, so entries of an
// earlier test stay in it until ObjectTest::SetUp clears them.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

struct Spy : platform::scene::Component {
    void created() override { journal().push_back(object().name() + ".created"); }
    void onEnable() override { journal().push_back(object().name() + ".enable"); }
    void onDisable() override { journal().push_back(object().name() + ".disable"); }
    void start() override { journal().push_back(object().name() + ".start"); }
    void frame() override {
        // Frames repeat, so only a component's first one is written; the expected lists then do
        // not depend on how many steps a test takes.
        if (!framed) journal().push_back(object().name() + ".frame");
        framed = true;
    }
    void removed() override { journal().push_back(object().name() + ".removed"); }
    bool framed = false;
};

class ObjectTest : public testing_support::EngineFixture {
protected:
    void SetUp() override { journal().clear(); }
};

TEST_F(ObjectTest, YawNinetyFacesPlusX) {
    Object* o = scene().createObject("o");
    o->setEulerAngles({0, 90, 0});
    expectNear(o->forward(), {1, 0, 0});
    o->setEulerAngles({0, 0, 0});
    expectNear(o->forward(), {0, 0, 1});
    // The same turn can also be written with half turns about the other two axes and a different
    // yaw. The angle has to come back as it was set.
    o->setEulerAngles({0, 145, 0});
    EXPECT_NEAR(o->eulerAngles().y, 145, 1e-3f);
}

TEST_F(ObjectTest, ChildFollowsParentAndReparentKeepsWorldPlacement) {
    Object* parent = scene().createObject("p");
    Object* child = scene().createObject("c", parent);
    child->setLocalPosition({0, 0, 2});
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    // The parent's yaw of 90 turns the child's local +Z into world +X, so the offset of 2 gives 10
    // + 2 = 12.
    expectNear(child->position(), {12, 0, 0});
    Object* other = scene().createObject("q");
    other->setPosition({-5, 1, 0});
    // The true asks for the world placement to be kept. Seen from the unrotated parent at (-5, 1,
    // 0), (12, 0, 0) is the local position (17, -1, 0). The rotation has to be carried over too,
    // which the forward check shows.
    child->setParent(other, true);
    expectNear(child->position(), {12, 0, 0});
    expectNear(child->forward(), {1, 0, 0});
    EXPECT_EQ(other->child(0), child);
    EXPECT_EQ(parent->childCount(), 0u);
}

// Re-parenting an object under itself or under one of its own descendants would make a cycle:
// it is refused, the hierarchy stays as it was, and one warning names both paths.
struct CycleCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* mover;      // path of the object re-parented
    const char* newParent;  // path of the parent it is offered
};

class ParentCycle : public testing_support::EngineFixture,
                    public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ParentCycle, IsRefusedAndReported) {
    const CycleCase& c = GetParam();
    Object* root = scene().createObject("Root");
    Object* middle = scene().createObject("Middle", root);
    Object* leaf = scene().createObject("Leaf", middle);
    // The cases hold paths because the objects exist only once the test has built them. A path
    // that finds nothing stops the test here, before mover is dereferenced.
    Object* mover = scene().find(c.mover);
    Object* newParent = scene().find(c.newParent);
    ASSERT_TRUE(mover && newParent);
    testing_support::TempFolder logs;
    std::string log;
    {
        // The text is read while the capture is alive and kept in a string outside the block, so
        // the checks run after capturing has ended.
        platform::testing::LogCapture capture(logs);
        mover->setParent(newParent, true);
        log = capture.text();
    }
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(middle->parent(), root);
    EXPECT_EQ(leaf->parent(), middle);
    EXPECT_EQ(root->childCount(), 1u);
    EXPECT_EQ(middle->childCount(), 1u);
    EXPECT_EQ(leaf->childCount(), 0u);
    EXPECT_EQ(linesWith(log, "[warning]"), 1) << log;
    // The offered parent comes first, then the object moved: for UnderItsChild the line holds
    // "Root/Middle/Leaf is Root/Middle".
    EXPECT_EQ(linesWith(log, std::string(c.newParent) + " is " + c.mover), 1) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, ParentCycle,
    ::testing::Values(CycleCase{"UnderItsGrandchild", "Root", "Root/Middle/Leaf"},
                      CycleCase{"UnderItsChild", "Root/Middle", "Root/Middle/Leaf"},
                      CycleCase{"UnderItself", "Root/Middle", "Root/Middle"}),
    [](const auto& info) { return std::string(info.param.name); });

// A misuse found during play is reported once per component and reference, however often it is
// met, each line with the object's path.
struct MissingPart : platform::scene::Component {
    void frame() override {
        warnOnce("target", "is missing; nothing is aimed at");
        warnOnce("label", "is missing; nothing is written");
    }
};

TEST_F(ObjectTest, AMisuseMetEveryFrameIsReportedOncePerComponentAndReference) {
    testing_support::TempFolder logs;
    std::string log;
    {
        platform::testing::LogCapture capture(logs);
        addToNewObject<MissingPart>("Turret");
        scene().createObject("Base")->addComponent<MissingPart>();
        step(5);
        log = capture.text();
    }
    // Five steps, two components and two references make 20 warnOnce calls, which may leave only 4
    // lines.
    EXPECT_EQ(linesWith(log, "[warning]"), 4) << log;
    EXPECT_EQ(linesWith(log, "on Turret: target is missing; nothing is aimed at"), 1) << log;
    EXPECT_EQ(linesWith(log, "on Turret: label is missing"), 1) << log;
    EXPECT_EQ(linesWith(log, "on Base: target is missing"), 1) << log;
    EXPECT_EQ(linesWith(log, "on Base: label is missing"), 1) << log;
}

TEST_F(ObjectTest, TranslateLocalMovesAlongOwnAxes) {
    Object* o = scene().createObject("o");
    o->setEulerAngles({0, 90, 0});
    o->translateLocal({0, 0, 3});
    expectNear(o->position(), {3, 0, 0});
}

TEST_F(ObjectTest, LookAtTurnsForwardToTarget) {
    Object* o = scene().createObject("o");
    o->setPosition({1, 0, 1});
    o->lookAt({1, 0, 5});
    expectNear(o->forward(), {0, 0, 1});
    // The argument is a point, not a direction: from (1, 0, 1) to (-3, 0, 1) is (-4, 0, 0), so
    // forward becomes -X.
    o->lookAt({-3, 0, 1});
    expectNear(o->forward(), {-1, 0, 0});
}

TEST_F(ObjectTest, CreatedOnActivationThenEnableThenStartBeforeFirstFrame) {
    Object* section = scene().createObject("Section");
    section->setActive(false);
    Object* fighter = scene().createObject("Fighter", section);
    // The fighter's own active flag is left alone; it is the inactive parent that holds the calls
    // back.
    fighter->addComponent<Spy>();
    step(2);
    EXPECT_TRUE(journal().empty()) << "an inactive object gets no calls";
    section->setActive(true);
    step(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Fighter.created", "Fighter.enable",
                                                   "Fighter.start", "Fighter.frame"}));
    section->setActive(false);
    // No step lies between, so onDisable has to run within setActive itself.
    EXPECT_EQ(journal().back(), "Fighter.disable");
}

TEST_F(ObjectTest, RemovalIsDeferredAndReferencesGoNull) {
    Object* o = scene().createObject("Gone");
    Object* child = scene().createObject("Child", o);
    child->addComponent<Spy>();
    // Refers to the child although only its parent is removed, so the test also covers removal of
    // a whole subtree.
    platform::scene::ObjectRef ref(child);
    step(1);
    o->remove();
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    // Lookup by tag must come back empty at once, in the same frame in which the reference still
    // holds.
    EXPECT_EQ(scene().findWithTag("Untagged"), nullptr);
    step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal().back(), "Child.removed");
    EXPECT_EQ(scene().find("Gone"), nullptr);
}

TEST_F(ObjectTest, RemovingAnObjectBeforeItStartedForgetsItsStart) {
    // Created but not started, both for a new object and for one inactive at the first pass.
    Object* fresh = scene().createObject("Fresh");
    fresh->addComponent<Spy>();
    Object* parked = scene().createObject("Parked");
    parked->addComponent<Spy>();
    parked->setActive(false);
    fresh->remove();
    step(1);
    parked->remove();
    // Further frames run after the removal, so a start still queued for either object would show
    // up in the journal.
    step(2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Fresh.start"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Parked.start"), 0);
    EXPECT_EQ(scene().find("Parked"), nullptr);
}

TEST_F(ObjectTest, FindWithTagSkipsInactiveObjects) {
    Object* a = scene().createObject("a");
    a->setTag("Enemy");
    a->setActive(false);
    Object* b = scene().createObject("b");
    b->setTag("Enemy");
    // The inactive object was created and tagged first, so getting b shows that it was passed over
    // rather than merely found later.
    EXPECT_EQ(scene().findWithTag("Enemy"), b);
    EXPECT_EQ(scene().find("b"), b);
}

}  // namespace
