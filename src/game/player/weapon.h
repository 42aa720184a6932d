#pragma once
// The player's weapon: the aim ray through the screen centre, one bullet at a time, what the
// bullet strikes, the reload and the victory gesture of the hands-and-weapon model (fire's
// `ani`). It works on fire's fields; the look of a shot is ShotLook's.

namespace platform::anim {
class Animation;
}

namespace game {

class fire;

class Weapon {
public:
    explicit Weapon(fire& owner) : owner_(owner) {}

    // Each physics step: recasts the aim ray, paints the crosshair red on an enemy and white on
    // anything else (kept over nothing), and plays the victory gesture on the O key.
    void aim();
    // One pull of the trigger: a bullet, or an empty click, and the spread follows.
    void shoot();
    // Spends a spare magazine on a full one unless there is no spare or the magazine is full.
    void reload();
    void victoryGesture();
    // Casts fire's `ray` on its layerMask into its `hit`; false when nothing is struck.
    bool castAimRay();

private:
    void fireBullet();
    void resolveHit();
    // The model's animation, or nullptr (reported once when `ani` is missing).
    platform::anim::Animation* hands();

    fire& owner_;
};

}  // namespace game
