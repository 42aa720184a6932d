/*
 * Runs the player's weapon, health, kill tally, crosshair and pause menu from one component on the
 * main camera's object. Each physics step aims a ray through the middle of the view; while the
 * trigger is held, a repeating call to Shoot() spends a round and casts that ray into hit, which
 * the effects and the damage then read. Damage taken runs as routines: hurt() leads to
 * deathFunction(), which opens the menu through Pause(). The flags levelComplete and pausedOrDead
 * tie these paths together, so a won level stops both shooting and dying.
 */
#include "game/player/fire.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/base/game_sound.h"
#include "game/base/progress_keys.h"
#include "game/base/scene_names.h"
#include "game/player/hud_elements.h"
#include "game/player/level_goal.h"
#include "game/player/panel_cover.h"
#include "game/player/shot_target.h"
#include "platform/anim/animation.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/input/mouse_capture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/point_light.h"
#include "platform/render/window.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/spawn.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

using platform::Color;
using platform::scene::Object;
using platform::scene::ObjectRef;

// These have to match the clip names in the hands' animation data, since play() and setSpeed()
// find a clip by its name.
constexpr std::string_view kShotClip = "Hands.001|Shot";
constexpr std::string_view kReloadClip = "Hands.001|Reload1";
constexpr std::string_view kVictoryClip = "Hands.001|Peace";

platform::anim::Animation* animationOf(const ObjectRef& o) {
    return o ? o->getComponent<platform::anim::Animation>() : nullptr;
}

LevelGoal* levelGoalOn(const Object* level) {
    return level ? level->getComponent<LevelGoal>() : nullptr;
}

// The look of a shot.
constexpr float kFlashSeconds = 0.05f;
constexpr float kFlashLightIntensity = 2.5f;
constexpr int kTracerEvery = 3;        // rounds; the first round of a burst has one
constexpr float kTracerReach = 150;    // metres, when the shot strikes nothing
constexpr float kKickOfSpread = 0.4f;  // the aim point moves this share of the crosshair gap
constexpr float kKickSettle = 30;      // per second: gone in about a tenth of a second
const Color kBlood{0.45f, 0.02f, 0.02f, 0.9f};
const Color kDust{0.86f, 0.83f, 0.76f, 0.9f};

platform::render::SpriteEffect flash(platform::Vec3 at, float size, float growth, Color color, float seconds) {
    platform::render::SpriteEffect e;
    e.position = at;
    e.size = size;
    e.growth = growth;
    e.color = color;
    e.seconds = seconds;
    return e;
}

Color dustOver(const Object* struck) {
    auto* surface = struck ? struck->getComponent<platform::render::MeshRenderer>() : nullptr;
    if (!surface) return kDust;
    // Paint and plaster powder lighter than the wall they come off.
    Color c = surface->color;
    // An even mix of the surface colour and the dust colour: a black wall's red channel gives 0.43
    // and a white one's 0.93.
    return {0.5f * c.r + 0.5f * kDust.r, 0.5f * c.g + 0.5f * kDust.g, 0.5f * c.b + 0.5f * kDust.b, kDust.a};
}

}  // namespace

// --- Creation, hooks ---

void fire::created() {
    // tex owns the texture and lineStyle holds a plain pointer to it, so tex must not be replaced
    // without setting the style again.
    tex = std::make_unique<platform::gui::Texture>(1, 1);
    SetColor(*tex, crosshairColor);
    lineStyle.normalBackground = tex.get();
    playercameraposition = findMainCamera();
    appEvents_ = platform::core::AppEventSubscription([this](platform::core::AppEvent event) {
        // playing() is false once the player is dead or a menu is open, so going to the background
        // does not open the menu a second time.
        if (event == platform::core::AppEvent::background && isActiveAndEnabled() && playing()) Pause();
    });
    std::vector<platform::render::PointLight*> lights;
    // Inactive lights are searched too, so a muzzle light that is switched off at rest is still
    // found. The first one is taken; with none, muzzlePoint() falls back to a point ahead of the
    // camera.
    if (ani) ani->getComponentsInChildren(lights, /*includeInactive=*/true);
    if (!lights.empty()) muzzleLight_ = lights.front();
}

void fire::start() { startRoutine(levelStart()); }

void fire::physicsStep() { aim(); }

void fire::frame() { settleView(); }

