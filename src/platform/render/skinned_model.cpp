/*
 * Turns the bytes of a binary glTF file into a SkinnedModel, or throws a ModelError that names the
 * file and the problem. The skin is read first, because its joint count decides what each
 * primitive must supply; then come the levels of detail, finest first, whose primitives are merged
 * into one vertex and index array per level. Reader stands between the parsed file and the rest,
 * checking accessor bounds before elements are copied out. The joints' bounds are measured last,
 * over all the levels.
 */
#include "platform/render/skinned_model.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/render/mesh_renderer.h"

namespace platform::render {
namespace {

// Finest first. Reading stops at the first name the file lacks, so a LOD2 without a LOD1 is
// ignored.
constexpr const char* kLevelNames[] = {"LOD0", "LOD1", "LOD2"};
// Four weights in a float file rarely sum to exactly 1.
constexpr float kWeightSlack = 0.01f;

// Throws "<file>: <problem>".
class Reader {
  public:
    // Keeps references to both arguments, so the parsed model and the file name must outlive the
    // reader.
    Reader(const tinygltf::Model& gltf, const std::string& file) : gltf_(gltf), file_(file) {}

    [[noreturn]] void fail(const std::string& problem) const {
        throw ModelError(file_ + ": " + problem);
    }

    // The bytes of accessor `index` as `count` elements of `components` values of
    // `componentSize` bytes; checks every bound on the way.
    struct View {
        // Points into the glTF buffer and is valid only while the parsed model lives. Elements lie
        // stride bytes apart, and nothing promises that they are aligned for their type.
        const unsigned char* data;
        size_t count, stride;
        int componentType;
    };
    // Follows the chain from accessor to buffer view to buffer, checking each index before it is
    // used. `what` only names the data in the error text.
    View view(int index, const std::string& what, int type) const {
        if (index < 0 || size_t(index) >= gltf_.accessors.size())
            fail(what + ": accessor " + std::to_string(index) + " is out of range");
        const tinygltf::Accessor& a = gltf_.accessors[size_t(index)];
        if (a.sparse.isSparse) fail(what + ": expected a plain accessor, got a sparse one");
        size_t components = size_t(tinygltf::GetNumComponentsInType(uint32_t(type)));
        if (a.type != type)
            fail(what + ": expected an accessor of " + std::to_string(components) + " values");
        int componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
        if (componentSize <= 0) fail(what + ": unknown component type");
        if (a.bufferView < 0 || size_t(a.bufferView) >= gltf_.bufferViews.size())
            fail(what + ": buffer view " + std::to_string(a.bufferView) + " is out of range");
        const tinygltf::BufferView& bv = gltf_.bufferViews[size_t(a.bufferView)];
        if (bv.buffer < 0 || size_t(bv.buffer) >= gltf_.buffers.size())
            fail(what + ": buffer " + std::to_string(bv.buffer) + " is out of range");
        const auto& bytes = gltf_.buffers[size_t(bv.buffer)].data;
        size_t element = size_t(componentSize) * components;
        // A byteStride of 0 means the elements are tightly packed, so the step is the element's
        // own size, such as 12 bytes for three floats.
        size_t stride = bv.byteStride ? bv.byteStride : element;
        // Compared by subtraction, since byteOffset + byteLength could wrap around for hostile
        // sizes; the first test keeps the subtraction from going below zero.
        if (bv.byteOffset > bytes.size() || bv.byteLength > bytes.size() - bv.byteOffset)
            fail(what + ": buffer view reaches past the end of its buffer");
        // The tests run in this order so that neither the subtraction nor the multiplication can
        // wrap and the stride is known to be nonzero before the division. Ten 12-byte elements in
        // a view of 120 bytes pass: 9 <= 120 / 12, and 9 * 12 + 12 = 120. With 119 bytes the
        // division still allows 9, and the last test refuses them.
        bool fits =
            a.count == 0 || (a.byteOffset <= bv.byteLength && stride >= element &&
                             (a.count - 1) <= (bv.byteLength - a.byteOffset) / stride &&
                             a.byteOffset + (a.count - 1) * stride + element <= bv.byteLength);
        if (!fits) fail(what + ": accessor reaches past the end of its buffer view");
        return {bytes.data() + bv.byteOffset + a.byteOffset, a.count, stride, a.componentType};
    }

