#pragma once
// The player component: weapon, ammunition, health, death, heads-up display, pause and death
// menu, crouch and zoom. It sits on the main camera object (tag "MainCamera"), child 0 of
// child 0 of the player body (tag "Player").
//
// Other components reach it through onCamera, on the main camera object they keep: pickups and
// the advert refill set `ammoAmount`, `cartridges` and `healthAmount` and then call `Ammo` /
// `playerHit`; enemies start `shotByEnemy` on themselves and report their death to countKill;
// the level's completion reads `enemyKilledAmount`, sets `levelComplete` and calls `winAnim`;
// the level set-up writes `ratskilledText`.
//
// What it strikes and the level it is played in it reaches through ShotTarget and LevelGoal,
// declared beside it.
//
// Each concern lives in a part of its own, declared beside it, that works on these fields:
// Weapon (the aim and the bullets), ShotLook (what a shot looks like), HudStrips (the ammunition
// and health strips), DeathSequence (hurt and death), KillTally (the level's kill counter),
// Crosshair, PauseMenu, StanceAndZoom; HitMarker and DamageArcs read a fight out on the HUD.
//
// Displays are refreshed only by explicit calls, never by polling. A scene reference that is
// needed and left empty is skipped and reported once (Component::warnOnce).

#include <cstdint>
#include <string>
#include <vector>

#include "game/player/crosshair.h"
#include "game/player/damage_arcs.h"
#include "game/player/death_sequence.h"
#include "game/player/hit_marker.h"
#include "game/player/hud_strips.h"
#include "game/player/kill_tally.h"
#include "game/player/pause_menu.h"
#include "game/player/shot_look.h"
#include "game/player/spreading.h"
#include "game/player/stance_and_zoom.h"
#include "game/player/weapon.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/time/routine.h"

namespace platform::physics {
class CapsuleCollider;
}

namespace game {

class PanelCover;

class fire : public platform::scene::Component {
public:
    using ObjectRef = platform::scene::ObjectRef;

    // Ammunition and health display.
    ObjectRef ammoUI;  // first 10 children are bullet icons
    ObjectRef ammoUItext;
    int32_t ammoAmount = 30;  // bullets in the magazine, 0-30
    ObjectRef healthUI;       // first 10 children are health icons
    ObjectRef healthUItext;
    int32_t healthAmount = 100;  // 0-100

    // Weapon.
    platform::scene::Prefab bulletSplat;
    ObjectRef ani;  // hands-and-weapon model with the shot, reload and victory clips
    platform::scene::SoundClip shootSound;
    platform::scene::SoundClip bodyHit;
    platform::scene::SoundClip outofammo;
    // Layers the aim ray and the shots see; by default all but the ignore-raycast layer.
    int32_t layerMask = int32_t(platform::physics::kDefaultMask);
    bool playedShootSound = false;
    bool playedHit = false;          // while true, shots resolve no hits
    int32_t thisLevelPlay = 0;       // 1: the start routine leaves the kill counter alone
    ObjectRef playercameraposition;  // the object tagged "MainCamera", found when created
    int32_t levelComplete = 0;       // 1 after a win: the weapon does not fire
    // The aim ray through the screen centre, recomputed at every physics step, and the latest
    // cast along it (shared by the aim test and the shot; each overwrites it before reading).
    platform::Ray ray;
    platform::physics::RaycastHit hit;
    std::vector<platform::scene::Prefab> bulletHole;  // first two are used
    bool enemyHit = false;                            // set once the aim first rests on an enemy

    // Crosshair.
    bool drawCrosshair = true;
    platform::Color crosshairColor = platform::Color::white();
    float width = 3;    // GUI pixels
    float height = 35;  // GUI pixels
    spreading spread;

    // Menu, death and counters.
    ObjectRef shootButton;
    ObjectRef replayButton;
    ObjectRef enemiesKilledText;
    int32_t enemyKilledAmount = 0;
    int32_t pausedOrDead = 0;
    ObjectRef hurtFrame;
    ObjectRef MainMenu;
    ObjectRef blackScreen;
    // Deaths counted towards the sister-app panel: one per process, not saved.
    static inline int32_t adNumber = 0;
    int32_t deathFunctionCall = 0;
    int32_t isDead = 0;
    ObjectRef hurtNow;
    ObjectRef Orvanel;

    // Stance and zoom.
    int32_t crouchState = 0;  // 0: the crouch control crouches next, 1: it stands
    ObjectRef crouchButton;
    platform::scene::Sprite spriteSit;
    platform::scene::Sprite spriteStand;
    ObjectRef ak47;
    ObjectRef zoomButton;

    // Reserve and kill counter.
    int32_t cartridges = 1;
    ObjectRef cartridgeUItext;
    platform::scene::SoundClip reLoadSound;
    ObjectRef ratskilledText;  // the on-screen kill counter's text object
    int32_t ratsInLevel = 0;
    int32_t winned = 0;

    // Engine hooks. created: the crosshair texture and style, the main camera lookup. start:
    // runs levelStart. physicsStep: the aim ray, the crosshair colour, the O key. frame: the
    // view kick settles. gui: the crosshair. The app going to the background during play (a phone's
    // home button, a call, the window losing the focus or minimised) pauses as the pause control
    // would; coming back leaves the menu up for the player to close. triggerEnter: a volume tagged
    // "hurt" hurts by 10; trigger events reach this object only through a collider of its own, so
    // the rig gives the camera object a small one (part of the player body).
    void created() override;
    void start() override;
    void physicsStep() override;
    void frame() override;
    void gui() override;
    void triggerEnter(platform::physics::Collider& other) override;

