/*
 * Draws a fired round from what fire holds at that moment: show reads ray, hit and playedHit, adds
 * flash, tracer and impact, then kicks the camera's view. The ray must be cast first, as the
 * tracer's end and the puff come from hit. show raises kick_ and settle lets it fade frame by
 * frame. findMuzzleLight has to run earlier for the flash to sit at the weapon's light; without a
 * light, a point 0.6 ahead of the camera is used.
 */
#include "game/player/shot_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/player/fire.h"
#include "platform/gui/gui.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/point_light.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"
#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Color;
using platform::scene::Object;

constexpr float kFlashSeconds = 0.05f;
constexpr float kFlashLightIntensity = 2.5f;
constexpr int kTracerEvery = 3;        // rounds; the first round of a burst has one
constexpr float kTracerReach = 150;    // metres, when the shot strikes nothing
constexpr float kKickOfSpread = 0.4f;  // the aim point moves this share of the crosshair gap
constexpr float kKickSettle = 30;      // per second: gone in about a tenth of a second
const Color kBlood{0.45f, 0.02f, 0.02f, 0.9f};
const Color kDust{0.86f, 0.83f, 0.76f, 0.9f};

platform::render::SpriteEffect flash(platform::Vec3 at, float size, float growth, Color color,
                                     float seconds) {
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
    // An even mix: a black surface gives (0.43, 0.415, 0.38), one of the dust's own colour stays
    // unchanged. Alpha is the dust's, so a see-through surface still throws visible dust.
    return {0.5f * c.r + 0.5f * kDust.r, 0.5f * c.g + 0.5f * kDust.g, 0.5f * c.b + 0.5f * kDust.b,
            kDust.a};
}

// Sets viewTurn outright instead of adding to it, so repeated calls don't pile up, and leaves
// alone the object's own rotation, which carries the player's pitch. The minus sign makes a
// positive kick look up.
void turnView(platform::render::Camera& camera, float kickDegrees) {
    camera.viewTurn = platform::Quat::axisAngle(platform::Vec3::right(), -kickDegrees);
}

}  // namespace

void ShotLook::findMuzzleLight() {
    std::vector<platform::render::PointLight*> lights;
    // Inactive lights are included so that one switched off during the search is still found.
    if (owner_.ani) owner_.ani->getComponentsInChildren(lights, /*includeInactive=*/true);
    if (!lights.empty()) muzzleLight_ = lights.front();
}

platform::Vec3 ShotLook::muzzlePoint() const {
    if (auto* light = muzzleLight_.get()) return light->object().position();
    const Object& camera = owner_.object();
    return camera.position() + camera.forward() * 0.6f;
}

void ShotLook::show(bool struck) {
    auto& effects = platform::render::effects();
    platform::Vec3 muzzle = muzzlePoint();
    effects.sprite(flash(muzzle, 0.22f, 2.0f, {1, 0.75f, 0.35f, 1}, kFlashSeconds));
    effects.sprite(flash(muzzle, 0.09f, 0, {1, 0.95f, 0.8f, 1}, kFlashSeconds * 0.6f));
    if (auto* light = muzzleLight_.get())
        effects.flashLight(*light, kFlashLightIntensity, kFlashSeconds);
    // The counter is tested before it rises, so its values 0, 3 and 6 draw a tracer: the 1st, 4th
    // and 7th rounds shown.
    if (roundsShown_++ % kTracerEvery == 0) {
        const platform::Ray& ray = owner_.ray;
        // On a miss the direction is normalized, so the tracer is kTracerReach long whatever the
        // length of the ray's direction.
        platform::Vec3 end =
            struck ? owner_.hit.point : ray.origin + ray.direction.normalized() * kTracerReach;
        platform::render::TracerEffect tracer;
        tracer.from = muzzle;
        tracer.to = end;
        effects.tracer(tracer);
    }
    // Weapon::fireBullet tests playedHit too before it calls resolveHit, so a round with the flag
    // set leaves neither a puff nor damage.
    if (struck && !owner_.playedHit) showImpact();
    kickView();
}

void ShotLook::showImpact() {
    const platform::physics::RaycastHit& hit = owner_.hit;
    Object* struck = hit.object;
    if (!struck) return;
    platform::render::PuffEffect puff;
    puff.position = hit.point;
    puff.normal = hit.normal;
    auto& effects = platform::render::effects();
    // Enemy parts get blood and return early, without the dust and spark of other surfaces.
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
void ShotLook::kickView() {
    auto* camera = owner_.object().getComponent<platform::render::Camera>();
    // At least 1, because half of this height is a divisor below.
    float screenHeight = float(std::max(1, platform::gui::screenHeight()));
    if (!camera) return;
    float tanHalf = platform::portable::tan(camera->fieldOfView * platform::kDegToRad * 0.5f);
    // The gap over half the screen height, times the tangent of half the field of view, is the
    // slope of the kick. With a spread of 10, a height of 1000 and a 60 degree view: 0.4 * 10 /
    // 500 * 0.577 = 0.0046, about 0.26 degrees; a spread of 50 gives about 1.3.
    float offset = kKickOfSpread * owner_.spread.spread / (screenHeight * 0.5f) * tanHalf;
    // The larger value wins and kicks are not added up, so rapid fire holds the view at the kick
    // of the current spread instead of climbing without end.
    kick_ = std::max(kick_, platform::portable::atan(offset) / platform::kDegToRad);
    turnView(*camera, kick_);
}

void ShotLook::settle() {
    if (kick_ <= 0) return;
    // Exponential decay makes the fade independent of the frame rate: a frame of 1/60 s leaves
    // exp(-0.5), about 61 percent, the same as two frames of 1/120 s. With a delta of 0 the kick
    // holds.
    kick_ *= platform::portable::exp(-kKickSettle * platform::time::deltaTime());
    // Decay alone would only creep towards 0. The cut-off comes before turnView so that the last
    // call sets the view exactly level; after that the early return above skips the work.
    if (kick_ < 0.01f) kick_ = 0;
    if (auto* camera = owner_.object().getComponent<platform::render::Camera>())
        turnView(*camera, kick_);
}

}  // namespace game
