/*
 * Turns a list of limb descriptions into jointed physics objects in a scene. humanoid() supplies
 * such a list, and buildRagdoll() walks it once, creating for each limb an object, a collider and
 * a body, plus a joint to the parent when there is one. Parents are looked up among the limbs
 * already built, so they must come earlier in the list. A ragdoll built alive starts out
 * kinematic, and goLimp() later hands it over to the simulation.
 */
#pragma once
// Builds a humanoid ragdoll from a description in code, as a fighter prefab describes one: a
// body and a collider per limb, a joint from each limb to its parent limb. The joints sit at
// the limbs' origins; arms and legs hang down their local -y.

#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace platform::testing {

// One limb as plain data. Fields that don't apply to the chosen shape or joint keep their
// defaults: swing1, swing2 and twist serve cones, low and high serve hinges.
struct LimbDesc {
    std::string name;
    std::string parent;  // "" for the root
    Vec3 offset;         // the joint, in the parent limb's frame
    std::string shape;   // "box", "capsule" or "sphere"
    Vec3 size;           // box
    float radius = 0, height = 0;
    Vec3 center;
    float mass = 1;
    std::string joint;   // "cone" or "hinge"
    Vec3 axis{0, -1, 0};
    float swing1 = 0, swing2 = 0, twist = 0, low = 0, high = 0;
};

// Gives 11 limbs: pelvis, chest and head, then four for each side. With the pelvis as root, that
// makes 10 joints.
inline std::vector<LimbDesc> humanoid() {
    auto cone = [](LimbDesc d, Vec3 axis, float s1, float s2, float t) {
        d.joint = "cone";
        d.axis = axis;
        d.swing1 = s1;
        d.swing2 = s2;
        d.twist = t;
        return d;
    };
    auto hinge = [](LimbDesc d, float low, float high) {
        d.joint = "hinge";
        d.axis = {1, 0, 0};
        d.low = low;
        d.high = high;
        return d;
    };
    // dir says which way the limb extends from its joint: 1 up, -1 down. An upper arm with h =
    // 0.32 and dir = -1 gets its centre at y = -0.16, so its top end is at the joint.
    auto capsule = [](std::string name, std::string parent, Vec3 offset, float r, float h, float dir, float mass) {
        LimbDesc d;
        d.name = std::move(name);
        d.parent = std::move(parent);
        d.offset = offset;
        d.shape = "capsule";
        d.radius = r;
        d.height = h;
        d.center = {0, dir * h / 2, 0};
        d.mass = mass;
        return d;
    };
    LimbDesc pelvis;
    pelvis.name = "pelvis";
    pelvis.shape = "box";
    pelvis.size = {0.28f, 0.2f, 0.2f};
    pelvis.mass = 10;
    LimbDesc head;
    head.name = "head";
    head.parent = "chest";
    head.offset = {0, 0.5f, 0};
    head.shape = "sphere";
    head.radius = 0.11f;
    head.center = {0, 0.14f, 0};
    head.mass = 5;
    // The order is part of the contract: the chest needs the pelvis before it, the head needs the
    // chest. The left upper arm comes next, at index 3.
    std::vector<LimbDesc> limbs = {
        pelvis,
        cone(capsule("chest", "pelvis", {0, 0.1f, 0}, 0.14f, 0.5f, 1, 15), {0, 1, 0}, 25, 25, 15),
        cone(head, {0, 1, 0}, 35, 35, 40),
    };
    // The left side comes first, at negative x; side mirrors the offsets of the shoulders and
    // hips.
    for (float side : {-1.0f, 1.0f}) {
        std::string s = side < 0 ? "L" : "R";
        limbs.push_back(cone(capsule("upperArm" + s, "chest", {side * 0.22f, 0.45f, 0}, 0.05f, 0.32f, -1, 2),
                             {0, -1, 0}, 70, 70, 30));
        // The offset equals the upper arm's length, which puts the elbow at its lower end. Elbows
        // bend from -130 to 0 and knees from 0 to 130, so they fold in opposite directions about
        // the same x axis.
        limbs.push_back(hinge(capsule("lowerArm" + s, "upperArm" + s, {0, -0.32f, 0}, 0.045f, 0.3f, -1, 1.5f),
                              -130, 0));
        limbs.push_back(cone(capsule("upperLeg" + s, "pelvis", {side * 0.1f, -0.1f, 0}, 0.07f, 0.45f, -1, 7),
                             {0, -1, 0}, 60, 20, 15));
        limbs.push_back(hinge(capsule("lowerLeg" + s, "upperLeg" + s, {0, -0.45f, 0}, 0.06f, 0.45f, -1, 4),
                              0, 130));
    }
    return limbs;
}

