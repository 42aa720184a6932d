/*
 * Ties the player's weapon, HUD, stance, menu, kill tally and death together by passing hooks and
 * named operations on to the parts that do the work. Engine hooks drive the parts: setup in
 * created(), aiming in the physics step, fading in frame(), drawing in gui(). Buttons and the
 * repeating fire schedule come in through the operations registered in describe(). The parts share
 * this object's fields, such as healthAmount, levelComplete and aimedHurt_, and call back into it,
 * so a hurt can pass from death_ to the health strip and on to the menu.
 */
#include "game/player/fire.h"

#include "game/base/game_sound.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace game {

using platform::scene::Object;

// --- Hooks ---

void fire::created() {
    // The crosshair's texture has to exist before the first gui() call draws with it.
    crosshair_.create();
    marker_.create();
    playercameraposition = findMainCamera();
    menu_.listenForBackground();
    shotLook_.findMuzzleLight();
}

void fire::start() {
    startRoutine(levelStart());
}

void fire::physicsStep() {
    weapon_.aim();
}

// Ages the effects by the frame's duration, so an arc lasts one second whatever the frame rate.
void fire::frame() {
    shotLook_.settle();
    marker_.settle(platform::time::deltaTime());
    arcs_.settle(platform::time::deltaTime());
}

void fire::gui() {
    crosshair_.draw();
    marker_.draw();
    arcs_.draw();
}

// Reacts to entering, not to staying inside: one entry starts one hurt, worth 10 health.
void fire::triggerEnter(platform::physics::Collider& other) {
    if (!other.object().compareTag("hurt")) return;
    startRoutine(death_.hurt());
}

// --- Operations, handed to the parts ---

void fire::shootButtonDown() {
    // The text must match the operation name registered in describe(). The first call comes almost
    // at once, then one every 0.35 s: a button held for one second calls Shoot at about 0, 0.35
    // and 0.7 s.
    invokeRepeating("Shoot", 0.0001f, 0.35f);
}

// Cancels by the same name the press used; a different text would leave the weapon firing after
// release.
void fire::shootButtonUp() {
    cancelInvoke("Shoot");
    playedHit = false;
}

void fire::Shoot() {
    weapon_.shoot();
}
void fire::reloadCartridges() {
    weapon_.reload();
}
void fire::winAnim() {
    weapon_.victoryGesture();
}

void fire::Ammo() {
    strips_.showAmmo();
}
// hurt() calls this after taking the health off, so the strip shows the new amount.
void fire::playerHit() {
    strips_.showHealth();
}

// Hands back the routine without starting it; the caller starts it on a component of its choice.
platform::time::Routine fire::shotByEnemy() {
    return death_.hurt();
}
// Has to come before the hurt routine runs: hurt() reads aimedHurt_ once, clears it and picks the
// lighter tint when it is set. With arcs switched off, shown() is 0 and the full tint stays.
void fire::shotFrom(platform::Vec3 shooter) {
    arcs_.struckFrom(shooter);
    aimedHurt_ = arcs_.shown() > 0;
}
// hurt() starts this after every flash, so most calls may find nothing to do: die() ends at once
// while health is 1 or more, after a win, or when the death has already been handled.
platform::time::Routine fire::deathFunction() {
    return death_.die();
}

platform::time::Routine fire::levelStart() {
    return tally_.levelStart();
}
platform::time::Routine fire::alerts() {
    return tally_.alerts();
}
void fire::countKill(platform::scene::Component& killer, const Object* level) {
    tally_.countKill(killer, level);
}
std::string fire::killCounterText() const {
    return tally_.counterText();
}

// Serves the pause operation and the end of die(), which calls it 1.5 s after the death to open
// the menu.
void fire::Pause() {
    menu_.open();
}
void fire::ExitMenu() {
    menu_.close();
}
void fire::replay() {
    menu_.replay();
}
void fire::levelMainMenu() {
    menu_.toLevelSelect();
}
bool fire::playing() const {
    return menu_.playing();
}

void fire::crouch() {
    stance_.changeStance();
}
void fire::crouchUP() {
    stance_.flipStance();
}
void fire::ZoomIn() {
    stance_.zoomIn();
}
void fire::ZoomOut() {
    stance_.zoomOut();
}

// --- Shared by the parts ---

void fire::playAtCamera(const platform::scene::SoundClip& clip) {
    // Without a main camera the sound is skipped.
    if (playercameraposition) playGameSound(clip, playercameraposition->position());
}