void fire::triggerEnter(platform::physics::Collider& other) {
    if (!other.object().compareTag("hurt")) return;
    // Touching a volume tagged "hurt" costs the same as an enemy's shot, since both run hurt().
    startRoutine(hurt());
}

// --- Weapon ---

void fire::aim() {
    auto* camera = playercameraposition
                       ? playercameraposition->getComponent<platform::render::Camera>()
                       : nullptr;
    // Used when the tagged object is missing or carries no camera. With no camera at all the ray
    // keeps its last value.
    if (!camera) camera = platform::render::Camera::main();
    // Viewport coordinates run from 0 to 1, so this is the middle of the view whatever the screen
    // size.
    if (camera) ray = camera->viewportPointToRay({0.5f, 0.5f});

    if (platform::input::keyDown("O")) winAnim();

    if (!castAimRay()) return;
    Object* struck = hit.bodyObject();
    if (struck && (struck->compareTag("Enemy") || struck->compareTag("HeadShot"))) {
        crosshairColor = Color::red();
        // The four crosshair bars are drawn with this one texture, so repainting it recolours them
        // together.
        SetColor(*tex, crosshairColor);
        enemyHit = true;
    } else {
        crosshairColor = Color::white();
        SetColor(*tex, crosshairColor);
    }
}

// The schedule finds Shoot by its registered name, so the string must match the one in describe().
// The first round comes almost at once and the next ones 0.35 s apart, so a full magazine of 30
// lasts 29 * 0.35, about 10 s.
void fire::shootButtonDown() { invokeRepeating("Shoot", 0.0001f, 0.35f); }

void fire::shootButtonUp() {
    cancelInvoke("Shoot");
    // While playedHit is set, rounds are still spent and shown but do no damage; letting go of the
    // button clears it.
    playedHit = false;
}

void fire::Shoot() {
    if (ammoAmount == 0) playAtCamera(outofammo);
    // A won level fires no more rounds even with ammunition left. In that case there is no empty
    // click, because the sound above depends on the magazine alone.
    if (ammoAmount < 1 || levelComplete != 0) {
        spread.spread -= spread.decreasePerSecond * platform::time::deltaTime();
    } else {
        fireBullet();
    }
    // Both branches change the spread without a limit, so it is brought back into range here.
    spread.clamp();
}

void fire::fireBullet() {
    spread.spread += spread.spreadPerSecond * platform::time::deltaTime();
    if (auto* animation = animationOf(ani)) {
        animation->setSpeed(kShotClip, 10);
        animation->play(kShotClip);
    }
    // The count drops before Ammo() because Ammo() draws whatever ammoAmount holds. The round is
    // spent whether or not it strikes something.
    ammoAmount -= 1;
    Ammo();
    playAtCamera(shootSound);

    // Cast again along the ray of the latest aim(), so that hit tells what stands there at the
    // moment of the shot.
    bool struck = castAimRay();
    // Shown before resolveHit(), because the impact reads the struck object's tag and colour and
    // resolveHit() may pass that object a bullet.
    showShot(struck);
    if (!struck) return;
    if (playedHit) return;
    resolveHit();
}

// --- The look of a shot ---

platform::Vec3 fire::muzzlePoint() const {
    if (auto* light = muzzleLight_.get()) return light->object().position();
    // Without a muzzle light the flash and the tracer start 0.6 units in front of the camera.
    return object().position() + object().forward() * 0.6f;
}

void fire::showShot(bool struck) {
    auto& effects = platform::render::effects();
    platform::Vec3 muzzle = muzzlePoint();
    // Two sprites make the flash: a wide orange one that grows for 0.05 s and a small, nearly
    // white core that is gone after 0.03 s.
    effects.sprite(flash(muzzle, 0.22f, 2.0f, {1, 0.75f, 0.35f, 1}, kFlashSeconds));
    effects.sprite(flash(muzzle, 0.09f, 0, {1, 0.95f, 0.8f, 1}, kFlashSeconds * 0.6f));
    if (auto* light = muzzleLight_.get()) effects.flashLight(*light, kFlashLightIntensity, kFlashSeconds);
    // The remainder is taken before the count goes up, so counts 0, 3 and 6 draw a tracer.
    if (roundsShown_++ % kTracerEvery == 0) {
        // The direction is normalised first, so that a miss ends exactly kTracerReach away.
        platform::Vec3 end = struck ? hit.point : ray.origin + ray.direction.normalized() * kTracerReach;
        platform::render::TracerEffect tracer;
        tracer.from = muzzle;
        tracer.to = end;
        effects.tracer(tracer);
    }
    // The same condition under which fireBullet() goes on to resolveHit(), so a strike without
    // effect leaves no blood or dust.
    if (struck && !playedHit) showImpact();
    kickView();
}