// limbs, bodies and colliders run in parallel, one entry per description in list order. joints is
// shorter, because a limb without a parent adds none: in the humanoid, joints[i] belongs to
// limbs[i + 1].
struct Ragdoll {
    scene::Object* root = nullptr;
    std::vector<scene::Object*> limbs;
    std::vector<physics::Rigidbody*> bodies;
    std::vector<physics::Collider*> colliders;
    std::vector<physics::Joint*> joints;

    // What game code does when the character dies.
    void goLimp() {
        // Colliders go on first, so that no body turns dynamic while its shape is still off.
        for (auto* c : colliders) c->setEnabled(true);
        for (auto* b : bodies) b->isKinematic = false;
    }
};

// `alive`: limbs are kinematic with their colliders off, following their transforms.
inline Ragdoll buildRagdoll(scene::Scene& scene, Vec3 position, const std::vector<LimbDesc>& limbs, bool alive,
                            const std::string& prefix = "") {
    Ragdoll r;
    // Compares full names, prefix included, so several ragdolls can share a scene under different
    // prefixes. Limb names must be unique within one list, as the first match wins.
    auto find = [&](const std::string& name) -> scene::Object* {
        for (auto* o : r.limbs)
            if (o->name() == prefix + name) return o;
        return nullptr;
    };
    for (const LimbDesc& d : limbs) {
        // Null for the root, and also for a parent name not built yet; such a limb is placed at
        // position and gets no joint.
        scene::Object* parent = d.parent.empty() ? nullptr : find(d.parent);
        scene::Object* o = scene.createObject(prefix + d.name, parent);
        o->setLocalPosition(parent ? d.offset : position);
        // Held as the base type, so that centre and enabling are set in one place for all three
        // shapes.
        physics::Collider* c = nullptr;
        if (d.shape == "box") {
            auto* b = o->addComponent<physics::BoxCollider>();
            b->size = d.size;
            c = b;
        } else if (d.shape == "sphere") {
            auto* s = o->addComponent<physics::SphereCollider>();
            s->radius = d.radius;
            c = s;
        } else {
            // Any shape text other than "box" and "sphere" ends up here.
            auto* k = o->addComponent<physics::CapsuleCollider>();
            k->radius = d.radius;
            k->height = d.height;
            c = k;
        }
        c->center = d.center;
        c->setEnabled(!alive);
        auto* body = o->addComponent<physics::Rigidbody>();
        body->mass = d.mass;
        body->isKinematic = alive;
        // The joint sits on the child and connects to the parent object, whose body was added in
        // an earlier pass of the loop.
        if (parent) {
            auto* j = o->addComponent<physics::Joint>();
            j->jointType = d.joint;
            j->connectedBody = parent;
            j->axis = d.axis;
            j->swing1 = d.swing1;
            j->swing2 = d.swing2;
            j->twist = d.twist;
            j->low = d.low;
            j->high = d.high;
            r.joints.push_back(j);
        }
        r.limbs.push_back(o);
        r.bodies.push_back(body);
        r.colliders.push_back(c);
    }
    // Needs at least one description, and takes the first one as the root.
    r.root = r.limbs.front();
    return r;
}

}  // namespace platform::testing