    std::vector<Vec3> vectors(int index, const std::string& what) const {
        View v = view(index, what, TINYGLTF_TYPE_VEC3);
        if (v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) fail(what + ": expected floats");
        std::vector<Vec3> out(v.count);
        for (size_t i = 0; i < v.count; ++i) {
            float f[3];
            // Copied rather than read through a float pointer, because the file's offsets may
            // leave the data unaligned.
            std::memcpy(f, v.data + i * v.stride, sizeof f);
            // One NaN or infinity would spread into the mean edge length and the joints' bounds,
            // so the file is refused here.
            if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2]))
                fail(what + ": value " + std::to_string(i) + " is not a finite number");
            out[i] = {f[0], f[1], f[2]};
        }
        return out;
    }

    // Unsigned integers of one of the `allowed` component types.
    std::vector<uint32_t> integers(int index, const std::string& what, int type,
                                   std::initializer_list<int> allowed) const {
        View v = view(index, what, type);
        bool ok = false;
        for (int t : allowed) ok = ok || v.componentType == t;
        if (!ok)
            fail(what + ": expected unsigned " +
                 (allowed.size() == 2 ? "bytes or shorts" : "bytes, shorts or ints"));
        size_t n = size_t(tinygltf::GetNumComponentsInType(uint32_t(type)));
        size_t size = size_t(tinygltf::GetComponentSizeInBytes(uint32_t(v.componentType)));
        // Flat: value c of element i lands at i * n + c, widened to 32 bits whatever its width in
        // the file.
        std::vector<uint32_t> out(v.count * n);
        for (size_t i = 0; i < v.count; ++i)
            for (size_t c = 0; c < n; ++c) {
                const unsigned char* at = v.data + i * v.stride + c * size;
                if (size == 1) out[i * n + c] = *at;
                if (size == 2) {
                    uint16_t s;
                    std::memcpy(&s, at, 2);
                    out[i * n + c] = s;
                }
                if (size == 4) std::memcpy(&out[i * n + c], at, 4);
            }
        return out;
    }

    std::vector<float> floats(int index, const std::string& what, int type) const {
        View v = view(index, what, type);
        if (v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) fail(what + ": expected floats");
        size_t n = size_t(tinygltf::GetNumComponentsInType(uint32_t(type)));
        std::vector<float> out(v.count * n);
        for (size_t i = 0; i < v.count; ++i) {
            // The values within an element are contiguous; the stride applies only from one
            // element to the next.
            std::memcpy(&out[i * n], v.data + i * v.stride, n * 4);
            for (size_t c = 0; c < n; ++c)
                if (!std::isfinite(out[i * n + c]))
                    fail(what + ": value " + std::to_string(i) + " is not a finite number");
        }
        return out;
    }

    const tinygltf::Model& gltf() const { return gltf_; }

  private:
    const tinygltf::Model& gltf_;
    const std::string& file_;
};

std::string shortNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// Gives -1 for a missing attribute. readPrimitive tests for that first, so the error names the
// attribute instead of an accessor out of range.
int attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