void fire::showImpact() {
    Object* struck = hit.object;
    if (!struck) return;
    platform::render::PuffEffect puff;
    puff.position = hit.point;
    puff.normal = hit.normal;
    auto& effects = platform::render::effects();
    // Fighters give a blood puff and nothing more; other surfaces give dust in their own tint and
    // a spark.
    if (struck->compareTag("Enemy") || struck->compareTag("HeadShot")) {
        puff.color = kBlood;
        puff.particles = 10;
        puff.size = 0.2f;
        puff.speed = 1.1f;
        puff.rise = 0.1f;
        puff.seconds = 0.5f;
        effects.puff(puff);
        return;
    }
    puff.color = dustOver(struck);
    puff.particles = 7;
    puff.size = 0.16f;
    puff.speed = 0.8f;
    puff.seconds = 0.9f;
    effects.puff(puff);
    // The spark of the strike, seen from afar.
    effects.sprite(flash(hit.point + hit.normal * 0.05f, 0.14f, 1.0f, {1, 0.9f, 0.7f, 1}, 0.04f));
}

// The view kicks up so that the aim point moves a share of the crosshair's gap: the kick grows
// with the spread as a burst goes on.
void fire::kickView() {
    auto* camera = object().getComponent<platform::render::Camera>();
    // At least 1, because the height is divided by below.
    float screenHeight = float(std::max(1, platform::gui::screenHeight()));
    if (!camera) return;
    float tanHalf = std::tan(camera->fieldOfView * platform::kDegToRad * 0.5f);
    // Turns a distance in pixels into the tangent of an angle. A spread of 50 on a screen 1000
    // high with a 60 degree field of view gives 0.4 * 50 / 500 * 0.577 = 0.023, a kick of about
    // 1.3 degrees.
    float offset = kKickOfSpread * spread.spread / (screenHeight * 0.5f) * tanHalf;
    // The larger kick wins: rounds fired in quick succession do not add up, and a small one does
    // not cut short a larger one still settling.
    kick_ = std::max(kick_, std::atan(offset) / platform::kDegToRad);
    camera->viewTurn = platform::Quat::axisAngle(platform::Vec3::right(), -kick_);
}

void fire::settleView() {
    if (kick_ <= 0) return;
    // Exponential decay gives the same curve at different frame rates: after 0.1 s, exp(-3) leaves
    // about 5 percent of the kick.
    kick_ *= std::exp(-kKickSettle * platform::time::deltaTime());
    // Decay alone would not reach zero. Cutting it off writes one last unturned view, after which
    // the early return above spares the work.
    if (kick_ < 0.01f) kick_ = 0;
    if (auto* camera = object().getComponent<platform::render::Camera>())
        camera->viewTurn = platform::Quat::axisAngle(platform::Vec3::right(), -kick_);
}

bool fire::castAimRay() {
    // Cleared first, so that a miss does not leave the object of an earlier cast to be read as
    // struck.
    hit = {};
    return platform::physics::raycast(ray, std::numeric_limits<float>::infinity(), hit,
                                      uint32_t(layerMask));
}

void fire::resolveHit() {
    Object* struck = hit.object;
    if (!struck) return;
    const platform::Quat splatTurn = platform::Quat::euler(0, 90, 0);
    if (struck->compareTag("Enemy") || struck->compareTag("HeadShot")) {
        if (bulletSplat) platform::scene::spawn(bulletSplat, hit.point, splatTurn);
        // The damage is left to the struck object's own ShotTarget; a tagged object without one
        // gets the splat alone.
        if (auto* target = struck->getComponent<ShotTarget>()) target->takeBullet();
    } else if (struck->compareTag("prac")) {
        size_t index = size_t(platform::random::range(0, 2));
        // The random index is checked against the list, so a short list or an empty entry means no
        // hole for that round. The hole is turned from forward to the surface normal, so it faces
        // out of the wall.
        if (index < bulletHole.size() && bulletHole[index])
            platform::scene::spawn(bulletHole[index], hit.point,
                                   platform::Quat::fromTo(platform::Vec3::forward(), hit.normal));
    }
}

