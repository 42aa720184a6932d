#include "game/world/city_map_wreck.h"

#include <string>

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

Color mix(Color a, Color b, float share) {
    return {a.r + (b.r - a.r) * share, a.g + (b.g - a.g) * share, a.b + (b.b - a.b) * share, 1};
}

}  // namespace

std::vector<MapPiece> burntCar(const MapCar& c) {
    const Color soot{0.09f, 0.085f, 0.08f, 1}, rust{0.44f, 0.25f, 0.15f, 1},
        ash{0.36f, 0.34f, 0.32f, 1};
    // What is left of the paint shows low on the doors, darkened by the fire.
    const Color body = mix(soot, c.color, 0.14f);
    const Quat turn = Quat::euler(0, c.yaw, 0);
    std::vector<MapPiece> out;
    const auto add = [&](const std::string& part, Vec3 local, Quat spin, Vec3 size, Color color,
                         const char* material) {
        MapPiece p{"Cars", c.name + part, c.foot + turn * local, turn * spin, size, color, ""};
        p.material = material;
        p.solid = false;
        // The body and the roof cast the car's shadow; the small parts add nothing to it.
        p.castsShadow = part == "Body" || part == "Top";
        out.push_back(std::move(p));
    };
    const Quat none = Quat::identity();
    // Sunk onto its rims: the body 12 cm lower than a whole car's.
    add("Body", {0, 0.52f, 0}, none, {1.76f, 0.62f, 4.1f}, body, "metal");
    // The bonnet and boot lids burnt to bare steel and rusting, lying a little askew.
    add("Bonnet", {0, 0.845f, 1.42f}, Quat::axisAngle({1, 0, 0}, -2), {1.62f, 0.03f, 1.1f}, rust,
        "metal");
    add("Boot", {0, 0.845f, -1.62f}, Quat::axisAngle({0, 0, 1}, 2), {1.6f, 0.03f, 0.72f},
        mix(rust, soot, 0.4f), "metal");
    // No glass: four pillars hold up a roof that sagged in the heat.
    int n = 0;
    for (float x : {-0.74f, 0.74f})
        for (float z : {-1.18f, 0.78f})
            add("Pillar" + std::to_string(n++), {x, 1.09f, z},
                Quat::axisAngle({1, 0, 0}, z > 0 ? -18.0f : 14.0f), {0.07f, 0.5f, 0.1f}, soot,
                "metal");
    add("Top", {0, 1.35f, -0.22f}, Quat::axisAngle({1, 0, 0}, 1), {1.5f, 0.05f, 1.86f},
        mix(rust, soot, 0.5f), "metal");
    // The cabin burnt out: seat frames and ash on the floor, seen through the empty windows.
    add("Seats", {0, 0.98f, -0.35f}, none, {1.3f, 0.28f, 0.12f}, soot, "metal");
    add("FrontSeats", {0, 0.98f, 0.35f}, none, {1.3f, 0.28f, 0.12f}, soot, "metal");
    add("Ash", {0, 0.86f, -0.2f}, none, {1.5f, 0.04f, 1.9f}, ash, "concrete");
    // Bare rims, the tyres burnt away, the car's weight on them.
    const Quat axle = Quat::euler(0, 0, 90);
    n = 0;
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.35f, 1.35f})
            add("Rim" + std::to_string(n++), {x, 0.2f, z}, axle, {0.4f, 0.09f, 0.4f}, rust,
                "metal");
    return out;
}

}  // namespace game
