#include "platform/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/render/camera.h"
#include "platform/render/detail/gl_program.h"
#include "platform/render/environment.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/packed_color.h"
#include "platform/scene/scene.h"

namespace platform::render {
namespace {

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormalMat0;
layout(location = 8) in vec3 aNormalMat1;
layout(location = 9) in vec3 aNormalMat2;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormalMat0, aNormalMat1, aNormalMat2) * aNormal;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uTowardSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on (0 or 1)
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, uTowardSun), 0.0);
    vec3 lit = vColor.rgb * (uAmbient + uSunColor * direct);
    float fog = uFog.z * clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                          : mix(uHorizon, uGround, pow(-dir.y, 0.35));
    fragColor = vec4(c, 1.0);
}
)";

struct Instance {
    float model[16];
    float normal[9];
    uint32_t tint;
};

struct MeshRange {
    const MeshData* mesh;
    Aabb bounds;
    size_t firstIndex, indexCount;
};

struct ChunkBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Aabb bounds;
};

void setVertexLayout() {
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, color)));
}

// Points the per-instance attributes at `first` in the bound instance buffer (ES 3.0 has no
// base-instance draw, so each mesh group moves the pointers instead).
void setInstanceLayout(size_t first) {
    const GLsizei stride = sizeof(Instance);
    size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
        glVertexAttribDivisor(3 + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(7 + c);
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 12));
        glVertexAttribDivisor(7 + c, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, tint)));
    glVertexAttribDivisor(10, 1);
}

// Merged static vertices are already in world space: identity transform, white tint.
void setStaticInstanceConstants() {
    glVertexAttrib4f(3, 1, 0, 0, 0);
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(6, 0, 0, 0, 1);
    glVertexAttrib3f(7, 1, 0, 0);
    glVertexAttrib3f(8, 0, 1, 0);
    glVertexAttrib3f(9, 0, 0, 1);
    glVertexAttrib4f(10, 1, 1, 1, 1);
}

Instance instanceOf(const MeshRenderer& r, const Mat4& model) {
    Instance in{};
    for (int i = 0; i < 16; ++i) in.model[i] = model.m[size_t(i)];
    Mat4 inv = model.inverse();
    // Normal matrix: the transpose of the inverse, column-major 3 × 3.
    for (int c = 0; c < 3; ++c)
        for (int r2 = 0; r2 < 3; ++r2) in.normal[c * 3 + r2] = inv.at(c, r2);
    in.tint = packColor(r.color);
    return in;
}

