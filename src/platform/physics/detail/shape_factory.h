#pragma once
// Builds Bullet shapes from shape descriptions, and the plain geometry the world needs around
// them (volumes for the centre of mass, the box test for rays that start inside).

#include <memory>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/detail/shape_desc.h"

namespace platform::physics::detail {

// A shape with the triangle data it points into (meshes only).
struct ShapeHolder {
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
};

// The shape as the object's `scale` (its lossy scale) stretches it, centred on its own origin.
// Non-uniform scale stretches boxes and meshes exactly; spheres take the largest axis, capsules
// the largest of x and z for the radius and y for the height. Degenerate sizes become 1 mm.
ShapeHolder makeShape(const ShapeDesc& desc, Vec3 scale);

// Volume in cubic metres of the scaled shape (meshes count as their bounding box).
float shapeVolume(const ShapeDesc& desc, Vec3 scale);

// Half extents in metres of a scaled box.
Vec3 boxHalfExtents(const ShapeDesc& desc, Vec3 scale);

// Adds the twelve triangles of a box placed at `pose` to `mesh`.
void addBoxTriangles(btTriangleMesh& mesh, Vec3 halfExtents, const Pose& pose);

// Whether `point` (world) lies inside a box of these half extents placed at `pose`.
bool insideBox(Vec3 point, Vec3 halfExtents, const Pose& pose);

}  // namespace platform::physics::detail