    // Weapon. The fire button's press calls shootButtonDown, which calls Shoot by name after
    // 0.0001 s and then every 0.35 s of game time (each press its own series); its release
    // calls shootButtonUp, which cancels every series and clears playedHit. Shoot fires one
    // bullet (a splat and the ShotTarget's damage on an enemy's hit box or head zone, a hole on
    // a practice target),
    // or clicks empty when the magazine is empty.
    void shootButtonDown();
    void shootButtonUp();
    void Shoot();

    // Ammunition. Ammo refreshes the strip and both labels after ammoAmount or cartridges
    // changed. reloadCartridges (the reload control) spends a spare magazine on a full one
    // unless there is no spare or the magazine is full.
    void Ammo();
    void reloadCartridges();

    // Health and death. playerHit refreshes the health strip and label after healthAmount
    // changed. shotByEnemy is started by an enemy (on itself) for each bullet that hits the
    // player: 10 damage, the overlay for 0.2 s, then deathFunction; after a win it does nothing.
    // deathFunction handles the death once health is 0: flags, overlay, the sister-app panel at
    // every second death while online, and 1.5 s later the death menu.
    void playerHit();
    platform::time::Routine shotByEnemy();
    // A fighter at `shooter` hit the player; called just before it starts shotByEnemy, so the
    // HUD can show where the bullet came from.
    void shotFrom(platform::Vec3 shooter);
    platform::time::Routine deathFunction();

    // The level's tally. levelStart runs when the component starts: sound on, time running,
    // mouse captured, and after 3 s the kill counter unless the level was finished before or
    // thisLevelPlay is 1; the enemy count comes from the LevelGoal on the object tagged
    // "level". alerts is started by countKill: the counter is rewritten and shows red for
    // 1.5 s. winAnim plays the victory gesture (the level's completion; the O key).
    platform::time::Routine levelStart();
    platform::time::Routine alerts();
    void winAnim();
    // The one way a kill is counted, called by a fighter as it goes down: the tally rises, the
    // enemy count is taken from the LevelGoal if the start has not set it, the counter flashes
    // (alerts, run by `killer`), "Tkilled" records the first kill ever, and the
    // LevelGoal on `level` starts its completion test (run by `killer`).
    void countKill(platform::scene::Component& killer, const platform::scene::Object* level);

    // The one way to the player's weapon: the `fire` on the main camera object (child 0 of
    // child 0 of the player body), which users find once with findMainCamera and keep.
    // nullptr when there is none.
    static fire* onCamera(const platform::scene::Object* mainCamera);
    // The object tagged "MainCamera".
    static platform::scene::Object* findMainCamera();

    // Menu. Pause (the pause control, the death sequence) opens the menu in pause or death mode
    // and freezes time; ExitMenu closes it and lets time run; replay (the menu's replay button)
    // resumes, or after a death loads the level's scene again; levelMainMenu (the menu's other
    // button) loads the level-select scene without touching the time scale.
    void Pause();
    void ExitMenu();
    void replay();
    void levelMainMenu();

    // View. Each use of the crouch control calls crouch then crouchUP, toggling between
    // crouched and standing (the first use crouches). The zoom control's press calls ZoomIn
    // (field of view -10) and its release ZoomOut (+10).
    void crouch();
    void crouchUP();
    void ZoomIn();
    void ZoomOut();

    // "<kills> /<enemies> terrorists killed", the on-screen kill counter's text.
    std::string killCounterText() const;
    // True while the level is being played: time runs, no menu is open, the player lives.
    bool playing() const;

    static void describe(platform::scene::TypeBuilder<fire>& t);

    // The HUD's panel watch: while one of its panels is up, no crosshair is drawn.
    platform::scene::ComponentRef<PanelCover> panels;
    // The view kick of the latest shots, degrees upward; it dies away in a tenth of a second.
    float viewKick() const { return shotLook_.kick(); }
    // The colour the crosshair is drawn in.
    platform::Color crosshairShown() const { return crosshair_.shownColor(); }
    const HitMarker& hitMarker() const { return marker_; }
    const DamageArcs& damageArcs() const { return arcs_; }

private:
    friend class Weapon;
    friend class ShotLook;
    friend class HudStrips;
    friend class DeathSequence;
    friend class KillTally;
    friend class Crosshair;
    friend class PauseMenu;
    friend class StanceAndZoom;
    friend class HitMarker;
    friend class DamageArcs;

    void playAtCamera(const platform::scene::SoundClip& clip);
    // The player body's capsule (the camera is child 0 of child 0 of the body), or nullptr.
    platform::physics::CapsuleCollider* bodyCapsule() const;

    Weapon weapon_{*this};
    ShotLook shotLook_{*this};
    HudStrips strips_{*this};
    DeathSequence death_{*this};
    KillTally tally_{*this};
    Crosshair crosshair_{*this};
    PauseMenu menu_{*this};
    StanceAndZoom stance_{*this};
    HitMarker marker_{*this};
    DamageArcs arcs_{*this};
    bool aimedHurt_ = false;  // the next hurt came from a fighter's shot, with an arc to show it
};

}  // namespace game
