#include "game/world/city_map_drystone.h"

#include <algorithm>
#include <cstdint>

#include "game/world/map_scatter.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

}  // namespace

std::vector<MapPiece> dryStoneWall(const DryStoneWall& w) {
    std::vector<MapPiece> out;
    const Quat turn = Quat::euler(0, w.yaw, 0);
    const uint32_t seed = scatterSeed(w.name);
    uint32_t draws = 0;
    const auto between = [&](float lo, float hi) {
        return lo + (hi - lo) * scatter(seed, draws++);
    };
    // Each stone set visibly off the wall's line one way or the other, never nearly on it: a
    // face a hair off the body's plane would flicker against it.
    const auto swing = [&] { return scatter(seed, draws++) < 0.5f ? -1.0f : 1.0f; };
    const float body = std::max(w.height - kDryStoneBody, w.height * 0.5f);
    MapPiece wall{"Walls",
                  w.name + "Body",
                  w.foot + Vec3{0, body / 2, 0},
                  turn,
                  {w.thickness, body, w.length},
                  w.color,
                  ""};
    wall.material = w.material;
    wall.solid = false;
    wall.stands = true;
    out.push_back(std::move(wall));

    // Flat stones end to end, each a little longer or shorter, higher or lower, turned a little
    // off the line: the top is uneven along its length without leaving the wall's footprint.
    const float top = w.height - body;  // what the stones make up over the body
    // The row stops a little short of the wall's ends, so no stone's end lies in the body's.
    const float end = w.length / 2 - 0.015f;
    float along = -end;
    for (int k = 0; along < end - 0.05f; ++k) {
        const float length = std::min(between(1.8f, 3.2f), end - along);
        const float rise = between(-kDryStoneRise, kDryStoneRise);
        const float tall = top + rise + 0.03f;  // sunk 3 cm into the body
        // A gap of a centimetre or two between stones: no two end faces in one plane.
        const float gap = between(0.01f, 0.025f);
        const float laid = std::max(length - gap, 0.05f);
        const float middle = along + length / 2;
        MapPiece stone{
            "Walls",
            w.name + "Cope" + std::to_string(k),
            w.foot + turn * Vec3{between(-0.008f, 0.008f), body - 0.03f + tall / 2, middle},
            turn * Quat::euler(0, swing() * between(3, 4.5f), 0) *
                Quat::axisAngle({0, 0, 1}, swing() * between(3, 5)),
            {w.thickness + 2 * kDryStoneOver * between(0.65f, 1.0f), tall, laid},
            shade(w.color, between(0.86f, 1.1f)),
            ""};
        stone.material = w.material;
        stone.solid = false;
        stone.castsShadow = false;  // the body casts the wall's shadow
        out.push_back(std::move(stone));
        along += length;
    }
    return out;
}

}  // namespace game
