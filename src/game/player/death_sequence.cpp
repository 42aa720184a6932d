#include "game/player/death_sequence.h"

#include <utility>

#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "game/player/hud_elements.h"
#include "platform/physics/capsule_collider.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

// Under a damage arc the flash only backs it up: the arc says where, the tint that it hurt.
constexpr float kTintUnderArc = 0.45f;

void tintStrength(const platform::scene::ObjectRef& frame, float alpha) {
    auto* image = frame ? frame->getComponent<platform::ui::Image>() : nullptr;
    if (image) image->color.a = alpha;
}

}  // namespace

platform::time::Routine DeathSequence::hurt() {
    fire& f = owner_;
    // A shot landing between the win and the success panel must not open the death menu.
    if (f.levelComplete != 0) co_return;
    if (f.healthAmount > 0) {
        f.healthAmount -= 10;
        f.playAtCamera(f.bodyHit);
        if (f.healthAmount < 0) f.healthAmount = 0;
    }
    f.playerHit();
    if (!f.hurtFrame) f.warnOnce("hurtFrame", "is missing; no hurt overlay is shown");
    tintStrength(f.hurtFrame, std::exchange(f.aimedHurt_, false) ? kTintUnderArc : 1);
    hud::setActive(f.hurtFrame, true);
    co_await platform::time::seconds(0.2f);
    hud::setActive(f.hurtFrame, false);
    f.startRoutine(f.deathFunction());
}

platform::time::Routine DeathSequence::die() {
    fire& f = owner_;
    if (f.healthAmount >= 1 || f.deathFunctionCall != 0) co_return;
    // Killed in the hurt flash after the winning kill: the recorded win stands.
    if (f.levelComplete != 0) co_return;
    if (auto* capsule = f.bodyCapsule()) capsule->height = 0.6f;
    tintStrength(f.hurtFrame, 1);
    hud::setActive(f.hurtFrame, true);
    fire::adNumber += 1;
    f.pausedOrDead = 1;
    f.deathFunctionCall = 1;
    f.isDead = 1;
    auto sisterAppDue = [] {
        return fire::adNumber > 1 && platform::store::getInt(ProgressKeys::internetOn) == 1;
    };
    if (sisterAppDue()) hud::setActive(f.hurtNow, true);
    co_await platform::time::seconds(1.5f);
    if (sisterAppDue()) {
        if (!f.Orvanel) f.warnOnce("Orvanel", "is missing; the sister-app panel is not shown");
        hud::setActive(f.Orvanel, true);
        platform::store::setInt(ProgressKeys::showAd, 2);
        fire::adNumber = 0;
    }
    f.Pause();
}

}  // namespace game
