#pragma once
// An enemy fighter: the component on every fighter of a level, on the object that carries the
// hit box (a BoxCollider, tag "Enemy"), a kinematic Rigidbody, a NavAgent, an Animation with the
// clips "Stand_Reload", "Stand_Shot", "Run_Shot", "Laying_Shot", "Run" and "Flinch", the
// muzzle object (`enemyBulletShoot`) and a ragdoll of limb bodies below it.
//
// While it lives its NavAgent owns its position and its Animation the limbs' local poses (the
// limbs are kinematic bodies with their colliders off). From DelayedDetonate's ragdoll switch on,
// the limbs belong to the physics simulation and the agent is off.
//
// Every physics step it takes its shot line from the muzzle and, while not down, runs the
// detection check at its own rate (`checkRate`, 0.8-1.4 s): a sphere query on `detectionLayer`
// that, finding the player, starts a shot (ShootPlayer), sends the agent toward the player or
// stops it for good within `stopDistance`, and for the explosive kind (`stateMake` 3) lights a
// fuse (explodeRat). A bullet on the hit box takes 20 (takeBullet), one through the head zone 60
// (`hs`); DelayedDetonate then decides from `health` whether the fighter goes down.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/player/shot_target.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/time/routine.h"

namespace platform::anim {
class Animation;
}
namespace platform::nav {
class NavAgent;
}
namespace platform::physics {
class Collider;
class Rigidbody;
}  // namespace platform::physics

namespace game {

class enemy : public platform::scene::Component, public ShotTarget {
public:
    using ObjectRef = platform::scene::ObjectRef;
    template <class T> using Ref = platform::scene::ComponentRef<T>;

    ObjectRef player;       // the object tagged "Player", found when created
    ObjectRef myTransform;  // the fighter's own placement: the centre of detection
    int32_t detectionLayer = 0;  // physics layers the detection query considers (a bit set)
    Ref<platform::nav::NavAgent> agent;
    std::vector<Ref<platform::physics::Collider>> hitColliders;  // latest detection result
    float checkRate = 0;  // seconds between detection checks, drawn from [0.8, 1.4] when created
    float nextCheck = 0;  // game time of the next check
    float detectionRadius = 35;  // metres; 150 once the player has hit the fighter
    platform::scene::Prefab bullet;
    platform::scene::Prefab vest;       // health pickup that may drop on death
    platform::scene::Prefab cartridge;  // ammunition pickup that may drop on death
    platform::scene::Prefab explosion;  // spawned by the explosive fighter
    platform::scene::SoundClip shootSound;
    platform::scene::SoundClip reLoadSound;
    std::vector<platform::scene::SoundClip> flySound;    // fly-bys at the player; 5 or more
    std::vector<platform::scene::SoundClip> deathSound;  // death cries; 3 or more
    platform::scene::SoundClip fallSound;
    int32_t stateMake = 1;  // 2 lying shooter, 3 explosive fighter, else standing shooter
    ObjectRef cameraposition;  // the object tagged "MainCamera", found when created
    ObjectRef finishlevelobj;  // the object tagged "level", found when created
    int32_t dead = 0;          // 1 once down and counted
    platform::Ray ray;                  // the line of the fighter's shot, from the muzzle
    platform::physics::RaycastHit hit;  // the latest shot's cast
    int32_t lookAtNow = 0;     // 1 while the muzzle keeps turned to the player
    int32_t stopDistance = 5;  // metres from the player at which the fighter stops
    int32_t health = 40;       // below 20 the fighter is down
    int32_t enemyAMonkey = 0;  // 1 once the death has been processed
    std::vector<Ref<platform::physics::Collider>> bodyParts;       // own and ragdoll colliders
    std::vector<Ref<platform::physics::Rigidbody>> bodyPartsRigid;  // own and ragdoll bodies
    int32_t haveBeenShot = 0;
    int32_t monkeyExplosion = 0;  // 1 once the explosive fighter has gone off
    int32_t shootEverySecond = 0;
    int32_t shotsTaken = 0;  // since the last reload; the magazine holds 25
    ObjectRef enemyBulletShoot;  // the muzzle
    int32_t dLevel = 0;

    // Engine hooks. created: finds the player, camera and level objects, draws checkRate,
    // plays "Stand_Reload" and gathers bodyParts / bodyPartsRigid from itself and its active
    // descendants. physicsStep: the shot line, the detection check, the muzzle's turn.
    void created() override;
    void physicsStep() override;

    // One shot at the player (none for the explosive kind, none with 25 fired): the turn, the
    // clip by speed and kind, the ray cast that starts the player's shotByEnemy on this
    // fighter, the sounds. With 25 fired it reloads: "Stand_Reload", the reload sound 0.5 s
    // later, the count reset after 3 s. Started by each check that finds the player; several
    // may overlap.
    platform::time::Routine ShootPlayer();
    // The detection check; does nothing before `nextCheck` or while the agent is disabled.
    void checkIfPlayerInRange();
    // The explosive fighter's fuse: "Run", then 2 s later (unless it has gone off meanwhile)
    // health 0, DelayedDetonate, the explosion spawned at the fighter.
    platform::time::Routine explodeRat();
    // A bullet on the hit box: 20 off `health`, then DelayedDetonate.
    void takeBullet() override;
    // Called by the hit box and the head zones right after lowering `health`, and by the fuse.
    // Raises detectionRadius to 150; at 20 health or more the fighter flinches (the clip
    // "Flinch" played over its pose, when its Animation lists it); below 20, switches to the
    // ragdoll and, once, starts dieNow and reports the kill to the weapon (fire.countKill: the
    // tally, its alert, the level's completion test).
    void DelayedDetonate();
    // The death: maybe a drop (one in four, never from the explosive kind), a cry, the fall
    // 0.5 s later, removal 5 s after that.
    platform::time::Routine dieNow();

    // "" when the sound lists are empty or long enough and the distances are not negative.
    std::string validate() const override;
    static void describe(platform::scene::TypeBuilder<enemy>& t);

private:
    void switchToRagdoll();
    void countKill();
    void fireOneShot();
    void playShotClip();
    // Casts the shot's ray, starting the player's hurt when it strikes the player; true when it
    // struck anything.
    bool hitPlayerAlongRay();
    void showShot(bool struck) const;
    void play(std::string_view clip) const;
    void flinch() const;
    void playAt(const platform::scene::SoundClip& clip, platform::Vec3 position) const;
};

}  // namespace game
