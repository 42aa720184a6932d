#pragma once
// A physics body. The colliders on its object and on descendants without a Rigidbody of their
// own make up its shape; its centre of mass is their volume-weighted centre.
//
// Dynamic bodies are moved by the simulation, which writes their placement back to the object
// after each step. Moving the object directly (setPosition here, or the transform) teleports
// the body before the next query or step, keeping its velocity. Kinematic bodies follow their
// object every step and push dynamic bodies out of the way; forces do not move them.
//
// The fields below may be changed at run time; the world applies them at the next step. A body
// switched from kinematic to dynamic keeps the velocity it was last moved with. Forces asked
// for at any time are applied at the next step (with the mass and kind the body has then).

#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::physics {

namespace detail {
struct BodyState;
class WorldImpl;
}  // namespace detail

enum class ForceMode {
    force,           // newtons, over the next step
    acceleration,    // metres per second squared, over the next step (mass ignored)
    impulse,         // newton seconds, at once
    velocityChange,  // metres per second, at once (mass ignored)
};

class Rigidbody : public scene::Component {
public:
    ~Rigidbody() override;

    // Scene fields.
    float mass = 1;            // kilograms
    float drag = 0;            // per second: each step divides the velocity by (1 + drag * step)
    float angularDrag = 0.05f; // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  // no spin from contacts or torques (all axes)
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;  // world axes

    // Velocity of the centre of mass, metres per second (world).
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Spin, radians per second about world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::force);
    // Torque in newton metres about world axes (modes as for forces).
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::force);
    // Pushes the body away from `centre`. The push falls off linearly with the distance d from
    // `centre` to the body's centre of mass: force * (1 - d / radius), nothing from d = radius
    // on (a radius of 0 or less pushes with the full force at any distance). Its direction is
    // from a point `upwardsModifier` metres below `centre` towards the centre of mass, so a
    // positive modifier lifts what it pushes.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::force);

    // The object's world placement (the body follows it).
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 worldCenterOfMass() const;

    // A resting dynamic body sleeps (costs nothing) until something touches or moves it.
    // Kinematic bodies and bodies not in the world never sleep.
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // "mass: expected a positive number", "drag: ...", "angularDrag: ..."; "" when fine.
    std::string validate() const override;

    void onEnable() override;
    void onDisable() override;
    void removed() override;

    static void describe(scene::TypeBuilder<Rigidbody>& t);

private:
    friend class detail::WorldImpl;
    detail::BodyState* state_ = nullptr;
    // Velocities set while the body is not in a world; given to it when it enters.
    Vec3 velocity_, angularVelocity_;
};

}  // namespace platform::physics
