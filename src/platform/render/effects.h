#pragma once
// Short-lived things in the air: flashes, tracers and puffs. They are drawn after the opaque
// geometry as camera-facing quads that test depth but do not write it, so walls hide them and
// they never hide each other.
//
// One set per scene, emptied when a scene loads or unloads. The set ticks with scaled game
// time, with or without a window (headless runs keep the same bookkeeping, so what was spawned
// can be read back). It holds at most kCapacity quads; spawning beyond that drops the oldest.
//
// Particle jitter comes from a generator of its own: spawning effects never moves the game's
// random numbers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/refs.h"

namespace platform::scene {
class Scene;
}

namespace platform::render {

class PointLight;

enum class EffectBlend : uint8_t { additive, alpha };
enum class EffectKind : uint8_t { sprite, tracer, puff };

// A glow that stays where it is spawned, optionally growing, fading out over its life.
struct SpriteEffect {
    Vec3 position;
    float size = 0.25f;   // metres across at birth
    float growth = 0;     // metres per second
    Color color{1, 0.8f, 0.4f, 1};
    float seconds = 0.05f;
    EffectBlend blend = EffectBlend::additive;
};

// A streak that flies from `from` to `to`: a quad `length` metres long, `width` wide, its head
// moving at `speed`; it ends when its tail reaches `to`.
struct TracerEffect {
    Vec3 from, to;
    float speed = 250;  // metres per second
    float length = 2.5f;
    float width = 0.025f;
    Color color{1, 0.85f, 0.55f, 0.9f};
};

// A few particles that spread from `position` (mostly along `normal`), rise and fade.
struct PuffEffect {
    Vec3 position;
    Vec3 normal{0, 1, 0};
    Color color{0.75f, 0.72f, 0.66f, 0.8f};
    int particles = 6;
    float size = 0.09f;    // metres across at birth; each particle doubles over its life
    float speed = 0.9f;    // metres per second outward
    float rise = 0.35f;    // metres per second upward
    float seconds = 0.7f;  // life of each particle (jittered by up to a quarter)
    EffectBlend blend = EffectBlend::alpha;
};

// One quad as drawn: centre, the axis it is stretched along (zero for a round sprite), size.
struct EffectQuad {
    EffectKind kind;
    EffectBlend blend;
    Vec3 centre;
    Vec3 axis;       // unit direction of a tracer; zero: faces the camera, round
    float length;    // along `axis` (tracers)
    float size;      // across
    Color color;     // alpha already faded for the quad's age
};

class Effects {
public:
    static constexpr size_t kCapacity = 384;
    static constexpr size_t kMaxLights = 8;

    // The set of `scene`; a different scene than last asked about starts from empty.
    static Effects& of(const scene::Scene& scene);

    void sprite(const SpriteEffect& e);
    void tracer(const TracerEffect& e);
    void puff(const PuffEffect& e);
    // Sets the light to `intensity` now and back to 0 after `seconds` of game time. A light
    // flashed again while on keeps the later end.
    void flashLight(PointLight& light, float intensity, float seconds);

    // Ages everything by `seconds`; what outlived its life goes, lights that are due go out.
    void tick(float seconds);
    // Drops everything at once; lights still on are switched off.
    void clear();

    size_t size() const { return items_.size(); }
    size_t count(EffectKind kind) const;
    size_t lightsOn() const { return lights_.size(); }
    // The quads of this moment, in spawn order.
    void quads(std::vector<EffectQuad>& out) const;

private:
    struct Item {
        EffectKind kind;
        EffectBlend blend;
        Vec3 position, velocity;
        float size, growth;
        Color color;
        float age, life;
        float length;  // tracers: streak length
        float path;    // tracers: distance from the start to the far end
    };
    struct Light {
        scene::ComponentRef<PointLight> light;
        float left;
    };
    void add(const Item& item);
    float jitter();  // uniform in [-1, 1]

    std::vector<Item> items_;
    std::vector<Light> lights_;
    const scene::Scene* owner_ = nullptr;
    uint32_t seed_ = 0x9e3779b9u;

    friend class EffectsPainter;
};

// The effects of the active scene (shorthand for game code).
Effects& effects();

// Draws a scene's effects for the scene renderer: alpha-blended quads, then additive ones, one
// draw call each. GL objects are made on first use, in the context current then.
class EffectsPainter {
public:
    EffectsPainter();
    ~EffectsPainter();
    EffectsPainter(const EffectsPainter&) = delete;
    EffectsPainter& operator=(const EffectsPainter&) = delete;

    // Needs the frame's depth from the opaque pass; leaves depth writes on and blending off.
    // Returns the number of draw calls made.
    int draw(const Effects& effects, const Mat4& viewProjection, Vec3 eye, Quat cameraRotation);

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
    std::vector<EffectQuad> quads_;
};

}  // namespace platform::render
