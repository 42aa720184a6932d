#pragma once
// A skinned model as read from a glTF binary (.glb) file: its levels of detail, finest first,
// each vertex weighted to at most four joints, and the joints named by the path of the object
// that moves them, relative to the object carrying the renderer ("." for that object itself).
//
// A file holds mesh nodes named LOD0, LOD1, LOD2 (LOD1 and LOD2 may be absent) using the file's
// one skin; a model without a skin is rigid and follows the carrying object. Every primitive is
// one surface region: triangles, indexed, whose material names a surface kind
// (modelMaterialNames()) and gives its colour in baseColorFactor.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/aabb.h"

namespace platform::render {

// As many joint matrices as the skinning shaders take.
inline constexpr int kMaxSkinJoints = 32;

struct SkinnedVertex {
    Vec3 position;  // in the carrying object's space, at the rest pose
    Vec3 normal;
    uint8_t joints[4];
    float weights[4];  // sum to 1
};

// One surface region of a level.
struct ModelPart {
    int material;  // index into modelMaterialNames()
    Color color;
    uint32_t firstIndex, indexCount;
};

struct ModelLevel {
    std::vector<SkinnedVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, into vertices
    std::vector<ModelPart> parts;
    float meanEdge = 0;  // of its triangles, in metres: how coarse the level is
};

struct SkinnedModel {
    std::vector<std::string> joints;  // paths below the carrying object
    std::vector<Mat4> inverseBinds;   // one a joint, in the carrying object's space
    std::vector<ModelLevel> levels;   // LOD0 first
    // For each joint, the rest-pose box of the vertices it moves (empty when it moves none):
    // posed, their union holds the posed model.
    std::vector<Aabb> jointBounds;
};

// "<file>: <what was expected>".
class ModelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses the bytes of a .glb file; `file` names it in errors. Throws ModelError.
SkinnedModel readSkinnedModel(std::string_view bytes, const std::string& file);

// The surface kinds a model's materials may name: MeshRenderer's, then the ones of people
// (cloth, skin, leather, rubber, hair, eye).
const std::vector<std::string_view>& modelMaterialNames();
// Index in modelMaterialNames(), or -1.
int modelMaterialIndex(std::string_view name);

}  // namespace platform::render
