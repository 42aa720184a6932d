#include "platform/render/static_batch.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/packed_color.h"
#include "platform/scene/object.h"

namespace platform::render {

namespace {

uint32_t tinted(Color c, Color tint) {
    return packColor({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
}

uint32_t unitByte(float v) {
    return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

uint32_t packSurface(int material, float occlusion, float height) {
    return uint32_t(std::clamp(material, 0, 255)) | unitByte(occlusion) << 8 |
           unitByte(height) << 16;
}

void StaticBatch::build(const std::vector<const MeshRenderer*>& renderers) {
    members_.clear();
    chunks_.clear();
    cellToChunk_.clear();
    for (const MeshRenderer* r : renderers) append(*r);
}

bool StaticBatch::builtFrom(const std::vector<const MeshRenderer*>& renderers) const {
    if (renderers.size() != members_.size()) return false;
    for (size_t i = 0; i < renderers.size(); ++i)
        if (renderers[i] != members_[i].renderer) return false;
    return true;
}

size_t StaticBatch::chunkFor(Vec3 centre, bool castsShadow) {
    const float size = castsShadow ? kCellSize : kOpenCellSize;
    int64_t cx = int64_t(std::floor(centre.x / size));
    int64_t cz = int64_t(std::floor(centre.z / size));
    int64_t key = (cx << 32) ^ (cz & 0xffffffff);
    for (const Cell& cell : cellToChunk_)
        if (cell.key == key && cell.castsShadow == castsShadow) return cell.chunk;
    chunks_.emplace_back();
    chunks_.back().castsShadow = castsShadow;
    cellToChunk_.push_back({key, castsShadow, chunks_.size() - 1});
    return chunks_.size() - 1;
}

void StaticBatch::append(const MeshRenderer& renderer) {
    const MeshData* mesh = renderer.meshData();
    if (!mesh) return;
    Mat4 model = renderer.object().localToWorld();
    Mat4 normalMatrix = model.inverse();  // used transposed below
    Aabb bounds = Aabb{mesh->boundsMin, mesh->boundsMax}.transformed(model);
    size_t chunkIndex = chunkFor((bounds.min + bounds.max) * 0.5f, renderer.castsShadow);
    BatchChunk& chunk = chunks_[chunkIndex];
    uint32_t base = uint32_t(chunk.vertices.size());
    int material = std::max(renderer.materialIndex(), 0);
    float height = bounds.max.y - bounds.min.y;
    for (const MeshVertex& v : mesh->vertices) {
        const Vec3& n = v.normal;
        Vec3 worldNormal{
            normalMatrix.at(0, 0) * n.x + normalMatrix.at(1, 0) * n.y + normalMatrix.at(2, 0) * n.z,
            normalMatrix.at(0, 1) * n.x + normalMatrix.at(1, 1) * n.y + normalMatrix.at(2, 1) * n.z,
            normalMatrix.at(0, 2) * n.x + normalMatrix.at(1, 2) * n.y +
                normalMatrix.at(2, 2) * n.z};
        Vec3 world = model.transformPoint(v.position);
        float up = height > 1e-6f ? (world.y - bounds.min.y) / height : 1.0f;
        chunk.vertices.push_back({world, worldNormal.normalized(), tinted(renderer.color, v.tint),
                                  packSurface(material, renderer.occlusion, up)});
    }
    for (uint32_t i : mesh->indices) chunk.indices.push_back(base + i);
    chunk.bounds.include(bounds);
    members_.push_back({&renderer, renderer.color, chunkIndex, base, mesh->vertices.size()});
}

int StaticBatch::updateColors() {
    int changed = 0;
    for (Member& m : members_) {
        if (m.renderer->color == m.color) continue;
        m.color = m.renderer->color;
        BatchChunk& chunk = chunks_[m.chunk];
        const std::vector<MeshVertex>& own = m.renderer->meshData()->vertices;
        for (size_t i = 0; i < m.vertexCount; ++i)
            chunk.vertices[m.firstVertex + i].color = tinted(m.color, own[i].tint);
        chunk.colorsChanged = true;
        ++changed;
    }
    return changed;
}

}  // namespace platform::render
