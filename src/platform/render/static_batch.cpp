/*
 * Bakes renderers' meshes into world-space chunks, one per square ground cell, chosen by the
 * centre of each renderer's bounds. build sends shadow casters straight to their chunk and holds
 * the rest aside, then appends those behind the casters, so casterIndexCount splits each index
 * list in two. The member records keep the vertex range of each renderer, which updateColors later
 * uses to recolour in place. They also hold plain pointers, so the renderers must outlive the
 * batch or its next build.
 */
#include "platform/render/static_batch.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/packed_color.h"
#include "platform/scene/object.h"

namespace platform::render {

namespace {

// Clamping keeps the result within one byte, so the shifts in packSurface cannot spill into a
// neighbour; 0.5 gives 128.
uint32_t unitByte(float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

// Material sits in the lowest byte, then occlusion, then height: (3, 1, 0.5) packs to 0x80FF03.
uint32_t packSurface(int material, float occlusion, float height) {
    return uint32_t(std::clamp(material, 0, 255)) | unitByte(occlusion) << 8 | unitByte(height) << 16;
}

void StaticBatch::build(const std::vector<const MeshRenderer*>& renderers) {
    members_.clear();
    chunks_.clear();
    cellToChunk_.clear();
    std::vector<Quiet> quiet;
    for (const MeshRenderer* r : renderers) append(*r, quiet);
    // The others after the casters, so the shadow pass's draw touches the casters' alone.
    std::vector<uint32_t> offset(chunks_.size(), 0);
    for (size_t i = 0; i < chunks_.size(); ++i) {
        BatchChunk& chunk = chunks_[i];
        chunk.casterIndexCount = chunk.indices.size();
        offset[i] = uint32_t(chunk.vertices.size());
        if (i >= quiet.size()) continue;
        chunk.vertices.insert(chunk.vertices.end(), quiet[i].vertices.begin(), quiet[i].vertices.end());
        // Held-aside indices count from their own list's start: behind 100 caster vertices, index
        // 4 becomes 104.
        for (uint32_t k : quiet[i].indices) chunk.indices.push_back(offset[i] + k);
    }
    // Their members' ranges need the same shift, or updateColors would paint the casters'
    // vertices.
    for (Member& m : members_)
        if (m.quiet) m.firstVertex += offset[m.chunk];
}

// Compares pointers in order only, so a moved renderer goes unnoticed.
bool StaticBatch::builtFrom(const std::vector<const MeshRenderer*>& renderers) const {
    if (renderers.size() != members_.size()) return false;
    for (size_t i = 0; i < renderers.size(); ++i)
        if (renderers[i] != members_[i].renderer) return false;
    return true;
}

size_t StaticBatch::chunkFor(Vec3 centre) {
    // floor, not truncation, keeps the cells on either side of zero apart: x = -10 falls in cell
    // -1, x = 10 in cell 0.
    int64_t cx = int64_t(std::floor(centre.x / kCellSize));
    int64_t cz = int64_t(std::floor(centre.z / kCellSize));
    // The mask stops a negative cz from sign-extending over cx in the upper half.
    int64_t key = (cx << 32) ^ (cz & 0xffffffff);
    for (auto& [k, index] : cellToChunk_)
        if (k == key) return index;
    chunks_.emplace_back();
    cellToChunk_.push_back({key, chunks_.size() - 1});
    return chunks_.size() - 1;
}

void StaticBatch::append(const MeshRenderer& renderer, std::vector<Quiet>& quiet) {
    const MeshData* mesh = renderer.meshData();
    if (!mesh) return;
    Mat4 model = renderer.object().localToWorld();
    Mat4 normalMatrix = model.inverse();  // used transposed below
    Aabb bounds = Aabb{mesh->boundsMin, mesh->boundsMax}.transformed(model);
    size_t chunkIndex = chunkFor((bounds.min + bounds.max) * 0.5f);
    // References are taken only after chunkFor and the resize below, as either may reallocate its
    // vector.
    BatchChunk& chunk = chunks_[chunkIndex];
    if (quiet.size() <= chunkIndex) quiet.resize(chunkIndex + 1);
    std::vector<BatchVertex>& vertices = renderer.castsShadow ? chunk.vertices : quiet[chunkIndex].vertices;
    std::vector<uint32_t>& indices = renderer.castsShadow ? chunk.indices : quiet[chunkIndex].indices;
    uint32_t base = uint32_t(vertices.size());
    uint32_t color = packColor(renderer.color);
    int material = std::max(renderer.materialIndex(), 0);
    float height = bounds.max.y - bounds.min.y;
    for (const MeshVertex& v : mesh->vertices) {
        const Vec3& n = v.normal;
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven
        // scaling.
        Vec3 worldNormal{normalMatrix.at(0, 0) * n.x + normalMatrix.at(1, 0) * n.y + normalMatrix.at(2, 0) * n.z,
                         normalMatrix.at(0, 1) * n.x + normalMatrix.at(1, 1) * n.y + normalMatrix.at(2, 1) * n.z,
                         normalMatrix.at(0, 2) * n.x + normalMatrix.at(1, 2) * n.y + normalMatrix.at(2, 2) * n.z};
        Vec3 world = model.transformPoint(v.position);
        // A flat mesh has no height to divide by, so its vertices count as the top.
        float up = height > 1e-6f ? (world.y - bounds.min.y) / height : 1.0f;
        vertices.push_back({world, worldNormal.normalized(), color, packSurface(material, renderer.occlusion, up)});
    }
    for (uint32_t i : mesh->indices) indices.push_back(base + i);
    chunk.bounds.include(bounds);
    members_.push_back({&renderer, renderer.color, chunkIndex, base, mesh->vertices.size(), !renderer.castsShadow});
}

int StaticBatch::updateColors() {
    int changed = 0;
    for (Member& m : members_) {
        if (m.renderer->color == m.color) continue;
        m.color = m.renderer->color;
        BatchChunk& chunk = chunks_[m.chunk];
        uint32_t packed = packColor(m.color);
        for (size_t i = 0; i < m.vertexCount; ++i) chunk.vertices[m.firstVertex + i].color = packed;
        chunk.colorsChanged = true;
        ++changed;
    }
    return changed;
}

}  // namespace platform::render