void uniform3(GLint location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
void uniform3(GLint location, Color c, float scale = 1) {
    glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace

struct SceneRenderer::Gl {
    detail::GlProgram meshProgram, skyProgram;
    GLuint meshVao = 0, meshVbo = 0, meshIbo = 0, instanceVbo = 0, skyVao = 0;
    std::vector<MeshRange> meshes;
    std::vector<ChunkBuffers> chunks;
    std::vector<Instance> instances;
    std::vector<std::vector<const MeshRenderer*>> groups;  // dynamic renderers per mesh
    Mat4 viewProjection;

    ~Gl() {
        if (!detail::contextCurrent()) return;
        dropChunks();
        GLuint buffers[] = {meshVbo, meshIbo, instanceVbo};
        glDeleteBuffers(3, buffers);
        GLuint arrays[] = {meshVao, skyVao};
        glDeleteVertexArrays(2, arrays);
    }

    void dropChunks() {
        for (auto& c : chunks) {
            glDeleteBuffers(1, &c.vbo);
            glDeleteBuffers(1, &c.ibo);
            glDeleteVertexArrays(1, &c.vao);
        }
        chunks.clear();
    }

    void uploadMeshes() {
        std::vector<BatchVertex> vertices;
        std::vector<uint32_t> indices;
        for (std::string_view name : primitiveNames()) {
            const MeshData* mesh = primitiveMesh(name);
            uint32_t base = uint32_t(vertices.size());
            for (auto& v : mesh->vertices) vertices.push_back({v.position, v.normal, 0xffffffffu});
            meshes.push_back({mesh, {mesh->boundsMin, mesh->boundsMax}, indices.size(), mesh->indices.size()});
            for (uint32_t i : mesh->indices) indices.push_back(base + i);
        }
        glGenVertexArrays(1, &meshVao);
        glBindVertexArray(meshVao);
        glGenBuffers(1, &meshVbo);
        glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(BatchVertex)), vertices.data(), GL_STATIC_DRAW);
        setVertexLayout();
        glGenBuffers(1, &meshIbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &instanceVbo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        setInstanceLayout(0);
        glBindVertexArray(0);
        glGenVertexArrays(1, &skyVao);
        groups.resize(meshes.size());
    }

    size_t meshIndex(const MeshData* mesh) const {
        for (size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i].mesh == mesh) return i;
        return meshes.size();
    }

    void uploadChunk(const BatchChunk& chunk) {
        ChunkBuffers b;
        b.indexCount = GLsizei(chunk.indices.size());
        b.bounds = chunk.bounds;
        glGenVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        glGenBuffers(1, &b.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(chunk.vertices.size() * sizeof(BatchVertex)),
                     chunk.vertices.data(), GL_DYNAMIC_DRAW);
        setVertexLayout();
        glGenBuffers(1, &b.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(chunk.indices.size() * 4), chunk.indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        chunks.push_back(b);
    }

    void updateChunkColors(size_t index, const BatchChunk& chunk) {
        glBindBuffer(GL_ARRAY_BUFFER, chunks[index].vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(chunk.vertices.size() * sizeof(BatchVertex)),
                        chunk.vertices.data());
    }
};

SceneRenderer::SceneRenderer() : gl_(std::make_unique<Gl>()) {}
SceneRenderer::~SceneRenderer() = default;

std::string SceneRenderer::init() {
    if (auto e = gl_->meshProgram.build("mesh", kMeshVertex, kMeshFragment); !e.empty()) return e;
    if (auto e = gl_->skyProgram.build("sky", kSkyVertex, kSkyFragment); !e.empty()) return e;
    gl_->uploadMeshes();
    return {};
}

void SceneRenderer::forgetScene() {
    if (detail::contextCurrent()) gl_->dropChunks();
    batch_.build({});
}

void SceneRenderer::collect(scene::Object& o) {
    if (!o.activeSelf() || o.removalPending()) return;
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->enabled() && r->meshData())
            (r->isStatic ? statics_ : dynamics_).push_back(r);
    for (auto& child : o.children()) collect(*child);
}

void SceneRenderer::refreshStaticBatch() {
    if (!batch_.builtFrom(statics_)) {
        batch_.build(statics_);
        gl_->dropChunks();
        for (auto& chunk : batch_.chunks()) gl_->uploadChunk(chunk);
        return;
    }
    if (batch_.updateColors() == 0) return;
    for (size_t i = 0; i < batch_.chunks().size(); ++i) {
        BatchChunk& chunk = batch_.chunks()[i];
        if (!chunk.colorsChanged) continue;
        gl_->updateChunkColors(i, chunk);
        chunk.colorsChanged = false;
    }
}

int SceneRenderer::drawStatic(const Frustum& frustum) {
    int calls = 0;
    setStaticInstanceConstants();
    for (auto& chunk : gl_->chunks) {
        if (!frustum.intersects(chunk.bounds)) continue;
        glBindVertexArray(chunk.vao);
        glDrawElements(GL_TRIANGLES, chunk.indexCount, GL_UNSIGNED_INT, nullptr);
        ++calls;
    }
    return calls;
}

