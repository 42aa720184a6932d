#include "game/player/fire.h"

#include "platform/scene/scene.h"

namespace game {

void spreading::describe(platform::scene::RecordBuilder<spreading>& r) {
    r.field("spread", &spreading::spread)
        .field("maxSpread", &spreading::maxSpread)
        .field("minSpread", &spreading::minSpread)
        .field("spreadPerSecond", &spreading::spreadPerSecond)
        .field("decreasePerSecond", &spreading::decreasePerSecond);
}

void fire::created() { playercameraposition = platform::scene::findWithTag("MainCamera"); }

void fire::describe(platform::scene::TypeBuilder<fire>& t) {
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
        .field("winned", &fire::winned);
}

}  // namespace game
