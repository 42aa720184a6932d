/*
 * Parses a comma-separated view point and then pins the player's body to it. After each frame's
 * routines, afterRoutines counts frames in which a tagged body exists, and from the 90th on hands
 * the body to hold, which places, turns and pitches it and stops time. sceneStarted resets the
 * count, so each new scene settles again first.
 */
#include "game/player/fixed_view.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "game/player/player_look.h"
#include "platform/physics/capsule_collider.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace game {

namespace {

std::optional<float> readNumber(std::string_view text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole piece must be a number: "5x" and a blank piece are refused, and since from_chars
    // accepts "inf" and "nan", finiteness is tested separately.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The body's origin is the middle of its capsule.
float feetToBody(platform::scene::Object& body) {
    auto* capsule = body.getComponent<platform::physics::CapsuleCollider>();
    return capsule ? capsule->height / 2 : 1.0f;
}

}  // namespace

std::optional<ViewPoint> readViewPoint(const std::string& text) {
    std::vector<float> numbers;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        // At the last piece comma is npos, and substr clamps the huge length to the rest of the
        // text. A trailing comma leaves an empty last piece, which fails the parse.
        auto n = readNumber(std::string_view(text).substr(from, comma - from));
        if (!n) return std::nullopt;
        numbers.push_back(*n);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (numbers.size() < 4 || numbers.size() > 5) return std::nullopt;
    return ViewPoint{
        {numbers[0], numbers[1], numbers[2]}, numbers[3], numbers.size() == 5 ? numbers[4] : 0};
}

void FixedView::afterRoutines(float) {
    auto* scene = platform::scene::currentScene();
    auto* body = scene ? scene->findWithTag("Player") : nullptr;
    if (!body || ++frames_ < kSettleFrames) return;
    hold(*body);
}

// Again every frame: a lost window focus opens the pause menu later on.
void FixedView::hold(platform::scene::Object& body) {
    body.setPosition(point_.feet + platform::Vec3::up() * feetToBody(body));
    body.setRotation(platform::Quat::euler(0, point_.yaw, 0));
    // Passes the pitch still missing, so the turn is zero once the look matches.
    if (auto* look = body.getComponent<PlayerLook>()) look->turn({0, point_.pitch - look->pitch});
    auto& scene = platform::scene::active();
    // Hidden directly instead of through ExitMenu, which would let time run again.
    if (auto* menu = scene.find("HUD/MainMenu")) menu->setActive(false);
    if (auto* hud = scene.find("HUD"); hud && !point_.hud) hud->setActive(false);
    platform::time::setScale(0);
}

}  // namespace game