// Appends one primitive to `level` as a new part. Vertices are stored before the indices are
// checked, so a throw leaves `level` half filled; the caller lets it go with the exception. A
// jointCount of 0 marks a rigid model, for which joints and weights are neither required nor read.
void readPrimitive(const Reader& r, const tinygltf::Primitive& p, const std::string& where,
                   size_t jointCount, ModelLevel& level) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) r.fail(where + ": expected triangles");
    if (p.indices < 0) r.fail(where + ": expected indexed triangles");
    if (attribute(p, "POSITION") < 0) r.fail(where + ": no POSITION");
    if (attribute(p, "NORMAL") < 0) r.fail(where + ": no NORMAL");
    bool skinned = jointCount > 0;
    if (skinned && (attribute(p, "JOINTS_0") < 0 || attribute(p, "WEIGHTS_0") < 0))
        r.fail(where + ": no JOINTS_0/WEIGHTS_0 for the skin");

    auto positions = r.vectors(attribute(p, "POSITION"), where + ": POSITION");
    auto normals = r.vectors(attribute(p, "NORMAL"), where + ": NORMAL");
    if (normals.size() != positions.size())
        r.fail(where + ": NORMAL has " + std::to_string(normals.size()) + " values, POSITION " +
               std::to_string(positions.size()));
    std::vector<uint32_t> joints;
    std::vector<float> weights;
    if (skinned) {
        joints = r.integers(
            attribute(p, "JOINTS_0"), where + ": JOINTS_0", TINYGLTF_TYPE_VEC4,
            {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
        weights = r.floats(attribute(p, "WEIGHTS_0"), where + ": WEIGHTS_0", TINYGLTF_TYPE_VEC4);
        if (joints.size() != positions.size() * 4 || weights.size() != positions.size() * 4)
            r.fail(where + ": JOINTS_0 and WEIGHTS_0 need one value a vertex");
    }

    if (p.material < 0 || size_t(p.material) >= r.gltf().materials.size())
        r.fail(where + ": expected a material");
    const tinygltf::Material& m = r.gltf().materials[size_t(p.material)];
    // The material is matched by name alone; of its other properties only the base colour is kept.
    int material = modelMaterialIndex(m.name);
    if (material < 0) r.fail(where + ": unknown material name \"" + m.name + "\"");
    const auto& c = m.pbrMetallicRoughness.baseColorFactor;
    Color color =
        c.size() == 4 ? Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])} : Color::white();

    // Primitives number their vertices from 0, but the level shares one array. If earlier
    // primitives left 100 vertices, index 5 of this one is stored as 105.
    uint32_t base = uint32_t(level.vertices.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // The default puts the full weight on joint 0. Rigid vertices keep it, which ties them to
        // the single "." joint that readSkin makes.
        SkinnedVertex v{positions[i], normals[i], {0, 0, 0, 0}, {1, 0, 0, 0}};
        if (skinned) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                uint32_t j = joints[i * 4 + size_t(k)];
                float w = weights[i * 4 + size_t(k)];
                if (w < 0)
                    r.fail(where + ": WEIGHTS_0 of vertex " + std::to_string(i) + " is negative");
                // Only joints that carry weight have to exist; an unused slot may name any number
                // in the file and is stored as joint 0.
                if (w > 0 && j >= jointCount)
                    r.fail(where + ": JOINTS_0 of vertex " + std::to_string(i) + " names joint " +
                           std::to_string(j) + " of " + std::to_string(jointCount));
                // The narrowing to a byte holds because j is below jointCount, which readSkin
                // limits to kMaxSkinJoints; raising that limit past 256 would make joints wrap
                // onto each other.
                v.joints[k] = uint8_t(w > 0 ? j : 0);
                v.weights[k] = w;
                sum += w;
            }
            // Also keeps the division below away from zero. Weights of 0.5, 0.3, 0.2 and 0.005 sum
            // to 1.005 and pass, and the 0.5 becomes about 0.4975; a sum of 1.02 is refused.
            if (std::fabs(sum - 1) > kWeightSlack)
                r.fail(where + ": WEIGHTS_0 of vertex " + std::to_string(i) + " sum to " +
                       shortNumber(sum) + ", expected 1");
            for (float& w : v.weights) w /= sum;
        }
        level.vertices.push_back(v);
    }

    auto indices =
        r.integers(p.indices, where + ": indices", TINYGLTF_TYPE_SCALAR,
                   {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
    if (indices.empty() || indices.size() % 3 != 0)
        r.fail(where + ": expected a whole number of triangles, got " +
               std::to_string(indices.size()) + " indices");
    // Made before the loop appends anything, so the current index count is where this part starts.
    ModelPart part{material, color, uint32_t(level.indices.size()), uint32_t(indices.size())};
    for (uint32_t i : indices) {
        // Checked against this primitive's own vertices before the base is added; afterwards a bad
        // index could land on another primitive's vertices unnoticed.
        if (i >= positions.size())
            r.fail(where + ": index " + std::to_string(i) + " is out of range (" +
                   std::to_string(positions.size()) + " vertices)");
        level.indices.push_back(base + i);
    }
    level.parts.push_back(part);
}

// Each triangle adds three edges and has three indices, so the index count is also the edge count:
// a single 3-4-5 triangle gives 12 / 3 = 4. An edge shared by two triangles counts twice. The sum
// is kept in double so that many short edges do not lose precision.
float meanEdge(const ModelLevel& level) {
    double sum = 0;
    for (size_t t = 0; t + 2 < level.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            Vec3 a = level.vertices[level.indices[t + size_t(e)]].position;
            Vec3 b = level.vertices[level.indices[t + size_t((e + 1) % 3)]].position;
            sum += double(distance(a, b));
        }
    return level.indices.empty() ? 0.0f : float(sum / double(level.indices.size()));
}

// Takes the first node of that name in file order; later ones with the same name are ignored.
const tinygltf::Node* levelNode(const tinygltf::Model& gltf, const char* name) {
    for (const auto& n : gltf.nodes)
        if (n.name == name) return &n;
    return nullptr;
}

// Fills joints and inverseBinds in parallel, one entry a joint in the skin's order. That order
// must stay, because JOINTS_0 holds positions in this list and not node numbers.
void readSkin(const Reader& r, const tinygltf::Model& gltf, SkinnedModel& model) {
    if (gltf.skins.size() > 1)
        r.fail("expected one skin, got " + std::to_string(gltf.skins.size()));
    if (gltf.skins.empty()) {
        // A rigid model: one joint, the carrying object itself.
        model.joints = {"."};
        model.inverseBinds = {Mat4::identity()};
        return;
    }
    const tinygltf::Skin& skin = gltf.skins.front();
    if (skin.joints.empty()) r.fail("skin: expected joints");
    if (skin.joints.size() > size_t(kMaxSkinJoints))
        r.fail("skin: " + std::to_string(skin.joints.size()) + " joints, more than the " +
               std::to_string(kMaxSkinJoints) + " the shaders take");
    for (int j : skin.joints) {
        if (j < 0 || size_t(j) >= gltf.nodes.size())
            r.fail("skin: joint node " + std::to_string(j) + " is out of range");
        const std::string& name = gltf.nodes[size_t(j)].name;
        // The name is needed because SkinnedMeshRenderer uses it as the path to the limb that
        // moves the joint.
        if (name.empty()) r.fail("skin: joint node " + std::to_string(j) + " has no name");
        model.joints.push_back(name);
    }
    if (skin.inverseBindMatrices < 0) r.fail("skin: expected inverseBindMatrices");
    auto values =
        r.floats(skin.inverseBindMatrices, "skin: inverseBindMatrices", TINYGLTF_TYPE_MAT4);
    if (values.size() != skin.joints.size() * 16)
        r.fail("skin: expected one inverse bind matrix a joint");
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        Mat4 m;
        // glTF stores a matrix column by column and the values are copied in that order, so this
        // depends on Mat4::m being laid out the same way.
        for (size_t k = 0; k < 16; ++k) m.m[k] = values[j * 16 + k];
        model.inverseBinds.push_back(m);
    }
}

