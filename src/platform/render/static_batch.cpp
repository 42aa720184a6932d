#include "platform/render/static_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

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

int64_t groundKey(Vec3 at, float cellSize) {
    int64_t cx = int64_t(std::floor(at.x / cellSize));
    int64_t cz = int64_t(std::floor(at.z / cellSize));
    return (cx << 32) ^ (cz & 0xffffffff);
}

// The middle of a mesh's three sides as placed: a rod's or a wire's thickness, a sheet's width.
float breadthOf(const MeshData& mesh, const Mat4& model) {
    auto scale = [&](int c) {
        return Vec3{model.at(0, c), model.at(1, c), model.at(2, c)}.length();
    };
    Vec3 size = mesh.boundsMax - mesh.boundsMin;
    std::array<float, 3> sides{size.x * scale(0), size.y * scale(1), size.z * scale(2)};
    std::sort(sides.begin(), sides.end());
    return sides[1];
}

bool before(Vec3 a, Vec3 b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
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
    for (size_t i = 0; i < chunks_.size(); ++i) buildParts(i);
}

bool StaticBatch::builtFrom(const std::vector<const MeshRenderer*>& renderers) const {
    if (renderers.size() != members_.size()) return false;
    for (size_t i = 0; i < renderers.size(); ++i)
        if (renderers[i] != members_[i].renderer) return false;
    return true;
}

size_t StaticBatch::chunkFor(Vec3 centre, bool castsShadow) {
    int64_t key = groundKey(centre, castsShadow ? kCellSize : kOpenCellSize);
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
    size_t firstIndex = chunk.indices.size();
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
    members_.push_back({&renderer, renderer.color, chunkIndex, base, mesh->vertices.size(),
                        firstIndex, mesh->indices.size(), bounds, breadthOf(*mesh, model)});
}

void StaticBatch::buildParts(size_t chunkIndex) {
    BatchChunk& chunk = chunks_[chunkIndex];
    std::vector<std::pair<int64_t, Member*>> byPart;
    for (Member& m : members_)
        if (m.chunk == chunkIndex)
            byPart.push_back({groundKey((m.bounds.min + m.bounds.max) * 0.5f, kPartSize), &m});
    std::stable_sort(byPart.begin(), byPart.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Members `wanted` in `list`, one part for each run of the same key.
    auto fill = [&](std::vector<BatchPart>& parts, const std::vector<uint32_t>& list, auto wanted,
                    auto append) {
        const int64_t* last = nullptr;
        for (const auto& [key, m] : byPart) {
            if (!wanted(*m)) continue;
            if (!last || key != *last) parts.push_back({uint32_t(list.size()), 0, Aabb::empty()});
            last = &key;
            append(*m);
            parts.back().indexCount = uint32_t(list.size()) - parts.back().firstIndex;
            parts.back().bounds.include(m->bounds);
        }
    };
    std::vector<uint32_t> indices;
    indices.reserve(chunk.indices.size());
    fill(
        chunk.parts, indices, [](const Member&) { return true; },
        [&](const Member& m) {
            auto first = chunk.indices.begin() + long(m.firstIndex);
            indices.insert(indices.end(), first, first + long(m.indexCount));
        });
    // The shadow copy: the broad members part by part, then the fine ones; none where nothing casts.
    auto shadowOf = [&](const Member& m) { appendShadowMember(m, chunk); };
    fill(
        chunk.shadowParts, chunk.shadowIndices,
        [&](const Member& m) { return chunk.castsShadow && m.breadth >= kFineBreadth; }, shadowOf);
    fill(
        chunk.fineShadowParts, chunk.shadowIndices,
        [&](const Member& m) { return chunk.castsShadow && m.breadth < kFineBreadth; }, shadowOf);
    // Members now find their indices where the parts put them.
    uint32_t at = 0;
    for (auto& [key, m] : byPart) m->firstIndex = std::exchange(at, at + uint32_t(m->indexCount));
    chunk.indices = std::move(indices);
}

// Depth needs no normals, so the corners that flat faces split come together again.
void StaticBatch::appendShadowMember(const Member& m, BatchChunk& chunk) {
    std::vector<uint32_t> order(m.vertexCount);
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto at = [&](uint32_t i) { return chunk.vertices[m.firstVertex + i].position; };
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return before(at(a), at(b)); });
    std::vector<uint32_t> welded(m.vertexCount);
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || before(at(order[k - 1]), at(order[k])))
            chunk.shadowPositions.push_back(at(order[k]));
        welded[order[k]] = uint32_t(chunk.shadowPositions.size() - 1);
    }
    for (size_t k = 0; k < m.indexCount; ++k)
        chunk.shadowIndices.push_back(welded[chunk.indices[m.firstIndex + k] - m.firstVertex]);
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
