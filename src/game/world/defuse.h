#pragma once
// The bomb of the bomb level. Sits on the bomb object, which carries a physics body (gravity off
// while armed) and, on itself or a child, a trigger volume around it. While the player stands in
// the volume the defuse button shows; the button's press (defuseIt) defuses the bomb. A bomb
// defused once, in any earlier play, is gone one second after the level starts.

#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/time/routine.h"

namespace game {

class LevelGoal;

class defuse : public platform::scene::Component {
public:
    using ObjectRef = platform::scene::ObjectRef;

    ObjectRef bombButton;  // the on-screen defuse button
    ObjectRef level;       // the object carrying the level's goal (`mission`)
    platform::scene::SoundClip defuseSound;
    ObjectRef bombSuccess;  // carries no behaviour
    ObjectRef defusedNotice;  // shown for noticeSeconds after each defusal; none: no notice
    float noticeSeconds = 2;

    // Lets a bomb defused in an earlier play set the level's flag at once and vanish 1 s later.
    void start() override;

    // The button follows the player (tag "Player") into and out of the volume.
    void triggerEnter(platform::physics::Collider& other) override;
    void triggerLeave(platform::physics::Collider& other) override;

    // The button's press: the bomb drops, the level's bomb flag is set, the sound plays, the
    // first defusal ever stores its bonus, the button hides, the notice shows and the level's
    // completion test runs.
    void defuseIt();

    static void describe(platform::scene::TypeBuilder<defuse>& t);

private:
    platform::time::Routine vanishIfDefusedBefore();
    LevelGoal* levelGoal() const;
    void payFirstDefusal();
    void showButton(bool shown);
    platform::time::Routine showNotice();

    int noticesShown_ = 0;  // a later press keeps the notice up for its own full time
};

}  // namespace game
