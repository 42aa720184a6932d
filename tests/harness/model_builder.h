/*
 * Builds a model in memory as plain vertex arrays and writes it out as one binary glTF string.
 * restIn gives a limb's place, pieceOf bakes a mesh into the carrier's space with it, and the
 * pieces are gathered by level into a ModelSpec. glbOf then appends each array to a single buffer,
 * noting its offset in a view and an accessor, and wraps the JSON and the buffer as two chunks.
 * Indices tie the parts together, so the order in which nodes, accessors and materials are added
 * matters.
 */
#pragma once
// Small glTF binary models for tests and benchmarks, made from the built-in meshes laid over
// the limbs of a scene object: each piece follows one joint (or blends two), at the limb's rest
// pose. `tamper` hooks let a test damage the written JSON or binary to see the reader refuse it.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh_data.h"
#include "platform/scene/object.h"

namespace testing_support {

// The four vertex arrays run in parallel: glbOf takes the count from `positions` and reads that
// many entries from the others, so none may be shorter. Joints and weights go unread in a rigid
// model.
struct ModelPiece {
    std::string material = "plain";
    platform::Color color = platform::Color::white();
    std::vector<platform::Vec3> positions, normals;
    std::vector<std::array<uint8_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::vector<uint32_t> indices;
};

// Becomes one mesh and one node that carries it, with a primitive for each piece.
struct ModelLevelSpec {
    std::string node = "LOD0";
    std::vector<ModelPiece> pieces;
};

// A piece's joint numbers index `joints`, and `inverseBinds` needs one matrix per joint in the
// same order.
struct ModelSpec {
    std::vector<std::string> joints;  // empty: a rigid model without a skin
    std::vector<platform::Mat4> inverseBinds;
    std::vector<ModelLevelSpec> levels;
    // The narrower and wider encodings a file may use: joints as shorts instead of bytes,
    // indices as shorts instead of ints.
    bool shortJoints = false, shortIndices = false;
};

// `mesh` moved by `place` (in the carrier's space), all on `joint`; when `blendTo` is given, the
// vertices above `blendAbove` (in the mesh's own y) are shared half and half with it.
inline ModelPiece pieceOf(const platform::render::MeshData& mesh, const platform::Mat4& place,
                          uint8_t joint, std::string material = "plain",
                          platform::Color color = platform::Color::white(), int blendTo = -1,
                          float blendAbove = 1e9f) {
    ModelPiece p;
    p.material = std::move(material);
    p.color = color;
    for (const auto& v : mesh.vertices) {
        p.positions.push_back(place.transformPoint(v.position));
        // `place` may scale, so the normal is brought back to unit length.
        p.normals.push_back(place.transformDirection(v.normal).normalized());
        // The height is tested before `place` moves the vertex. With joint 1, blendTo 2 and
        // blendAbove 0, a vertex at y 0.5 gets joints 1, 2 and weights 0.5, 0.5, while one at y 0
        // stays wholly on joint 1.
        bool shared = blendTo >= 0 && v.position.y > blendAbove;
        p.joints.push_back({joint, uint8_t(shared ? blendTo : 0), 0, 0});
        p.weights.push_back({shared ? 0.5f : 1.0f, shared ? 0.5f : 0.0f, 0, 0});
    }
    p.indices = mesh.indices;
    return p;
}

// The rest pose of `limb` in `carrier`'s space, and the joint's inverse bind matrix from it.
inline platform::Mat4 restIn(const platform::scene::Object& carrier,
                             const platform::scene::Object& limb) {
    // Read from the right: limb space to world, then world into the carrier's space. The carrier's
    // matrix must be invertible.
    return carrier.localToWorld().inverse() * limb.localToWorld();
}

using JsonTamper = std::function<void(nlohmann::json&)>;
using BinaryTamper = std::function<void(std::string&)>;

namespace detail {

inline void pad(std::string& s, char with) {
    while (s.size() % 4) s.push_back(with);
}

// Copies raw memory, so T must be packed just as the accessor describes it. The offset is taken
// after padding: with 6 bytes already in `bin`, the new data starts at 8.
template <class T>
size_t append(std::string& bin, const T* data, size_t count) {
    pad(bin, '\0');
    size_t at = bin.size();
    bin.append(reinterpret_cast<const char*>(data), count * sizeof(T));
    return at;
}

}  // namespace detail

// The .glb bytes of `spec`.
inline std::string glbOf(const ModelSpec& spec, const JsonTamper& tamperJson = {},
                         const BinaryTamper& tamperBinary = {}) {
    using nlohmann::json;
    json doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0}};
    json nodes = json::array(), meshes = json::array(), accessors = json::array(),
         views = json::array(), materials = json::array();
    std::string bin;
    auto view = [&](size_t offset, size_t length) {
        views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}});
        return views.size() - 1;
    };
    // Makes a fresh view for each accessor and returns the accessor's index. Component types are
    // glTF's: 5121 unsigned byte, 5123 unsigned short, 5125 unsigned int, 5126 float.
    auto accessor = [&](size_t offset, size_t length, int componentType, size_t count,
                        const char* type) {
        accessors.push_back({{"bufferView", view(offset, length)},
                             {"componentType", componentType},
                             {"count", count},
                             {"type", type}});
        return accessors.size() - 1;
    };
    json sceneNodes = json::array();
    // Joint nodes go in before any mesh node, so joint j is also node j; the skin's joint list
    // relies on this.
    for (const std::string& j : spec.joints) {
        nodes.push_back({{"name", j}});
        sceneNodes.push_back(nodes.size() - 1);
    }
    for (const ModelLevelSpec& level : spec.levels) {
        json primitives = json::array();
        for (const ModelPiece& p : level.pieces) {
            json attributes;
            size_t n = p.positions.size();
            // Three floats make 12 bytes a vertex, so 24 vertices give a view of 288 bytes.
            attributes["POSITION"] =
                accessor(detail::append(bin, p.positions.data(), n), n * 12, 5126, n, "VEC3");
            attributes["NORMAL"] =
                accessor(detail::append(bin, p.normals.data(), n), n * 12, 5126, n, "VEC3");
            if (!spec.joints.empty()) {
                if (spec.shortJoints) {
                    std::vector<uint16_t> wide;
                    for (const auto& j : p.joints) wide.insert(wide.end(), j.begin(), j.end());
                    attributes["JOINTS_0"] = accessor(detail::append(bin, wide.data(), wide.size()),
                                                      n * 8, 5123, n, "VEC4");
                } else {
                    attributes["JOINTS_0"] =
                        accessor(detail::append(bin, p.joints.data(), n), n * 4, 5121, n, "VEC4");
                }
                attributes["WEIGHTS_0"] =
                    accessor(detail::append(bin, p.weights.data(), n), n * 16, 5126, n, "VEC4");
            }
            size_t indices;
            if (spec.shortIndices) {
                // Each index must fit in 16 bits: 70000 would be cut to 4464.
                std::vector<uint16_t> narrow(p.indices.begin(), p.indices.end());
                indices = accessor(detail::append(bin, narrow.data(), narrow.size()),
                                   narrow.size() * 2, 5123, narrow.size(), "SCALAR");
            } else {
                indices = accessor(detail::append(bin, p.indices.data(), p.indices.size()),
                                   p.indices.size() * 4, 5125, p.indices.size(), "SCALAR");
            }
            // Each piece adds its own material, even under a repeated name, so the last index is
            // always this piece's.
            materials.push_back(
                {{"name", p.material},
                 {"pbrMetallicRoughness",
                  {{"baseColorFactor", {p.color.r, p.color.g, p.color.b, p.color.a}}}}});
            primitives.push_back({{"attributes", attributes},
                                  {"indices", indices},
                                  {"material", materials.size() - 1},
                                  {"mode", 4}});
        }
        meshes.push_back({{"primitives", primitives}});
        json node = {{"name", level.node}, {"mesh", meshes.size() - 1}};
        // Index 0 is the one skin, added to the document after the levels.
        if (!spec.joints.empty()) node["skin"] = 0;
        nodes.push_back(node);
        sceneNodes.push_back(nodes.size() - 1);
    }
    if (!spec.joints.empty()) {
        std::vector<float> binds;
        for (const platform::Mat4& m : spec.inverseBinds)
            binds.insert(binds.end(), m.m.begin(), m.m.end());
        // Sixteen floats per matrix, in the order Mat4 stores them: 3 joints give 48 floats, or
        // 192 bytes.
        size_t at = detail::append(bin, binds.data(), binds.size());
        json joints = json::array();
        for (size_t j = 0; j < spec.joints.size(); ++j) joints.push_back(j);
        // This still adds a view and an accessor, so it has to come before both arrays are copied
        // into the document.
        doc["skins"] =
            json::array({{{"joints", joints},
                          {"inverseBindMatrices", accessor(at, binds.size() * 4, 5126,
                                                           spec.inverseBinds.size(), "MAT4")}}});
    }
    // Padded before its size is recorded, so byteLength equals the chunk's length unless a hook
    // changes the bytes.
    detail::pad(bin, '\0');
    doc["scenes"] = json::array({{{"nodes", sceneNodes}}});
    doc["nodes"] = nodes;
    doc["meshes"] = meshes;
    doc["accessors"] = accessors;
    doc["bufferViews"] = views;
    doc["materials"] = materials;
    doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
    if (tamperJson) tamperJson(doc);
    // The JSON is settled by now: cutting a 288-byte buffer to 100 leaves byteLength at 288 while
    // the chunk header says 100.
    if (tamperBinary) tamperBinary(bin);
    detail::pad(bin, '\0');
    std::string text = doc.dump();
    // glTF pads the JSON chunk with spaces, since zero bytes would not parse as JSON.
    detail::pad(text, ' ');

    // Writes the host's byte order; glTF wants little-endian words.
    auto word = [](std::string& out, uint32_t v) {
        out.append(reinterpret_cast<const char*>(&v), 4);
    };
    std::string out;
    word(out, 0x46546C67u);  // "glTF"
    word(out, 2);
    // The total counts the 12-byte header and 8 bytes ahead of each chunk: 400 bytes of text and
    // 288 of binary give 716.
    word(out, uint32_t(12 + 8 + text.size() + 8 + bin.size()));
    word(out, uint32_t(text.size()));
    word(out, 0x4E4F534Au);  // "JSON"
    out += text;
    word(out, uint32_t(bin.size()));
    word(out, 0x004E4942u);  // "BIN"
    out += bin;
    return out;
}

}  // namespace testing_support
