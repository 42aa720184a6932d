#pragma once
// The human-paced player: it plays a level through the controls a person uses. It answers a
// fighter that comes into sight after a reaction time, turns the view at a hand's pace through
// the look control with the aim wandering around the target, holds the fire button only while
// the aim is close, reloads when the magazine runs low, waits behind cover for the fighters
// that noticed it, fetches ammunition and a vest when low, presses the defuse button when it
// shows, rides the truck, and otherwise walks the level's route with the joystick.
//
// It sits on the player body (tag "Player") beside the look control and finds the camera, the
// weapon and the HUD at start. It plays until the level is won, the player is dead, or it has
// played `runLimit` seconds of game time; then it lets go of every control and reports.

#include <random>
#include <string>
#include <vector>

#include "game/autoplay/autoplay_route.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class enemy;
class fire;
class mission;
class PlayerLook;
class trucktrigger;

// The defaults are an unhurried player on a touch screen, not a practised one.
struct HumanPace {
    float reaction = 0.7f;     // seconds from a fighter coming into sight to the first turn
    float turnRate = 120.0f;   // degrees per second, yaw and pitch each
    float wobble = 1.5f;       // degrees of aim error, drawn anew every quarter second
    float onTarget = 2.5f;     // degrees of error within which the fire button is held
    float sightRange = 40.0f;  // metres beyond which a fighter is noticed only once it fights
};

class Autoplayer : public platform::scene::Component {
public:
    enum class Outcome { playing, won, lost, outOfTime };

    HumanPace pace;
    AutoplayRoute route;
    float runLimit = 180.0f;  // seconds of game time
    unsigned seed = 1;        // draws the aim's wander

    Outcome outcome() const { return outcome_; }
    bool started() const { return started_; }
    // Seconds of game time from the first frame to the outcome (so far, while playing).
    float playedSeconds() const;
    // Every decision and kill, one line each: what a person watching would say.
    const std::string& diary() const { return diary_; }
    // The level's state now, on one line: the player's weapon, health and place, and the
    // place of every living fighter. Printed to the bit, so two runs compare exactly.
    std::string stateLine() const;

    void start() override;
    void frame() override;

    static void describe(platform::scene::TypeBuilder<Autoplayer>& t);

private:
    enum class Activity { deciding, reacting, engaging, waiting, walking, walkingStraight, steppingAside };

    bool findParts();
    Outcome judge() const;
    void finish(Outcome outcome);
    void decide();
    void act(float dt);

    bool worthClosingIn(const enemy& target) const;
    void startWalking(platform::Vec3 goal, Activity walk);
    void startEngaging(enemy& target);
    void engage(float dt);
    void walk(float dt, bool minded);
    void stepAside();
    platform::Vec3 nextGoal();
    platform::Vec3 steeringPoint();

    // Turns the view toward `aim` by at most the turn rate; returns the yaw and pitch errors left.
    platform::Vec2 turnToward(platform::Vec3 aim, float dt, bool aiming);
    void holdFire(bool down);
    void holdStick(platform::Vec2 deflection);
    void releaseControls();
    void click(const char* path);
    void note(const std::string& what);

    bool riding() const;
    bool bombArmed() const;
    platform::Vec3 bombPosition() const;

    platform::scene::ObjectRef camera_, hud_;
    platform::scene::ComponentRef<fire> weapon_;
    platform::scene::ComponentRef<PlayerLook> look_;
    platform::scene::ComponentRef<mission> mission_;
    platform::scene::ComponentRef<trucktrigger> boarding_;
    platform::scene::ComponentRef<enemy> target_, glimpsed_;

    Outcome outcome_ = Outcome::playing;
    Activity activity_ = Activity::deciding;
    double startedAt_ = 0, endedAt_ = 0;  // game time
    bool started_ = false;
    float activityLeft_ = 0;   // seconds the current activity still runs
    float waited_ = 0;         // seconds spent waiting for comers since the last other activity
    float wobbleLeft_ = 0;
    platform::Vec2 wobble_;
    platform::Vec3 goal_;
    float closest_ = 1e9f;     // the nearest the player has been to the goal
    float facingWalked_ = 0;
    float aimedAtTarget_ = 0;  // seconds spent aiming at the current target   // seconds of the current walk spent facing the goal
    int stuck_ = 0;
    std::vector<platform::Vec3> avoided_;  // pickups found out of reach
    std::vector<platform::Vec3> corners_;  // the walkable way to pathGoal_
    platform::Vec3 pathGoal_{1e9f, 1e9f, 1e9f};
    size_t nextCorner_ = 0;
    size_t routeIndex_ = 0;
    bool firing_ = false, stickHeld_ = false, rode_ = false, firedAt_ = false, tracking_ = false;
    int kills_ = 0;
    std::mt19937 rng_;
    std::string diary_;
};

}  // namespace game
