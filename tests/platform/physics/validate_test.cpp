/*
 * Checks how physics components deal with bad settings. The table builds one component per entry
 * in a fresh scene and compares the text from validate(), where an empty string means the settings
 * are accepted. A separate test covers mesh names, which are looked up through a callback shared
 * by all mesh colliders. The last test skips validate() and runs bad values in a live world, where
 * a healthy ball must still land as usual.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/physics_test_world.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"

namespace platform::physics {
namespace {

using testing::PhysicsTestWorld;

const float kNaN = std::nanf("");
const float kInf = INFINITY;

// `make` builds the component inside the scene it is given and returns a pointer to it, so the
// result must be used while that scene is alive.
struct Check {
    const char* name;
    std::function<scene::Component*(scene::Scene&)> make;
    std::string expected;
};

template <class T> T* on(scene::Scene& s, const char* name = "thing") {
    return s.createObject(name)->addComponent<T>();
}

// Builds a limb under a parent, with the joint on the limb. Each flag leaves out one thing a valid
// joint needs: the limb's body, the parent's body or the link. The link names an object rather
// than a body, so it can point at a parent that has no Rigidbody.
Joint* joint(scene::Scene& s, bool ownBody, bool otherBody, bool linked) {
    scene::Object* parent = s.createObject("parent");
    scene::Object* limb = s.createObject("limb", parent);
    if (otherBody) parent->addComponent<Rigidbody>();
    if (ownBody) limb->addComponent<Rigidbody>();
    Joint* j = limb->addComponent<Joint>();
    if (linked) j->connectedBody = parent;
    return j;
}

// The bad entries start from a setup that a "good" entry shows to be accepted and spoil one aspect
// of it, so the message can only come from that change. Comparing the whole text also pins down
// which field is named.
const Check kChecks[] = {
    {"good box", [](scene::Scene& s) { return on<BoxCollider>(s); }, ""},
    {"negative size", [](scene::Scene& s) { auto* b = on<BoxCollider>(s); b->size = {1, -1, 1}; return b; },
     "size: expected non-negative values"},
    {"NaN size", [](scene::Scene& s) { auto* b = on<BoxCollider>(s); b->size = {kNaN, 1, 1}; return b; },
     "size: expected non-negative values"},
    {"infinite centre", [](scene::Scene& s) { auto* b = on<BoxCollider>(s); b->center = {0, kInf, 0}; return b; },
     "center: expected finite values"},
    {"negative sphere", [](scene::Scene& s) { auto* c = on<SphereCollider>(s); c->radius = -1; return c; },
     "radius: expected a non-negative number"},
    {"NaN capsule radius", [](scene::Scene& s) { auto* c = on<CapsuleCollider>(s); c->radius = kNaN; return c; },
     "radius: expected a non-negative number"},
    {"negative capsule height",
     [](scene::Scene& s) { auto* c = on<CapsuleCollider>(s); c->height = -2; return c; },
     "height: expected a non-negative number"},
    {"good body", [](scene::Scene& s) { return on<Rigidbody>(s); }, ""},
    {"zero mass", [](scene::Scene& s) { auto* r = on<Rigidbody>(s); r->mass = 0; return r; },
     "mass: expected a positive number"},
    {"infinite mass", [](scene::Scene& s) { auto* r = on<Rigidbody>(s); r->mass = kInf; return r; },
     "mass: expected a positive number"},
    {"negative drag", [](scene::Scene& s) { auto* r = on<Rigidbody>(s); r->drag = -1; return r; },
     "drag: expected a non-negative number"},
    {"good joint", [](scene::Scene& s) { return joint(s, true, true, true); }, ""},
    {"joint without connectedBody", [](scene::Scene& s) { return joint(s, true, true, false); },
     "connectedBody: expected another object with a Rigidbody"},
    {"joint to an object without a body", [](scene::Scene& s) { return joint(s, true, false, true); },
     "connectedBody: expected another object with a Rigidbody"},
    {"joint on an object without a body", [](scene::Scene& s) { return joint(s, false, true, true); },
     "expected a Rigidbody on the joint's object"},
    {"unknown joint type",
     [](scene::Scene& s) { auto* j = joint(s, true, true, true); j->jointType = "ball"; return j; },
     "jointType: expected \"cone\" or \"hinge\""},
    {"zero axis",
     [](scene::Scene& s) { auto* j = joint(s, true, true, true); j->axis = {}; return j; },
     "axis: expected a non-zero direction"},
    {"cone too wide",
     [](scene::Scene& s) { auto* j = joint(s, true, true, true); j->swing1 = 200; return j; },
     "swing1: expected degrees from 0 to 180"},
    {"hinge limits crossed",
     [](scene::Scene& s) {
         auto* j = joint(s, true, true, true);
         // The limits are tested on a hinge; 10 for low against -10 for high puts them in the
         // wrong order.
         j->jointType = "hinge";
         j->low = 10;
         j->high = -10;
         return j;
     },
     "low: expected no more than high"},
};

TEST(Validate, NamesTheFieldAndWhatWasExpected) {
    for (const Check& c : kChecks) {
        scene::Scene s("validate", 0);
        EXPECT_EQ(c.make(s)->validate(), c.expected) << c.name;
    }
}

TEST(Validate, AModelTheSourceLacksIsReported) {
    MeshCollider::setModelMeshSource([](const std::string& name, std::vector<Vec3>& v, std::vector<uint32_t>& i) {
        // Returning false tells the collider that there is no such model. For the known name one
        // triangle is enough to pass.
        if (name != "crate") return false;
        v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        i = {0, 1, 2};
        return true;
    });
    scene::Scene s("validate", 0);
    auto* m = on<MeshCollider>(s);
    m->mesh.name = "crate";
    EXPECT_EQ(m->validate(), "");
    m->mesh.name = "barrel";
    EXPECT_EQ(m->validate(), "mesh: no model named \"barrel\"");
    // The source is set on the class, not on this collider, so it would otherwise stay in place
    // for later tests.
    MeshCollider::setModelMeshSource(nullptr);
}

// Values that validate() rejects may still reach a running world from code: they must not
// break it (no crash, no NaN creeping into other bodies).
TEST(Validate, BadValuesAtRunTimeLeaveTheWorldWorking) {
    PhysicsTestWorld w;
    w.ground();
    Rigidbody* heavy = w.ball("bad mass", {0, 2, 0});
    heavy->mass = -5;
    Rigidbody* bad = w.ball("bad radius", {2, 2, 0});
    bad->object().getComponent<SphereCollider>()->radius = kNaN;
    auto* box = w.box("bad box", {4, 2, 0}, {-1, kInf, 1});
    box->object().addComponent<Rigidbody>()->drag = kNaN;
    // The limb has a body and a link, but the parent has no Rigidbody, so there is nothing to
    // connect to and connected() must stay false to the end.
    Joint* j = joint(w.scene(), true, false, true);
    j->object().parent()->setLocalPosition({-4, 2, 0});
    j->object().addComponent<SphereCollider>();
    Rigidbody* good = w.ball("good", {6, 2, 0});
    w.start();
    w.seconds(2);
    // The first bad values were there before start(). These arrive while the world is running, so
    // changes to live bodies and shapes are covered too.
    heavy->mass = kNaN;
    bad->object().getComponent<SphereCollider>()->center = {kNaN, 0, 0};
    w.seconds(1);
    EXPECT_NEAR(good->position().y, 0.5f, 0.02f);
    // The ball with the bad mass must also land and rest on its radius, after a negative mass and
    // then a NaN one.
    EXPECT_NEAR(heavy->position().y, 0.5f, 0.05f);
    EXPECT_FALSE(j->connected());
}

}  // namespace
}  // namespace platform::physics