int SceneRenderer::drawDynamic(const Frustum& frustum) {
    auto& g = *gl_;
    for (auto& group : g.groups) group.clear();
    for (const MeshRenderer* r : dynamics_) {
        size_t mi = g.meshIndex(r->meshData());
        if (mi < g.meshes.size()) g.groups[mi].push_back(r);
    }
    g.instances.clear();
    std::vector<std::pair<size_t, size_t>> ranges(g.meshes.size());  // first, count
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        ranges[mi].first = g.instances.size();
        for (const MeshRenderer* r : g.groups[mi]) {
            Mat4 model = r->object().localToWorld();
            if (!frustum.intersects(g.meshes[mi].bounds.transformed(model))) continue;
            g.instances.push_back(instanceOf(*r, model));
        }
        ranges[mi].second = g.instances.size() - ranges[mi].first;
    }
    if (g.instances.empty()) return 0;
    glBindVertexArray(g.meshVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instances.size() * sizeof(Instance)), g.instances.data(),
                 GL_STREAM_DRAW);
    int calls = 0;
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        if (ranges[mi].second == 0) continue;
        setInstanceLayout(ranges[mi].first);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.meshes[mi].indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(g.meshes[mi].firstIndex * 4),
                                GLsizei(ranges[mi].second));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

namespace {

void clearFrame(Color c) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void setLighting(const detail::GlProgram& p, const Environment* env, Vec3 eye) {
    static const Environment defaults;
    const Environment& e = env ? *env : defaults;
    uniform3(p.uniform("uTowardSun"), (-e.sunDirection).normalized());
    uniform3(p.uniform("uSunColor"), e.sunColor, e.sunIntensity);
    uniform3(p.uniform("uAmbient"), e.ambientColor);
    uniform3(p.uniform("uEye"), eye);
    uniform3(p.uniform("uFogColor"), e.fogColor);
    bool fog = env && e.fog && e.fogEnd > e.fogStart;
    glUniform3f(p.uniform("uFog"), e.fogStart, fog ? e.fogEnd : e.fogStart + 1, fog ? 1.0f : 0.0f);
}

}  // namespace

int SceneRenderer::draw(scene::Scene& scene, const Camera* camera, int frameWidth, int frameHeight) {
    statics_.clear();
    dynamics_.clear();
    for (auto& root : scene.roots()) collect(*root);
    refreshStaticBatch();

    glViewport(0, 0, frameWidth, frameHeight);
    clearFrame(Color::black());
    if (!camera) return 0;

    PixelRect vp = camera->viewportPixels();
    GLint x = GLint(vp.x + 0.5f), w = GLint(vp.width + 0.5f), h = GLint(vp.height + 0.5f);
    GLint y = frameHeight - GLint(vp.y + 0.5f) - h;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);

    const Environment* env = Environment::of(scene);
    Color background = env && env->sky ? env->skyHorizonColor : camera->backgroundColor;
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int calls = 0;

    Mat4 viewProjection = camera->projection() * camera->view();
    Vec3 eye = camera->object().position();
    if (env && env->sky) {
        glDisable(GL_DEPTH_TEST);
        gl_->skyProgram.use();
        Mat4 inverse = viewProjection.inverse();
        glUniformMatrix4fv(gl_->skyProgram.uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.m.data());
        uniform3(gl_->skyProgram.uniform("uEye"), eye);
        uniform3(gl_->skyProgram.uniform("uTop"), env->skyTopColor);
        uniform3(gl_->skyProgram.uniform("uHorizon"), env->skyHorizonColor);
        uniform3(gl_->skyProgram.uniform("uGround"), env->groundColor);
        glBindVertexArray(gl_->skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++calls;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    gl_->meshProgram.use();
    glUniformMatrix4fv(gl_->meshProgram.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    setLighting(gl_->meshProgram, env, eye);
    Frustum frustum(viewProjection);
    calls += drawStatic(frustum);
    calls += drawDynamic(frustum);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frameWidth, frameHeight);
    glBindVertexArray(0);
    return calls;
}

}  // namespace platform::render