// Boxes are in the space of the stored vertex positions, not in the joint's own space. A vertex
// widens the box of each joint that has weight on it, and a joint that moves no vertex keeps an
// empty box. Slots without weight have to be skipped: they are stored as joint 0, whose box would
// otherwise grow to hold nearly the whole model.
void measureJoints(SkinnedModel& model) {
    model.jointBounds.assign(model.joints.size(), Aabb::empty());
    for (const ModelLevel& level : model.levels)
        for (const SkinnedVertex& v : level.vertices)
            for (int k = 0; k < 4; ++k)
                if (v.weights[k] > 0)
                    model.jointBounds[v.joints[k]].include({v.position, v.position});
}

}  // namespace

// The mesh renderer's names come first, so a material they share has the same index in both lists;
// new names belong at the end. The list is built on the first call and then shared.
const std::vector<std::string_view>& modelMaterialNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all = MeshRenderer::materialNames();
        for (std::string_view extra : {"cloth", "skin", "leather", "rubber", "hair", "eye"})
            all.push_back(extra);
        return all;
    }();
    return names;
}

// The index is the position in modelMaterialNames(), which readPrimitive stores in each part; -1
// stands for an unknown name.
int modelMaterialIndex(std::string_view name) {
    const auto& names = modelMaterialNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}

