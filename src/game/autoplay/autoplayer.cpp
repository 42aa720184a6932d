#include "game/autoplay/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/autoplay/fighter_sight.h"
#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "game/player/player_look.h"
#include "game/world/defuse.h"
#include "game/world/enemy.h"
#include "game/world/trucktrigger.h"
#include "platform/nav/nav_module.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"

namespace game {

using platform::Vec2;
using platform::Vec3;
using platform::scene::Object;
namespace ui = platform::ui;
namespace clock = platform::time;

namespace {

constexpr float kEngageFor = 1.0f;       // seconds of aiming before looking round again
constexpr float kWalkFor = 1.0f;         // seconds of walking before deciding again
constexpr float kWaitStep = 5.0f / 60;   // seconds of one look round while waiting
constexpr float kWaitForComers = 2.0f;   // seconds spent waiting for noticed fighters to come round
constexpr float kWobblePeriod = 0.25f;
constexpr float kReached = 1.5f;         // metres from a route point that count as there
constexpr float kCornerReached = 0.8f;   // metres from a corner of the way that count as round it
constexpr float kFacing = 30.0f;         // degrees off the goal within which the player walks
constexpr float kProgress = 0.3f;        // metres nearer the goal that count as getting on
constexpr int kReloadBelow = 10;
constexpr int kGiveUpAfter = 6;         // steps aside before a goal counts as out of reach
constexpr float kCloseInAfter = 3.0f;    // seconds of aiming at one fighter before going closer
constexpr float kCloseInBeyond = 15.0f;  // metres: nearer fighters are fought from where one stands

// One finger for each control a person may hold at once.
constexpr int kStickFinger = 7101, kFireFinger = 7102, kTapFinger = 7103;

}  // namespace

void Autoplayer::start() {
    startedAt_ = clock::now();
    started_ = true;
    rng_.seed(seed);
}

float Autoplayer::playedSeconds() const {
    return float((outcome_ == Outcome::playing ? clock::now() : endedAt_) - startedAt_);
}

bool Autoplayer::findParts() {
    Object* camera = fire::findMainCamera();
    weapon_ = fire::onCamera(camera);
    look_ = object().getComponent<PlayerLook>();
    if (!weapon_ || !look_) return false;
    camera_ = camera;
    auto& scene = *object().scene();
    hud_ = scene.find("HUD");
    if (Object* level = scene.findWithTag("level")) mission_ = level->getComponent<mission>();
    std::vector<trucktrigger*> triggers;
    for (auto& root : scene.roots()) root->getComponentsInChildren(triggers, /*includeInactive=*/true);
    if (!triggers.empty()) boarding_ = triggers.front();
    kills_ = weapon_->enemyKilledAmount;
    return true;
}

Autoplayer::Outcome Autoplayer::judge() const {
    if (weapon_->levelComplete == 1) return Outcome::won;
    if (weapon_->isDead != 0) return Outcome::lost;
    if (clock::now() - startedAt_ > runLimit) return Outcome::outOfTime;
    return Outcome::playing;
}

void Autoplayer::finish(Outcome outcome) {
    releaseControls();
    outcome_ = outcome;
    endedAt_ = clock::now();
    note(outcome == Outcome::won ? "won" : outcome == Outcome::lost ? "dead" : "out of time");
}

void Autoplayer::frame() {
    if (outcome_ != Outcome::playing) return;
    if (!weapon_ && !findParts()) return;
    if (Outcome o = judge(); o != Outcome::playing) return finish(o);
    // A menu or a paused game: a person takes the fingers off the screen.
    if (clock::scale() == 0 || !look_->playing()) {
        releaseControls();
        activity_ = Activity::deciding;
        return;
    }
    if (weapon_->enemyKilledAmount != kills_) kills_ = weapon_->enemyKilledAmount, note("kill");
    Object* defuseButton = hud_ ? hud_->findChild("DefuseButton") : nullptr;
    if (bombArmed() && defuseButton && defuseButton->activeInHierarchy()) {
        click("DefuseButton");
        note("defused");
    }
    if (activity_ == Activity::deciding) decide();
    act(clock::deltaTime());
}

// What a person does next: out of ammunition, fetch a box; a fighter in sight, fight it (or go
// closer to one that will not fall from here); a fighter coming, wait for it behind cover; else
// walk on.
void Autoplayer::decide() {
    Object& body = object();
    auto& scene = *body.scene();
    if (riding() != rode_) note((rode_ = riding()) ? "boarded" : "off the truck");
    Vec3 box;
    if (weapon_->ammoAmount == 0 && weapon_->cartridges == 0 && nearestTagged(scene, body, "cartridge", box, avoided_)) {
        note("out of ammunition");
        return startWalking(box, Activity::walkingStraight);
    }
    if (enemy* target = nearestVisibleFighter(scene, *camera_, body, pace.sightRange)) {
        waited_ = 0;
        if (!worthClosingIn(*target)) return startEngaging(*target);
        // Along the way on rather than straight at it, which could be off a roof or a slope.
        note("close in on " + target->object().name());
        aimedAtTarget_ = 0;
        return startWalking(nextGoal(), Activity::walkingStraight);
    }
    if (riding() || (anyFighterComing(scene) && waited_ < kWaitForComers && !bombArmed())) {
        activity_ = Activity::waiting, activityLeft_ = kWaitStep;
        waited_ += kWaitStep;
        return;
    }
    waited_ = 0;
    const Vec3 goal = nextGoal();
    note("walk to (" + std::to_string(int(goal.x)) + ", " + std::to_string(int(goal.z)) + ")");
    startWalking(goal, Activity::walking);
}

// A fighter far off that a few seconds of shooting did not bring down: a person goes closer
// rather than spend the magazine on it.
bool Autoplayer::worthClosingIn(const enemy& target) const {
    return &target == target_.get() && aimedAtTarget_ > kCloseInAfter &&
           flatDistance(target.object().position(), object().position()) > kCloseInBeyond;
}

// A walk of kWalkFor seconds; a new goal starts the count of progress toward it afresh.
void Autoplayer::startWalking(Vec3 goal, Activity walk) {
    if (flatDistance(goal, goal_) > kReached) closest_ = 1e9f, stuck_ = 0;
    goal_ = goal;
    facingWalked_ = 0;
    activity_ = walk, activityLeft_ = kWalkFor;
}

void Autoplayer::act(float dt) {
    activityLeft_ -= dt;
    switch (activity_) {
    case Activity::deciding: break;
    case Activity::reacting:
        if (activityLeft_ <= 0) activity_ = Activity::engaging, activityLeft_ = kEngageFor;
        return;
    case Activity::engaging: engage(dt); return;
    case Activity::waiting: break;
    case Activity::walking: walk(dt, /*minded=*/true); return;
    case Activity::walkingStraight: walk(dt, /*minded=*/false); return;
    case Activity::steppingAside: break;
    }
    if (activityLeft_ <= 0) {
        holdStick({0, 0});
        activity_ = Activity::deciding;
    }
}

void Autoplayer::startEngaging(enemy& target) {
    // The fighter the aim is already on needs no second reaction.
    const bool same = target_.get() == &target && tracking_;
    if (target_.get() != &target) aimedAtTarget_ = 0;
    target_ = &target;
    firedAt_ = false;
    note("engage " + target.object().name() + " at " +
         std::to_string(int(distance(target.object().position(), object().position()))) + " m");
    if (same) activity_ = Activity::engaging, activityLeft_ = kEngageFor;
    else activity_ = Activity::reacting, activityLeft_ = pace.reaction;
}

// The aim closes on the fighter at the turn rate, wandering a little; the finger stays on the
// fire button while the aim is close.
void Autoplayer::engage(float dt) {
    Vec3 aim;
    const bool inSight = target_ && target_->dead == 0 && aimPoint(*camera_, *target_, aim);
    // Still in sight when the time is up: the aim stays on it.
    tracking_ = inSight;
    if (activityLeft_ <= 0 || !inSight) {
        // Lost from sight before a shot: a person walks on toward it rather than stopping for
        // the same glimpse again.
        if (!firedAt_ && target_ && target_->dead == 0) glimpsed_ = target_.get();
        holdFire(false);
        if (weapon_->ammoAmount < kReloadBelow) click("Reload");
        activity_ = Activity::deciding;
        return;
    }
    if ((wobbleLeft_ -= dt) <= 0) {
        std::uniform_real_distribution<float> d(-pace.wobble, pace.wobble);
        wobble_ = {d(rng_), d(rng_)};
        wobbleLeft_ = kWobblePeriod;
    }
    aimedAtTarget_ += dt;
    Vec2 error = turnToward(aim, dt, /*aiming=*/true);
    holdFire(std::abs(error.x) < pace.onTarget && std::abs(error.y) < pace.onTarget);
    firedAt_ = firedAt_ || firing_;
}

// Aiming wanders around the target and pitches too; walking turns the body only.
Vec2 Autoplayer::turnToward(Vec3 aim, float dt, bool aiming) {
    Object& body = object();
    float yawError = signedAngle(yawOf(aim - body.position()) + (aiming ? wobble_.x : 0) - yawOf(body.forward()));
    float pitchError = aiming ? pitchToward(camera_->position(), aim) + wobble_.y - look_->pitch : 0;
    const float step = pace.turnRate * dt;
    look_->turn({std::clamp(yawError, -step, step), std::clamp(pitchError, -step, step)});
    return {yawError, pitchError};
}

// Walks toward the goal with the stick while facing it. A minded walk stops as soon as a
// fighter comes into sight; one that ran into something steps aside next.
void Autoplayer::walk(float dt, bool minded) {
    Object& body = object();
    enemy* inSight = minded ? nearestVisibleFighter(*body.scene(), *camera_, body, pace.sightRange) : nullptr;
    const bool seen = inSight && inSight != glimpsed_.get();
    if (activityLeft_ <= 0 || seen) {
        glimpsed_.reset(nullptr);
        holdStick({0, 0});
        activity_ = Activity::deciding;
        // Progress is getting nearer the goal than ever before; walking round and back is none.
        const float left = flatDistance(body.position(), goal_);
        if (left < closest_ - kProgress) closest_ = left, stuck_ = 0;
        else if (!seen && facingWalked_ > 0.5f * kWalkFor) stepAside();
        return;
    }
    Vec3 goal = steeringPoint();
    goal.y = body.position().y;
    Vec2 error = turnToward(goal, dt, /*aiming=*/false);
    const bool facing = std::abs(error.x) < kFacing;
    holdStick({0, facing ? 1.0f : 0.0f});
    if (facing) facingWalked_ += dt;
}

// The next corner of the walkable way to the goal, as a person walks round a block rather than
// into it; the goal itself where the ground has no navigation mesh.
Vec3 Autoplayer::steeringPoint() {
    Object& body = object();
    if (!(pathGoal_ == goal_)) {
        pathGoal_ = goal_;
        corners_.clear();
        if (auto* nav = platform::nav::NavModule::current()) nav->findPath(body.position(), goal_, corners_);
        nextCorner_ = 0;
    }
    while (nextCorner_ < corners_.size() && flatDistance(corners_[nextCorner_], body.position()) < kCornerReached)
        ++nextCorner_;
    return nextCorner_ < corners_.size() ? corners_[nextCorner_] : goal_;
}

// Walked into a tree or a crate: a person steps to one side, then the other, a little farther
// each time.
void Autoplayer::stepAside() {
    if (++stuck_ > kGiveUpAfter) {
        // Out of reach from here: the next route point, or another pickup.
        note("give up on (" + std::to_string(int(goal_.x)) + ", " + std::to_string(int(goal_.z)) + ")");
        if (routeIndex_ < route.points.size() && flatDistance(route.points[routeIndex_], goal_) < 0.1f) ++routeIndex_;
        else avoided_.push_back(goal_);
        stuck_ = 0;
        return;
    }
    const float side = (stuck_ / 2) % 2 ? -1.0f : 1.0f;
    note("step aside");
    holdStick({side, 0});
    activity_ = Activity::steppingAside, activityLeft_ = 0.3f + 0.15f * float(stuck_ % 4);
}

// Ammunition when the last magazine runs low, a vest when badly hurt, the bomb while it is
// armed; else the next route point, or the nearest fighter once the route is walked.
Vec3 Autoplayer::nextGoal() {
    Object& body = object();
    auto& scene = *body.scene();
    Vec3 pickup;
    auto near = [&](const char* tag) {
        return nearestTagged(scene, body, tag, pickup, avoided_) && flatDistance(pickup, body.position()) < route.pickupWithin;
    };
    if (weapon_->cartridges == 0 && weapon_->ammoAmount < kReloadBelow && near("cartridge")) return pickup;
    if (weapon_->healthAmount <= route.vestBelow && near("vest")) return pickup;
    if (bombArmed()) return bombPosition();
    // Off the truck at the road's end: the walk goes on from the stop.
    if (boarding_ && boarding_->handedBack() && int(routeIndex_) <= route.boardAt)
        routeIndex_ = size_t(route.boardAt) + 1;
    while (routeIndex_ < route.points.size() && flatDistance(route.points[routeIndex_], body.position()) < kReached)
        ++routeIndex_;
    if (routeIndex_ < route.points.size()) return route.points[routeIndex_];
    return nearestFighterPosition(scene, body);
}

bool Autoplayer::riding() const { return boarding_ && boarding_->rider(); }

bool Autoplayer::bombArmed() const { return mission_ && mission_->bombDefused == 0; }

Vec3 Autoplayer::bombPosition() const {
    std::vector<defuse*> bombs;
    for (auto& root : object().scene()->roots()) root->getComponentsInChildren(bombs, /*includeInactive=*/false);
    return bombs.empty() ? object().position() : bombs.front()->object().position();
}

// --- The fingers ---

void Autoplayer::holdFire(bool down) {
    if (down == firing_) return;
    Object* button = hud_ ? hud_->findChild("Fire") : nullptr;
    if (down && button) firing_ = ui::EventSystem::press(*button, {0, 0}, kFireFinger);
    else if (!down) ui::EventSystem::release(kFireFinger), firing_ = false;
}

// The stick's deflection, x sideways and y forward, each -1..1.
void Autoplayer::holdStick(Vec2 deflection) {
    Object* stick = hud_ ? hud_->findChild("Joystick") : nullptr;
    if (deflection.x == 0 && deflection.y == 0) {
        if (stickHeld_) ui::EventSystem::release(kStickFinger);
        stickHeld_ = false;
        return;
    }
    if (!stick || !stick->activeInHierarchy()) return;
    ui::EventSystem::moveTo(*stick, {deflection.x * 0.5f, deflection.y * 0.5f}, kStickFinger);
    stickHeld_ = true;
}

void Autoplayer::releaseControls() {
    holdFire(false);
    holdStick({0, 0});
}

void Autoplayer::click(const char* path) {
    if (Object* control = hud_ ? hud_->findChild(path) : nullptr) ui::EventSystem::click(*control, kTapFinger);
}

void Autoplayer::note(const std::string& what) {
    Vec3 p = object().position();
    char line[160];
    std::snprintf(line, sizeof line, "t=%.2f %s kills=%d health=%d ammo=%d+%d at (%.1f, %.1f, %.1f)\n",
                  playedSeconds(), what.c_str(), weapon_ ? weapon_->enemyKilledAmount : 0,
                  weapon_ ? weapon_->healthAmount : 0, weapon_ ? weapon_->ammoAmount : 0,
                  weapon_ ? weapon_->cartridges : 0, p.x, p.y, p.z);
    diary_ += line;
}

std::string Autoplayer::stateLine() const {
    auto place = [](Vec3 p) {
        char text[64];
        std::snprintf(text, sizeof text, "(%a, %a, %a)", p.x, p.y, p.z);
        return std::string(text);
    };
    char head[96];
    std::snprintf(head, sizeof head, "health %d ammo %d+%d kills %d at ",
                  weapon_ ? weapon_->healthAmount : 0, weapon_ ? weapon_->ammoAmount : 0,
                  weapon_ ? weapon_->cartridges : 0, weapon_ ? weapon_->enemyKilledAmount : 0);
    std::string line = head;
    line += place(object().position());
    const std::vector<enemy*> fighters = livingFighters(*object().scene());
    line += " fighters ";
    line += std::to_string(fighters.size());
    for (const enemy* e : fighters) line.append(" ").append(place(e->object().position()));
    return line;
}

void Autoplayer::describe(platform::scene::TypeBuilder<Autoplayer>& t) {
    t.field("runLimit", &Autoplayer::runLimit);
}

}  // namespace game
