/*
 * Turns a shape description and a scale into a Bullet collision shape, and into sizes and volumes
 * that match it. Box, sphere and capsule sizes go through the same helpers in makeShape and
 * shapeVolume, so a volume describes the shape that was really built. Those helpers use the
 * absolute scale and floor radii and half extents at kMinSize, while mesh vertices are copied
 * already scaled, sign included. Nothing is stored between calls.
 */
#include "platform/physics/detail/shape_factory.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace platform::physics::detail {
namespace {

constexpr float kMinSize = 0.001f;
constexpr float kBoxMargin = 0.04f;

// Zero, negative, NaN and infinite values come out as kMinSize, so one bad field cannot carry NaN
// into a shape.
float positive(float v) { return std::isfinite(v) && v > kMinSize ? v : kMinSize; }

float sphereRadius(const ShapeDesc& d, Vec3 s) {
    Vec3 a = absolute(s);
    return positive(d.radius * std::max({a.x, a.y, a.z}));
}

struct CapsuleSize {
    float radius, cylinder;
};

// Bullet wants the length between the two cap centres, so both caps come off the height. Radius
// 0.5 and height 2 at scale 1 give a cylinder of 1; with x scaled by 2 the radius is 1, the
// cylinder 0 and the capsule a sphere.
CapsuleSize capsuleSize(const ShapeDesc& d, Vec3 s) {
    Vec3 a = absolute(s);
    float r = positive(d.radius * std::max(a.x, a.z));
    float h = std::isfinite(d.height) ? d.height * a.y : 0.0f;
    return {r, std::max(0.0f, h - 2 * r)};
}

ShapeHolder makeMesh(const ShapeDesc& d, Vec3 s) {
    ShapeHolder h;
    h.triangles = std::make_unique<btTriangleMesh>();
    const MeshData* m = d.mesh.get();
    if (m) {
        auto vertex = [&](uint32_t i) { return toBt(scale(m->vertices[i], s)); };
        // A trailing incomplete triple is dropped: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
            if (a >= m->vertices.size() || b >= m->vertices.size() || c >= m->vertices.size())
                continue;
            h.triangles->addTriangle(vertex(a), vertex(b), vertex(c));
        }
    }
    if (h.triangles->getNumTriangles() == 0) {
        // Bullet needs at least one triangle: an empty mesh becomes a speck at its origin.
        h.triangles->addTriangle(btVector3(0, 0, 0), btVector3(kMinSize, 0, 0), btVector3(0, 0, kMinSize));
    }
    // Bullet keeps a pointer to the triangle mesh, not a copy, so both travel in one holder.
    // Moving the holder leaves their heap addresses unchanged.
    h.shape = std::make_unique<btBvhTriangleMeshShape>(h.triangles.get(), true);
    return h;
}

}  // namespace

Vec3 boxHalfExtents(const ShapeDesc& d, Vec3 s) {
    Vec3 h = scale(absolute(d.size), absolute(s)) * 0.5f;
    return {positive(h.x), positive(h.y), positive(h.z)};
}

ShapeHolder makeShape(const ShapeDesc& d, Vec3 s) {
    switch (d.kind) {
        case ShapeKind::box: {
            Vec3 h = boxHalfExtents(d, s);
            // Half extents of 0.5, 0.5 and 0.05 end up with a margin of 0.025 instead of 0.04.
            auto box = std::make_unique<btBoxShape>(toBt(h));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min({h.x, h.y, h.z})));
            return {nullptr, std::move(box)};
        }
        case ShapeKind::sphere:
            return {nullptr, std::make_unique<btSphereShape>(sphereRadius(d, s))};
        case ShapeKind::capsule: {
            CapsuleSize c = capsuleSize(d, s);
            return {nullptr, std::make_unique<btCapsuleShape>(c.radius, c.cylinder)};
        }
        case ShapeKind::mesh: return makeMesh(d, s);
    }
    return {};
}

float shapeVolume(const ShapeDesc& d, Vec3 s) {
    switch (d.kind) {
        case ShapeKind::box: {
            Vec3 h = boxHalfExtents(d, s);
            return 8 * h.x * h.y * h.z;
        }
        case ShapeKind::sphere: {
            float r = sphereRadius(d, s);
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case ShapeKind::capsule: {
            CapsuleSize c = capsuleSize(d, s);
            return kPi * c.radius * c.radius * (c.cylinder + 4.0f / 3.0f * c.radius);
        }
        case ShapeKind::mesh: {
            if (!d.mesh || d.mesh->vertices.empty()) return kMinSize;
            Vec3 lo = d.mesh->vertices.front(), hi = lo;
            for (Vec3 v : d.mesh->vertices) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
            Vec3 e = scale(hi - lo, absolute(s));
            // A flat mesh has a zero side here; the floor keeps its volume above zero, so it still
            // gets a share of a body's mass.
            return std::max(kMinSize, e.x * e.y * e.z);
        }
    }
    return kMinSize;
}

void addBoxTriangles(btTriangleMesh& mesh, Vec3 h, const Pose& pose) {
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so corner 5 is +x, -y, +z. The
    // face table relies on this numbering.
    btVector3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = toBt(pose.apply({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
    static const int faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5},
                                     {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6},
                                     {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (auto& f : faces) mesh.addTriangle(corner[f[0]], corner[f[1]], corner[f[2]]);
}

// Moves the point into the box's own frame, where one comparison per axis is enough. A point
// exactly on a face counts as outside.
bool insideBox(Vec3 point, Vec3 h, const Pose& pose) {
    Vec3 local = pose.inverse().apply(point);
    return std::abs(local.x) < h.x && std::abs(local.y) < h.y && std::abs(local.z) < h.z;
}

}  // namespace platform::physics::detail