void fire::playAtCamera(const platform::scene::SoundClip& clip) {
    if (playercameraposition) playGameSound(clip, playercameraposition->position());
}

// --- Ammunition ---

void fire::Ammo() {
    // A full magazine is the one case that brings icons back; below 30 this function hides icons
    // and shows none again.
    if (ammoAmount == 30) hud::showAllIcons(ammoUI);
    hud::setLabel(ammoUItext, std::to_string(ammoAmount));
    hud::setLabel(cartridgeUItext, std::to_string(cartridges));
    hud::hideIconsFromTop(ammoUI, ammoAmount, hud::kAmmoHideBelow);
}

void fire::reloadCartridges() {
    // Refused without a spare or with a full magazine, so no spare is wasted. Otherwise the rounds
    // left are lost: 12 rounds and 2 spares become 30 rounds and 1 spare.
    if (cartridges <= 0 || ammoAmount == 30) return;
    if (auto* animation = animationOf(ani)) animation->play(kReloadClip);
    playAtCamera(reLoadSound);
    ammoAmount = 30;
    cartridges -= 1;
    hud::showAllIcons(ammoUI);
    hud::setLabel(ammoUItext, std::to_string(ammoAmount));
    hud::setLabel(cartridgeUItext, std::to_string(cartridges));
}

// --- Health and death ---

void fire::playerHit() {
    // Full health brings the icons back, as 30 rounds do in Ammo(), so a vest can use this
    // function to refill the display.
    if (healthAmount == 100) hud::showAllIcons(healthUI);
    hud::setLabel(healthUItext, std::to_string(healthAmount));
    hud::hideIconsFromTop(healthUI, healthAmount, hud::kHealthHideBelow);
}

// An enemy's shot takes the same course as a "hurt" trigger, with the same cost and the same guard
// after a win.
platform::time::Routine fire::shotByEnemy() { return hurt(); }

platform::time::Routine fire::hurt() {
    // A shot landing between the win and the success panel must not open the death menu.
    if (levelComplete != 0) co_return;
    if (healthAmount > 0) {
        // Ten hits bring 100 down to 0. The floor below matters when the health is not a multiple
        // of ten: 5 would otherwise become -5.
        healthAmount -= 10;
        playAtCamera(bodyHit);
        if (healthAmount < 0) healthAmount = 0;
    }
    playerHit();
    hud::setActive(hurtFrame, true);
    co_await platform::time::seconds(0.2f);
    hud::setActive(hurtFrame, false);
    // Started after each hit that gets this far; it ends at once while any health is left.
    startRoutine(deathFunction());
}

platform::time::Routine fire::deathFunction() {
    // Hits less than 0.2 s apart can each start this routine with the health at 0. The first sets
    // deathFunctionCall, and the later ones leave here.
    if (healthAmount >= 1 || deathFunctionCall != 0) co_return;
    // Killed in the hurt flash after the winning kill: the recorded win stands.
    if (levelComplete != 0) co_return;
    // The capsule shrinks to 0.6 high, against 2 when standing, so the body sinks to the ground.
    if (auto* capsule = bodyCapsule()) capsule->height = 0.6f;
    hud::setActive(hurtFrame, true);
    adNumber += 1;
    pausedOrDead = 1;
    deathFunctionCall = 1;
    isDead = 1;
    // The lambda captures nothing, so adNumber is shared by all instances and keeps counting when
    // a level is reloaded. The first death makes it 1, which is not enough; the second makes it 2,
    // and the reset below starts the count again.
    auto sisterAppDue = [] {
        return adNumber > 1 && platform::store::getInt(ProgressKeys::internetOn) == 1;
    };
    if (sisterAppDue()) hud::setActive(hurtNow, true);
    co_await platform::time::seconds(1.5f);
    // Asked again after the wait, because the stored internet flag can change during those 1.5 s.
    if (sisterAppDue()) {
        hud::setActive(Orvanel, true);
        platform::store::setInt(ProgressKeys::showAd, 2);
        adNumber = 0;
    }
    // pausedOrDead is already 1 here, so the menu offers "replay" and not "continue".
    Pause();
}

