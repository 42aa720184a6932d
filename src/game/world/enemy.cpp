/*
 * Runs one fighter from the physics step: a timed scan looks for colliders on the detection layer,
 * and a find starts a shot, steers the agent and, for the explosive kind, lights a fuse. Shots use
 * the ray stored at the start of the step, and its hit record then gives the tracer its end.
 * Bullets and the fuse both lower health and then call DelayedDetonate, which picks between a
 * flinch and the ragdoll with a kill. A set dead ends the scans, and enemyAMonkey keeps the kill
 * from being counted twice.
 */
#include "game/world/enemy.h"

#include <cmath>

#include "game/base/game_sound.h"
#include "game/player/fire.h"
#include "platform/anim/animation.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/effects.h"
#include "platform/random/random.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/spawn.h"
#include "platform/time/clock.h"

namespace game {

namespace {

using platform::Vec3;
using platform::scene::Object;

constexpr int32_t kMagazine = 25;
constexpr int32_t kHitBoxDamage = 20;
// Health of exactly 20 still stands. From 100, four bullets leave 80, 60, 40 and 20 and only
// flinch; the fifth leaves 0 and the fighter falls.
constexpr int32_t kDownBelow = 20;
constexpr float kWoundedDetectionRadius = 150;
constexpr float kStandingSpeedLimit = 0.3f;  // m/s: slower stands, faster runs
constexpr int32_t kLyingShooter = 2;
constexpr int32_t kExplosiveFighter = 3;
constexpr int kFlySounds = 5;
constexpr std::string_view kFlinchClip = "Flinch";
constexpr int kDeathSounds = 3;
// The look of a shot: a flash at the muzzle, a tracer on some rounds.
constexpr float kFlashSeconds = 0.06f;
constexpr int32_t kTracerEvery = 3;
constexpr float kTracerReach = 80;  // metres, when the shot strikes nothing

// Replaces what out held with the components found under root.
template <class T> void gather(Object& root, std::vector<platform::scene::ComponentRef<T>>& out) {
    std::vector<T*> found;
    root.getComponentsInChildren(found, /*includeInactive=*/false);
    out.assign(found.begin(), found.end());
}

}  // namespace

void enemy::created() {
    cameraposition = fire::findMainCamera();
    finishlevelobj = platform::scene::findWithTag("level");
    myTransform = &object();
    // Each fighter draws its own scan interval, which spreads the sphere queries of fighters
    // created together over different steps.
    checkRate = platform::random::range(0.8f, 1.4f);
    player = platform::scene::findWithTag("Player");
    agent = object().getComponent<platform::nav::NavAgent>();
    play("Stand_Reload");
    // Disabled limb colliders count too: the ragdoll switch turns them on.
    gather(object(), bodyParts);
    gather(object(), bodyPartsRigid);
}

void enemy::physicsStep() {
    // Taken before the scan, since a shot reads this stored ray. The muzzle's turn at the end of
    // the step reaches the ray one step later.
    if (enemyBulletShoot) ray = {enemyBulletShoot->position(), enemyBulletShoot->forward()};
    if (dead == 0) checkIfPlayerInRange();
    if (lookAtNow == 1 && enemyBulletShoot && player) enemyBulletShoot->lookAt(player->position());
}

void enemy::checkIfPlayerInRange() {
    const float now = float(platform::time::now());
    // A scan at 10 s with a checkRate of 1.1 allows the next one after 11.1 s. The ragdoll switch
    // disables the agent, so a fallen fighter stops here too.
    if (!(now > nextCheck) || !agent || !agent->enabled()) return;
    nextCheck = now + checkRate;
    Vec3 centre = myTransform ? myTransform->position() : object().position();
    auto found = platform::physics::overlapSphere(centre, detectionRadius, uint32_t(detectionLayer));
    hitColliders.assign(found.begin(), found.end());
    // Measured to the player, while the destination below is the first collider found. Without a
    // player the distance is infinite, so the agent is given destinations and not stopped.
    float distance = player ? platform::distance(centre, player->position()) : INFINITY;
    // Losing the target ends the aiming, but the agent keeps its last destination.
    if (hitColliders.empty() || !hitColliders.front()) {
        lookAtNow = 0;
        return;
    }
    lookAtNow = 1;
    startRoutine(ShootPlayer());
    // A stop is never lifted: a later destination leaves the fighter where it stands.
    if (distance > float(stopDistance)) agent->setDestination(hitColliders.front()->object().position());
    // The two tests exclude each other: with stopDistance 10, a distance of 10.5 walks on and
    // exactly 10 stops.
    if (distance <= float(stopDistance)) agent->stop();
    if (stateMake == kExplosiveFighter) startRoutine(explodeRat());
}

// Fires at most one shot per call, so the scan interval sets the rate of fire. The call that
// raises shotsTaken from 24 to 25 goes straight on to the reload, which takes 3 s in all before
// the count returns to 0. The explosive fighter takes no shot here.
platform::time::Routine enemy::ShootPlayer() {
    if (shotsTaken <= kMagazine - 1 && stateMake != kExplosiveFighter) fireOneShot();
    if (shotsTaken < kMagazine) co_return;
    play("Stand_Reload");
    co_await platform::time::seconds(0.5f);
    playAt(reLoadSound, object().position());
    co_await platform::time::seconds(2.5f);
    shotsTaken = 0;
}

// The order matters: the ray test fills hit before showShot reads it, and the count rises only
// afterwards, so the first round of a magazine is number 0 and draws a tracer.
void enemy::fireOneShot() {
    if (player) object().lookAt(player->position());
    playShotClip();
    showShot(hitPlayerAlongRay());
    shotsTaken += 1;
    playAt(shootSound, object().position());
    // About one shot in four adds a fly-by sound, heard at the camera and not at the shooter. The
    // index is checked against the list, so an empty list stays silent.
    if (platform::random::value() > 0.75f) {
        size_t k = size_t(platform::random::range(0, kFlySounds));
        if (k < flySound.size() && cameraposition) playAt(flySound[k], cameraposition->position());
    }
}

// A missing agent counts as standing. The lying shooter has its one clip at any speed, and the
// explosive fighter keeps the clip it has.
void enemy::playShotClip() {
    float speed = agent ? agent->velocity().length() : 0.0f;
    bool shooterOnFoot = stateMake != kLyingShooter && stateMake != kExplosiveFighter;
    // At exactly the limit the clip playing goes on.
    if (speed < kStandingSpeedLimit && shooterOnFoot) play("Stand_Shot");
    if (speed > kStandingSpeedLimit && shooterOnFoot) play("Run_Shot");
    if (stateMake == kLyingShooter) play("Laying_Shot");
}

// Tells whether the shot struck anything, not whether it struck the player. After false, hit holds
// no point of this shot and must not be used.
bool enemy::hitPlayerAlongRay() {
    if (!platform::physics::raycast(ray, INFINITY, hit)) return false;
    Object* struck = hit.bodyObject();
    if (!struck || !struck->compareTag("Player")) return true;
    if (fire* weapon = fire::onCamera(cameraposition.get())) {
        weapon->shotFrom(ray.origin);
        startRoutine(weapon->shotByEnemy());
    }
    return true;
}

// Seen from where the player stands, so a player sees who is shooting. Reads the shot, changes
// nothing of it.
void enemy::showShot(bool struck) const {
    auto& effects = platform::render::effects();
    Vec3 direction = ray.direction.normalized();
    Vec3 muzzle = ray.origin + direction * 0.08f;
    platform::render::SpriteEffect glow;
    glow.position = muzzle;
    glow.size = 0.45f;
    glow.growth = 4.0f;
    glow.color = {1, 0.7f, 0.3f, 1};
    glow.seconds = kFlashSeconds;
    effects.sprite(glow);
    // The first sprite is a wide orange glow that grows; this second one is a small, nearly white
    // core that keeps its size and is gone after 0.036 s.
    glow.size = 0.18f;
    glow.growth = 0;
    glow.color = {1, 0.95f, 0.8f, 1};
    glow.seconds = kFlashSeconds * 0.6f;
    effects.sprite(glow);
    // Rounds 0, 3, 6 and so on up to 24 draw a tracer, nine in a full magazine.
    if (shotsTaken % kTracerEvery != 0) return;
    platform::render::TracerEffect tracer;
    tracer.from = muzzle;
    tracer.to = struck ? hit.point : muzzle + direction * kTracerReach;
    effects.tracer(tracer);
}

// Each scan that finds a target can start another fuse, so several may be waiting at once; the
// first to finish sets monkeyExplosion and the rest end without a second explosion.
platform::time::Routine enemy::explodeRat() {
    play("Run");
    if (monkeyExplosion == 1) co_return;
    co_await platform::time::seconds(2.0f);
    // An earlier fuse may have gone off meanwhile.
    if (monkeyExplosion == 1) co_return;
    // Zero lies below kDownBelow, so the call that follows takes the ragdoll branch. If bullets
    // felled the fighter during the fuse, its kill is not counted again.
    health = 0;
    DelayedDetonate();
    platform::scene::spawn(explosion, object().position());
    monkeyExplosion = 1;
}

void enemy::takeBullet() {
    health -= kHitBoxDamage;
    DelayedDetonate();
}

// Applies no damage itself: callers lower health first. Any call, even one that only wounds, sets
// the detection radius to 150, whatever it was before.
void enemy::DelayedDetonate() {
    detectionRadius = kWoundedDetectionRadius;
    if (health >= kDownBelow) {
        flinch();
        return;
    }
    switchToRagdoll();
    // A body that is hit again before its removal goes through the ragdoll switch once more but
    // stops here.
    if (enemyAMonkey == 1) return;
    countKill();
}

// The agent and the animation are stopped before the limb bodies are released, so that neither
// goes on moving a body that physics now drives.
void enemy::switchToRagdoll() {
    if (agent) agent->setEnabled(false);
    if (auto* animation = object().getComponent<platform::anim::Animation>()) animation->stop();
    // These children are picked by their place in the child list, so reordering the object's
    // children changes what is hidden.
    for (size_t i : {size_t(2), size_t(3)})
        if (Object* child = object().child(i)) child->setActive(false);
    lookAtNow = 0;
    if (auto* hitBox = object().getComponent<platform::physics::BoxCollider>())
        hitBox->size = {0.1f, 0.1f, 0.1f};
    for (auto& part : bodyParts)
        if (part) part->setEnabled(true);
    for (auto& body : bodyPartsRigid)
        if (body) body->isKinematic = false;
    // The fighter's own body stays where it fell; only the limbs drop.
    if (auto* own = object().getComponent<platform::physics::Rigidbody>()) {
        // Must come after the loop over bodyPartsRigid, which would release this body again if the
        // list holds it.
        own->isKinematic = true;
        own->setVelocity({});
        own->setAngularVelocity({});
    }
}

// The death cry comes before a winning kill's completion sound.
void enemy::countKill() {
    dead = 1;
    startRoutine(dieNow());
    if (fire* weapon = fire::onCamera(cameraposition.get()))
        weapon->countKill(*this, finishlevelobj.get());
    // Set even when no weapon was found on the camera, so the kill is handled once either way.
    enemyAMonkey = 1;
}

platform::time::Routine enemy::dieNow() {
    // One death in four leaves something, split evenly: about 12.5% a cartridge and 12.5% a vest.
    // The explosive fighter leaves nothing.
    if (platform::random::value() > 0.75f && stateMake != kExplosiveFighter) {
        const platform::scene::Prefab& drop = platform::random::value() <= 0.5f ? cartridge : vest;
        platform::scene::spawn(drop, object().position());
    }
    size_t k = size_t(platform::random::range(0, kDeathSounds));
    if (k < deathSound.size()) playAt(deathSound[k], object().position());
    co_await platform::time::seconds(0.5f);
    playAt(fallSound, object().position());
    // With the half second before the fall sound, the body stays for 5.5 s before it is removed.
    co_await platform::time::seconds(5.0f);
    object().remove();
}

// A wound shows over whatever the fighter is doing; it changes no clip and no timing.
void enemy::flinch() const {
    // Goes through the clip list first, so a fighter without a flinch clip, or without an
    // animation, shows nothing.
    auto* animation = object().getComponent<platform::anim::Animation>();
    if (!animation) return;
    for (const auto& clip : animation->clips)
        if (clip.name == kFlinchClip) animation->playOver(kFlinchClip);
}

void enemy::play(std::string_view clip) const {
    if (auto* animation = object().getComponent<platform::anim::Animation>()) animation->play(clip);
}

void enemy::playAt(const platform::scene::SoundClip& clip, Vec3 position) const {
    playGameSound(clip, position);
}

// Reports the first problem found. A sound list may be empty, which means silence, but otherwise
// must cover every index the random pick can give: 0 to 4 for flySound, 0 to 2 for deathSound.
std::string enemy::validate() const {
    if (!flySound.empty() && flySound.size() < size_t(kFlySounds))
        return "flySound: expected at least 5 clips, got " + std::to_string(flySound.size());
    if (!deathSound.empty() && deathSound.size() < size_t(kDeathSounds))
        return "deathSound: expected at least 3 clips, got " + std::to_string(deathSound.size());
    // Written as a negation so that a NaN, which fails every comparison, is reported as well.
    if (!(detectionRadius >= 0)) return "detectionRadius: expected a value of 0 or more";
    if (stopDistance < 0) return "stopDistance: expected a value of 0 or more";
    return {};
}

// References looked up in created() and the running state of the fight are registered as internal.
// Health and detectionRadius are fields although play changes them, so their values are starting
// values.
void enemy::describe(platform::scene::TypeBuilder<enemy>& t) {
    t.internal("player", &enemy::player)
        .internal("myTransform", &enemy::myTransform)
        .field("detectionLayer", &enemy::detectionLayer, {0, 2147483647})
        .internal("agent", &enemy::agent)
        .internal("hitColliders", &enemy::hitColliders)
        .internal("checkRate", &enemy::checkRate)
        .internal("nextCheck", &enemy::nextCheck)
        .field("detectionRadius", &enemy::detectionRadius, {0, 1e4})
        .field("bullet", &enemy::bullet)
        .field("vest", &enemy::vest)
        .field("cartridge", &enemy::cartridge)
        .field("explosion", &enemy::explosion)
        .field("shootSound", &enemy::shootSound)
        .field("reLoadSound", &enemy::reLoadSound)
        .field("flySound", &enemy::flySound)
        .field("deathSound", &enemy::deathSound)
        .field("fallSound", &enemy::fallSound)
        .field("stateMake", &enemy::stateMake)
        .internal("cameraposition", &enemy::cameraposition)
        .internal("finishlevelobj", &enemy::finishlevelobj)
        .internal("dead", &enemy::dead)
        .internal("lookAtNow", &enemy::lookAtNow)
        .field("stopDistance", &enemy::stopDistance, {0, 10000})
        .field("health", &enemy::health, {0, 1000000})
        .internal("enemyAMonkey", &enemy::enemyAMonkey)
        .internal("bodyParts", &enemy::bodyParts)
        .internal("bodyPartsRigid", &enemy::bodyPartsRigid)
        .internal("haveBeenShot", &enemy::haveBeenShot)
        .internal("monkeyExplosion", &enemy::monkeyExplosion)
        .internal("shootEverySecond", &enemy::shootEverySecond)
        .internal("shotsTaken", &enemy::shotsTaken)
        .field("enemyBulletShoot", &enemy::enemyBulletShoot)
        .field("dLevel", &enemy::dLevel)
        .operation("ShootPlayer", &enemy::ShootPlayer)
        .operation("checkIfPlayerInRange", &enemy::checkIfPlayerInRange)
        .operation("explodeRat", &enemy::explodeRat)
        .operation("DelayedDetonate", &enemy::DelayedDetonate)
        .operation("dieNow", &enemy::dieNow);
}

}  // namespace game
