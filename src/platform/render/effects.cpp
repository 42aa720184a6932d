/*
 * Simulates short-lived effects on the CPU and draws them as blended quads. Spawning methods turn
 * each request into items in one list, tick() ages and removes them, and quads() works out their
 * present shape and fade without changing the set. EffectsPainter takes those quads, expands them
 * to face the camera and draws them in two blend groups. Lights run beside the items on their own
 * countdowns. The item limit also sizes the painter's index buffer, so the two must stay in step.
 */
#include "platform/render/effects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/gl_program.h"
#include "platform/render/packed_color.h"
#include "platform/render/point_light.h"
#include "platform/scene/scene.h"

namespace platform::render {

// --- The set ---

Effects& Effects::of(const scene::Scene& scene) {
    // A single set is shared by all scenes, and the scene's address decides whose it is.
    // Alternating between two scenes would empty it on each switch.
    static Effects set;
    if (set.owner_ != &scene) {
        set.clear();
        set.owner_ = &scene;
    }
    return set;
}

Effects& effects() { return Effects::of(scene::active()); }

float Effects::jitter() {
    // xorshift32: small, fast, and apart from the game's generator.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly. Values 0 to 2^24 - 1 map to -1 up to just below 1, with
    // 2^23 giving 0.
    return float(seed_ >> 8) / float(1u << 23) - 1.0f;
}

void Effects::add(const Item& item) {
    // Erasing from the front keeps the list in spawn order, so the front is always the oldest.
    if (items_.size() >= kCapacity) items_.erase(items_.begin());
    items_.push_back(item);
}

void Effects::sprite(const SpriteEffect& e) {
    // Written this way round so that NaN is refused too. A positive life matters because quads()
    // divides by it.
    if (!(e.seconds > 0)) return;
    add({EffectKind::sprite, e.blend, e.position, {}, e.size, e.growth, e.color, 0, e.seconds, 0, 0});
}

void Effects::tracer(const TracerEffect& e) {
    Vec3 path = e.to - e.from;
    float distance = path.length();
    // Refuses paths too short to give a direction, and speeds or lengths that would leave nothing
    // to show.
    if (!(distance > 1e-3f) || !(e.speed > 0) || !(e.length > 0)) return;
    // It ends when its tail reaches the far end.
    add({EffectKind::tracer, EffectBlend::additive, e.from, path / distance * e.speed, e.width, 0, e.color, 0,
         distance / e.speed, e.length, distance});
}

void Effects::puff(const PuffEffect& e) {
    // A normal too short to normalise is replaced by straight up.
    Vec3 normal = e.normal.sqrLength() > 1e-8f ? e.normal.normalized() : Vec3::up();
    for (int i = 0; i < e.particles; ++i) {
        Vec3 wobble{jitter(), jitter(), jitter()};
        // The speed factor runs from 0.6 to 1.4. jitter() is called six times per particle, and
        // reordering those calls changes the pattern produced.
        Vec3 outward = (normal + wobble * 0.8f).normalized() * (e.speed * (0.6f + 0.4f * (jitter() + 1)));
        Vec3 velocity = outward + Vec3::up() * e.rise;
        float life = e.seconds * (1 + 0.25f * jitter());
        float size = e.size * (1 + 0.3f * jitter());
        // Moving the centre out by half the size lifts the particle off the surface. A growth of
        // size / life makes it twice as large at the end.
        add({EffectKind::puff, e.blend, e.position + normal * (size * 0.5f), velocity, size, size / life,
             e.color, 0, life, 0, 0});
    }
}

// The new intensity applies at once, even if it is lower than the one showing. With zero seconds
// the light stays on until the next tick that advances time.
void Effects::flashLight(PointLight& light, float intensity, float seconds) {
    light.intensity = intensity;
    for (auto& l : lights_)
        if (l.light.get() == &light) {
            // With 0.3 s left, a new flash of 0.1 s still ends after 0.3 s.
            l.left = std::max(l.left, seconds);
            return;
        }
    if (lights_.size() >= kMaxLights) {
        // The evicted light is switched off here because nothing will count it down any more. A
        // light that no longer exists gives null and is passed over.
        if (auto* oldest = lights_.front().light.get()) oldest->intensity = 0;
        lights_.erase(lights_.begin());
    }
    lights_.push_back({&light, seconds});
}

void Effects::tick(float seconds) {
    // A paused game passes 0, which leaves effects and lights as they are.
    if (!(seconds > 0)) return;
    for (auto& it : items_) {
        it.age += seconds;
        if (it.kind == EffectKind::tracer) continue;  // placed from its age
        it.position += it.velocity * seconds;
        // Drag slows puffs: a step of 0.1 s keeps 0.75 of the velocity. From 0.4 s the factor is
        // held at 0, as a negative one would send particles backwards.
        if (it.kind == EffectKind::puff) it.velocity = it.velocity * std::max(0.0f, 1 - 2.5f * seconds);
    }
    // Removing items at exactly their life keeps age / life below 1 in quads().
    std::erase_if(items_, [](const Item& it) { return it.age >= it.life; });
    for (auto& l : lights_) {
        l.left -= seconds;
        if (l.left <= 0)
            if (auto* light = l.light.get()) light->intensity = 0;
    }
    // Lights were put out above, so dropping the entry now leaves none burning. Entries whose
    // light has gone are dropped early.
    std::erase_if(lights_, [](const Light& l) { return l.left <= 0 || !l.light; });
}

// Lights must be switched off before their entries go, since nothing else here would remember
// them.
void Effects::clear() {
    items_.clear();
    for (auto& l : lights_)
        if (auto* light = l.light.get()) light->intensity = 0;
    lights_.clear();
}

size_t Effects::count(EffectKind kind) const {
    return size_t(std::count_if(items_.begin(), items_.end(), [kind](const Item& it) { return it.kind == kind; }));
}

void Effects::quads(std::vector<EffectQuad>& out) const {
    out.clear();
    for (const auto& it : items_) {
        float t = it.age / it.life;
        Color c = it.color;
        if (it.kind == EffectKind::tracer) {
            // The head starts a streak length out, so the streak shows from its first frame;
            // it stops at the far end while the tail catches up.
            Vec3 direction = it.velocity.normalized();
            // With a 50 m path, a 2.5 m streak and 250 m/s, age 0.1 s gives a head at 27.5 and a
            // tail at 25. At 0.196 s the head is held at 50 and the tail is at 49, so 1 m is left.
            float travelled = it.length + it.age * it.velocity.length();
            float head = std::min(travelled, it.path), tail = std::max(0.0f, travelled - it.length);
            if (head <= tail) continue;
            out.push_back({it.kind, it.blend, it.position + direction * ((head + tail) * 0.5f), direction,
                           head - tail, it.size, c});
            continue;
        }
        // Flashes fall off fast; puffs linger, then fade.
        c.a *= it.kind == EffectKind::sprite ? (1 - t) * (1 - t) : std::min(1.0f, 3 * (1 - t));
        // The zero axis is what tells pushQuad() to make a round, camera-facing quad.
        out.push_back({it.kind, it.blend, it.position, {}, 0, it.size + it.growth * it.age, c});
    }
}

// --- Drawing ---

namespace {

// Corners arrive already placed in world space by pushQuad(), so there is no model matrix.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aShape;  // u, v across the quad (-1..1), 1 for a round quad
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vShape;
out vec4 vColor;
void main() {
    vShape = aShape;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Squaring softens the edge: halfway out, a round quad has 0.25 of its alpha, and its corners,
// lying beyond distance 1, have none.
constexpr const char* kFragment = R"(
in vec3 vShape;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // Round quads fade from the centre; streaks fade across their width and at both ends.
    float d = vShape.z > 0.5 ? length(vShape.xy) : max(abs(vShape.y), abs(vShape.x) * abs(vShape.x));
    float a = clamp(1.0 - d, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

// Uploaded as it stands; the attribute offsets in ready() follow this layout.
struct Vertex {
    float position[3];
    float shape[3];
    uint32_t color;
};

}  // namespace

struct EffectsPainter::Gl {
    detail::GlProgram program;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Set after a failed shader build so that it is not tried again each frame. The error text is
    // not kept, and draw() just returns 0.
    bool failed = false;
    size_t indexCapacity = 0;
    std::vector<Vertex> vertices;

    ~Gl() {
        if (!vao || !detail::contextCurrent()) return;
        detail::counted::deleteBuffers(1, &vbo);
        detail::counted::deleteBuffers(1, &ibo);
        detail::counted::deleteVertexArrays(1, &vao);
    }

    // A non-zero vao means setup is complete, so the shader has to be built before the vao is
    // created.
    bool ready() {
        if (vao) return true;
        if (failed) return false;
        if (!program.build("effects", kVertex, kFragment).empty()) {
            failed = true;
            return false;
        }
        detail::counted::genVertexArrays(1, &vao);
        glBindVertexArray(vao);
        detail::counted::genBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        detail::counted::genBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        // Quads never exceed the set's capacity: one index buffer serves every frame.
        std::vector<uint32_t> indices;
        for (uint32_t q = 0; q < Effects::kCapacity; ++q)
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + i);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        return true;
    }
};

EffectsPainter::EffectsPainter() : gl_(std::make_unique<Gl>()) {}
EffectsPainter::~EffectsPainter() = default;

namespace {

void pushQuad(std::vector<Vertex>& out, const EffectQuad& q, Vec3 right, Vec3 up, Vec3 eye) {
    Vec3 along, across;
    float round = 1;
    if (q.axis.sqrLength() > 0) {
        // A streak turns about its own axis to face the eye.
        along = q.axis * (q.length * 0.5f);
        // The cross product is at right angles to both the streak and the line of sight, which
        // shows the streak at its full width. Looking straight along the axis leaves no such
        // direction, so the camera's right is used.
        Vec3 side = cross(q.axis, q.centre - eye).normalized();
        if (side.sqrLength() == 0) side = right;
        across = side * (q.size * 0.5f);
        round = 0;
    } else {
        along = right * (q.size * 0.5f);
        across = up * (q.size * 0.5f);
    }
    uint32_t color = packColor(q.color);
    // The corners go round the quad in the order the index pattern expects. The same -1 to 1
    // values are the shape coordinates for the fade.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : corners) {
        Vec3 p = q.centre + along * c[0] + across * c[1];
        out.push_back({{p.x, p.y, p.z}, {c[0], c[1], round}, color});
    }
}

}  // namespace

int EffectsPainter::draw(const Effects& effects, const Mat4& viewProjection, Vec3 eye, Quat cameraRotation) {
    if (effects.size() == 0) return 0;
    effects.quads(quads_);
    // The list can be empty though items exist, because quads() skips streaks with no visible
    // length. GL objects are not made until there is something to draw.
    if (quads_.empty() || !gl_->ready()) return 0;
    Gl& g = *gl_;
    Vec3 right = cameraRotation * Vec3::right(), up = cameraRotation * Vec3::up();
    // Alpha-blended puffs first, then the glows added over them.
    g.vertices.clear();
    size_t alphaQuads = 0;
    for (const auto& q : quads_)
        if (q.blend == EffectBlend::alpha) pushQuad(g.vertices, q, right, up, eye), ++alphaQuads;
    for (const auto& q : quads_)
        if (q.blend == EffectBlend::additive) pushQuad(g.vertices, q, right, up, eye);
    // Relies on there being just two blend modes: a quad with a third would be counted here but
    // have no vertices.
    size_t additiveQuads = quads_.size() - alphaQuads;

    g.program.use();
    glUniformMatrix4fv(g.program.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(Vertex)), g.vertices.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // The depth test still hides quads behind walls, but without writes they cannot cut holes in
    // one another.
    glDepthMask(GL_FALSE);
    // Streaks may show either side to the camera, so culling could remove them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    int calls = 0;
    if (alphaQuads > 0) {
        // The zero and one factors keep the frame's own alpha unchanged in both groups.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDrawElements(GL_TRIANGLES, GLsizei(alphaQuads * 6), GL_UNSIGNED_INT, nullptr);
        ++calls;
    }
    if (additiveQuads > 0) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        // Additive quads follow the alpha ones in the buffers. After 5 alpha quads they start at
        // index 30, which is byte 120.
        glDrawElements(GL_TRIANGLES, GLsizei(additiveQuads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(alphaQuads * 6 * 4));
        ++calls;
    }
    glDisable(GL_BLEND);
    // Depth writes must be back on before a later depth clear, which would otherwise do nothing.
    // Culling is enabled whatever its state was before the call.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    return calls;
}

}  // namespace platform::render