platform::physics::CapsuleCollider* fire::bodyCapsule() const {
    // The weapon's object hangs under the head and the head under the body, so the capsule is two
    // levels up. A missing level gives null, which the callers check.
    Object* head = object().parent();
    Object* body = head ? head->parent() : nullptr;
    return body ? body->getComponent<platform::physics::CapsuleCollider>() : nullptr;
}

// --- The level's tally ---

std::string fire::killCounterText() const {
    return std::to_string(enemyKilledAmount) + " /" + std::to_string(ratsInLevel) +
           " terrorists killed";
}

platform::time::Routine fire::levelStart() {
    platform::store::setInt(ProgressKeys::volume, 1);
    // Pause() stops the clock and levelMainMenu() leaves without starting it again, so a level
    // sets the scale back to 1 itself.
    platform::time::setScale(1);
    platform::input::setMouseCaptured(true);
    co_await platform::time::seconds(3);
    int levelNumber = platform::store::getInt(ProgressKeys::levelClick);
    // A level already finished gets no counter at the start; countKill() fills in the total at the
    // first kill.
    if (platform::store::getInt(ProgressKeys::levelFinished(levelNumber)) == 1 ||
        thisLevelPlay == 1)
        co_return;
    LevelGoal* goal = levelGoalOn(platform::scene::findWithTag("level"));
    if (!goal) co_return;
    ratsInLevel = goal->enemiesToKill();
    hud::setLabel(ratskilledText, killCounterText());
}

void fire::countKill(platform::scene::Component& killer, const Object* level) {
    enemyKilledAmount += 1;
    // A kill before the counter's 3 s, or in the replay of a finished level, would read "1 /0".
    if (LevelGoal* goal = levelGoalOn(level); goal && ratsInLevel == 0) ratsInLevel = goal->enemiesToKill();
    // The tally has gone up by now, so the label shows the new count. The routine belongs to the
    // killer component, not to this one.
    killer.startRoutine(alerts());
    // The first kill ever counts at once; the level's kills are added when it is won.
    if (platform::store::getInt(ProgressKeys::tkilled) <= 0)
        platform::store::setInt(ProgressKeys::tkilled, 1);
    // Asked last, with this kill already in the tally.
    if (LevelGoal* goal = levelGoalOn(level)) goal->testCompletion(killer);
}

platform::time::Routine fire::alerts() {
    auto* label = hud::labelOf(ratskilledText);
    if (!label) co_return;
    label->text = killCounterText();
    // The counter turns red for 1.5 s to mark the kill, then goes back to white.
    label->color = Color::red();
    co_await platform::time::seconds(1.5f);
    // The counter may have gone with its scene objects while we waited.
    if (auto* still = hud::labelOf(ratskilledText)) still->color = Color::white();
}

void fire::winAnim() {
    winned = 1;
    if (auto* animation = animationOf(ani)) {
        animation->play(kVictoryClip);
        animation->setSpeed(kVictoryClip, 1.2f);
    }
}

// --- Crosshair ---

void fire::SetColor(platform::gui::Texture& myTexture, Color myColor) {
    for (int y = 0; y < myTexture.height(); ++y)
        for (int x = 0; x < myTexture.width(); ++x) myTexture.setPixel(x, y, myColor);
    // The pixels are written first and handed over once, not after each setPixel().
    myTexture.apply();
}

void fire::gui() {
    // Whole-number halves put the centre on a pixel: a width of 1281 gives 640.
    float cx = float(platform::gui::screenWidth() / 2);
    float cy = float(platform::gui::screenHeight() / 2);
    if (!drawCrosshair) return;
    if (panels && panels->anyUp()) return;
    const float w = width, h = height, s = spread.spread;
    // Four bars stand around the centre, with the spread as the gap: above, below, right and left.
    // With a height of 10 and a spread of 20 the upper bar runs from cy - 30 to cy - 20. The side
    // bars swap width and height.
    platform::gui::box({cx - w / 2, cy - (h + s), w, h}, lineStyle);
    platform::gui::box({cx - w / 2, cy + s, w, h}, lineStyle);
    platform::gui::box({cx + s, cy - w / 2, h, w}, lineStyle);
    platform::gui::box({cx - (h + s), cy - w / 2, h, w}, lineStyle);
}

// --- Menu ---

bool fire::playing() const {
    bool menuOpen = MainMenu && MainMenu->activeSelf();
    // The time scale is tested as well, so a screen that stops the clock without using MainMenu
    // also counts as not playing.
    return pausedOrDead == 0 && !menuOpen && platform::time::scale() > 0;
}