// Builds the model in a local and returns it only when every step has passed, so a caller gets a
// whole model or an exception.
SkinnedModel readSkinnedModel(std::string_view bytes, const std::string& file) {
    // The loader takes the length as an unsigned int; a larger size would be cut short by the cast
    // below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max())
        throw ModelError(file + ": too large for a model file");
    tinygltf::TinyGLTF loader;
    // Everything a model needs is inside the file: no images, nothing else read from disk.
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string* err, std::string*, int, int,
           const unsigned char*, int, void*) {
            if (err) *err = "expected no images";
            return false;
        },
        nullptr);
    tinygltf::FsCallbacks noFiles{};
    // With these callbacks, a buffer that refers to an outside file is not found, so loading a
    // model cannot reach the disk.
    noFiles.FileExists = [](const std::string&, void*) { return false; };
    noFiles.ExpandFilePath = [](const std::string& path, void*) { return path; };
    noFiles.ReadWholeFile = [](std::vector<unsigned char>*, std::string* err, const std::string&,
                               void*) {
        if (err) *err = "expected every buffer inside the file";
        return false;
    };
    noFiles.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&,
                                void*) { return false; };
    loader.SetFsCallbacks(noFiles);

    tinygltf::Model gltf;
    std::string err, warn;
    bool ok = loader.LoadBinaryFromMemory(&gltf, &err, &warn,
                                          reinterpret_cast<const unsigned char*>(bytes.data()),
                                          unsigned(bytes.size()));
    // Made before the result is tested, so that a failed load is reported through the same fail()
    // as the later checks.
    Reader r(gltf, file);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // Trailing breaks and spaces are already gone; the inner breaks become spaces so that the
        // loader's messages fit on one line.
        for (char& c : err)
            if (c == '\n') c = ' ';
        r.fail("not a glTF binary model (" + (err.empty() ? std::string("unreadable") : err) + ")");
    }

    SkinnedModel model;
    readSkin(r, gltf, model);
    for (const char* name : kLevelNames) {
        const tinygltf::Node* node = levelNode(gltf, name);
        // Only the first level is required. For a later one the absence simply ends the list, and
        // the model has fewer levels.
        if (!node) {
            if (model.levels.empty()) r.fail("no mesh node named LOD0");
            break;
        }
        std::string where = name;
        if (node->mesh < 0 || size_t(node->mesh) >= gltf.meshes.size())
            r.fail(where + ": expected a mesh");
        const tinygltf::Mesh& mesh = gltf.meshes[size_t(node->mesh)];
        if (mesh.primitives.empty()) r.fail(where + ": expected primitives");
        ModelLevel level;
        // A rigid model does have one joint, ".", yet 0 is passed for it so that readPrimitive
        // does not ask for joints and weights the file need not have.
        size_t jointCount = gltf.skins.empty() ? 0 : model.joints.size();
        for (size_t i = 0; i < mesh.primitives.size(); ++i)
            readPrimitive(r, mesh.primitives[i], where + ": primitive " + std::to_string(i),
                          jointCount, level);
        if (level.vertices.size() > size_t(std::numeric_limits<uint32_t>::max()))
            r.fail(where + ": too many vertices");
        // Taken once all the primitives are in, so the mean covers the whole level and not just
        // one part.
        level.meanEdge = meanEdge(level);
        model.levels.push_back(std::move(level));
    }
    // Has to come after the loop, since it walks the vertices of every level and sizes its boxes
    // by the joints readSkin found.
    measureJoints(model);
    return model;
}

}  // namespace platform::render