// Climbs two levels, from this object to the head and then the body, so the player's hierarchy
// must keep that depth. A missing level or collider gives null, and die() then leaves the body's
// height alone.
platform::physics::CapsuleCollider* fire::bodyCapsule() const {
    Object* head = object().parent();
    Object* body = head ? head->parent() : nullptr;
    return body ? body->getComponent<platform::physics::CapsuleCollider>() : nullptr;
}

// --- The way to the weapon ---

Object* fire::findMainCamera() {
    return platform::scene::findWithTag("MainCamera");
}

// Lets other code reach the weapon from the camera object; null when there is no camera or it
// carries no fire.
fire* fire::onCamera(const Object* mainCamera) {
    return mainCamera ? mainCamera->getComponent<fire>() : nullptr;
}

// --- Registration ---

void fire::describe(platform::scene::TypeBuilder<fire>& t) {
    // The names here are what scene data and by-name calls use, so they must stay in step with
    // both; "Shoot", for one, is also spelled out in shootButtonDown() and shootButtonUp(). Health
    // ranges from 0 to 100, so ten hurts of 10 empty a full bar.
    t.field("ammoUI", &fire::ammoUI)
        .field("ammoUItext", &fire::ammoUItext)
        .field("ammoAmount", &fire::ammoAmount, {0, 30})
        .field("healthUI", &fire::healthUI)
        .field("healthUItext", &fire::healthUItext)
        .field("healthAmount", &fire::healthAmount, {0, 100})
        .field("bulletSplat", &fire::bulletSplat)
        .field("ani", &fire::ani)
        .field("shootSound", &fire::shootSound)
        .field("bodyHit", &fire::bodyHit)
        .field("outofammo", &fire::outofammo)
        .field("layerMask", &fire::layerMask)
        .field("playedShootSound", &fire::playedShootSound)
        .field("playedHit", &fire::playedHit)
        .field("thisLevelPlay", &fire::thisLevelPlay)
        .field("playercameraposition", &fire::playercameraposition)
        .field("levelComplete", &fire::levelComplete)
        .field("bulletHole", &fire::bulletHole)
        .field("enemyHit", &fire::enemyHit)
        .field("drawCrosshair", &fire::drawCrosshair)
        .field("crosshairColor", &fire::crosshairColor)
        .field("width", &fire::width, {0, 16384})
        .field("height", &fire::height, {0, 16384})
        .record("spread", &fire::spread)
        .field("shootButton", &fire::shootButton)
        .field("replayButton", &fire::replayButton)
        .field("enemiesKilledText", &fire::enemiesKilledText)
        .field("enemyKilledAmount", &fire::enemyKilledAmount)
        .internal("pausedOrDead", &fire::pausedOrDead)
        .field("hurtFrame", &fire::hurtFrame)
        .field("MainMenu", &fire::MainMenu)
        .field("blackScreen", &fire::blackScreen)
        .internal("deathFunctionCall", &fire::deathFunctionCall)
        .field("isDead", &fire::isDead)
        .field("hurtNow", &fire::hurtNow)
        .field("Orvanel", &fire::Orvanel)
        .internal("crouchState", &fire::crouchState)
        .field("crouchButton", &fire::crouchButton)
        .field("spriteSit", &fire::spriteSit)
        .field("spriteStand", &fire::spriteStand)
        .field("ak47", &fire::ak47)
        .field("zoomButton", &fire::zoomButton)
        .field("cartridges", &fire::cartridges, {0, 1000})
        .field("cartridgeUItext", &fire::cartridgeUItext)
        .field("reLoadSound", &fire::reLoadSound)
        .field("ratskilledText", &fire::ratskilledText)
        .internal("ratsInLevel", &fire::ratsInLevel)
        .field("winned", &fire::winned)
        // Controls and the repeating fire schedule call these by name.
        .operation("shootButtonDown", &fire::shootButtonDown)
        .operation("shootButtonUp", &fire::shootButtonUp)
        .operation("Shoot", &fire::Shoot)
        .operation("reloadCartridges", &fire::reloadCartridges)
        .operation("Pause", &fire::Pause)
        .operation("ExitMenu", &fire::ExitMenu)
        .operation("replay", &fire::replay)
        .operation("levelMainMenu", &fire::levelMainMenu)
        .operation("crouch", &fire::crouch)
        .operation("crouchUP", &fire::crouchUP)
        .operation("ZoomIn", &fire::ZoomIn)
        .operation("ZoomOut", &fire::ZoomOut)
        .operation("winAnim", &fire::winAnim)
        .operation("Ammo", &fire::Ammo)
        .operation("playerHit", &fire::playerHit);
}

}  // namespace game