void fire::Pause() {
    Object* replayLabel = replayButton ? replayButton->child(0) : nullptr;
    // The label follows the same flag that replay() tests, so the button says what it will do.
    if (pausedOrDead == 0) hud::setLabel(replayLabel, "continue");
    if (pausedOrDead == 1) hud::setLabel(replayLabel, "replay");
    hud::setLabel(enemiesKilledText, "terrorists Killed: " + std::to_string(enemyKilledAmount) + " / " +
                                    std::to_string(ratsInLevel));
    hud::setActive(MainMenu, true);
    hud::setActive(shootButton, false);
    platform::time::setScale(0);
    platform::input::setMouseCaptured(false);
}

// Undoes what Pause() set: menu, shoot button, clock and mouse. pausedOrDead stays as it was, and
// replay() relies on that.
void fire::ExitMenu() {
    hud::setActive(MainMenu, false);
    hud::setActive(shootButton, true);
    platform::time::setScale(1);
    platform::input::setMouseCaptured(true);
}

void fire::replay() {
    if (pausedOrDead == 0) ExitMenu();
    if (pausedOrDead == 1) {
        // The clock is started again before the level is loaded anew, so the new run does not
        // begin with time stopped.
        ExitMenu();
        platform::scene::load(platform::scene::activeBuildIndex());
    }
}

void fire::levelMainMenu() { platform::scene::load(SceneNames::levelMenu); }

// --- View ---

void fire::crouch() {
    // crouch() reads the state and crouchUP() flips it, so the two have to be called in turn. From
    // state 0 the first call lowers the capsule to 1.0; after the flip the next one raises it to
    // 2.0. Without the flip a second call repeats the same posture.
    const bool crouching = crouchState == 0;
    if (auto* capsule = bodyCapsule()) {
        capsule->height = crouching ? 1.0f : 2.0f;
        capsule->radius = crouching ? 0.7f : 1.0f;
    }
    // The button shows the posture it leads to next, so it offers standing while the player
    // crouches.
    hud::setImageSprite(crouchButton, crouching ? spriteStand : spriteSit);
}

void fire::crouchUP() {
    if (crouchState == 1) {
        crouchState = 0;
    } else if (crouchState == 0) {
        crouchState = 1;
    }
}

void fire::ZoomIn() {
    if (ak47) {
        auto p = ak47->localPosition();
        // The weapon moves to the middle of the view sideways; ZoomOut() puts it back at 0.04.
        // Height and depth are kept.
        ak47->setLocalPosition({0, p.y, p.z});
    }
    // The change is relative, so each ZoomIn() needs one ZoomOut(): 60 degrees goes to 50 and back
    // to 60. Two zooms in a row would narrow the view to 40.
    if (auto* camera = object().getComponent<platform::render::Camera>()) camera->fieldOfView -= 10;
    hud::setImageColor(zoomButton, Color::green());
}

void fire::ZoomOut() {
    if (ak47) {
        auto p = ak47->localPosition();
        ak47->setLocalPosition({0.04f, p.y, p.z});
    }
    if (auto* camera = object().getComponent<platform::render::Camera>()) camera->fieldOfView += 10;
    hud::setImageColor(zoomButton, Color::red());
}

// --- The way to the weapon ---

Object* fire::findMainCamera() { return platform::scene::findWithTag("MainCamera"); }

fire* fire::onCamera(const Object* mainCamera) {
    // A null camera gives a null weapon, so callers can pass an unset reference and test the
    // result alone.
    return mainCamera ? mainCamera->getComponent<fire>() : nullptr;
}

// --- Registration ---

void fire::describe(platform::scene::TypeBuilder<fire>& t) {
    // The strings are the names used from outside the class, so they must stay when a member is
    // renamed. An operation called by name, such as "Shoot", has to be listed here.
    t.field("ammoUI", &fire::ammoUI)
        .field("ammoUItext", &fire::ammoUItext)
        .field("ammoAmount", &fire::ammoAmount)
        .field("healthUI", &fire::healthUI)
        .field("healthUItext", &fire::healthUItext)
        .field("healthAmount", &fire::healthAmount)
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
        .field("width", &fire::width)
        .field("height", &fire::height)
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
        .field("cartridges", &fire::cartridges)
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
