#pragma once
// Something the weapon's bullet can strike and hurt: a fighter's hit box (tag "Enemy") or its
// head zone (tag "HeadShot"). The component that implements it sits on the collider's object;
// the weapon finds it there, so the player's code needs nothing of the world's.

namespace game {

class ShotTarget {
public:
    // A bullet struck the collider of this object: the target takes its damage and decides
    // whether its fighter goes down.
    virtual void takeBullet() = 0;

protected:
    ~ShotTarget() = default;
};

}  // namespace game
