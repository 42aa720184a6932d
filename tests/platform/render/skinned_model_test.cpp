// Skinned models: what the reader refuses and how, the joints bound to the limbs a clip moves,
// and the skinning maths the shaders share.

#include "platform/render/skinned_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "harness/engine_fixture.h"
#include "harness/model_builder.h"
#include "platform/anim/anim_module.h"
#include "platform/anim/animation.h"
#include "platform/render/render_components.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/skinning.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace {

using namespace platform;
using testing_support::ModelSpec;

// The reference is into the mesh `primitiveMesh` hands out, dereferenced without a check, so the
// name must be one it knows. Offsets and counts in the tests below come from this mesh, so they
// follow if the box's vertex count changes.
const render::MeshData& box() {
    return *render::primitiveMesh("box");
}

// A body box on the carrier whose top face is shared half and half with an arm box on the
// carrier's child "Arm", one unit up.
ModelSpec bodyAndArm(const std::string& armJoint = "Arm") {
    // The joint "." is the carrier itself, and the other is a path from the carrier to one of its
    // children. Callers pass a path that exists nowhere to get a model that reads well but can't
    // be bound.
    ModelSpec spec;
    spec.joints = {".", armJoint};
    // The same matrix places the arm's vertices and, inverted, forms its joint's inverse bind, so
    // the two cancel at rest. A vertex written at height 1.5 is 0.5 above the joint; with "Arm" at
    // height 1 it lands on 1.5 again, and with "Arm" at 2 it lands on 2.5.
    Mat4 armRest = Mat4::trs({0, 1, 0}, Quat::identity(), Vec3::one());
    spec.inverseBinds = {Mat4::identity(), armRest.inverse()};
    spec.levels.push_back(
        {"LOD0",
         {testing_support::pieceOf(box(), Mat4::identity(), 0, "cloth", Color::red(), 1, 0.0f),
          testing_support::pieceOf(box(), armRest, 1, "skin", Color::green())}});
    return spec;
}

// Where the first piece's data sits in the binary glbOf writes: positions, normals, joints,
// weights, indices, each four-byte aligned.
size_t firstPieceOffset(const char* what) {
    // Every array before the indices has one entry for each of the n vertices, so the starts are
    // 0, 12n, 24n, 28n and 44n. This holds for byte joints only; a spec with `shortJoints` set has
    // wider joints and would put the weights further on.
    size_t n = box().vertices.size();
    size_t at = 0;
    for (auto [name, size] : {std::pair<const char*, size_t>{"POSITION", 12},
                              {"NORMAL", 12},
                              {"JOINTS_0", 4},
                              {"WEIGHTS_0", 16},
                              {"indices", 4}}) {
        // The test comes before the size is added, so the result is where the named array begins,
        // not where it ends.
        if (std::strcmp(name, what) == 0) return at;
        at += n * size;
    }
    return at;
}

// The type of the argument decides how many bytes are overwritten, so callers pass a float or a
// `uint32_t` to match the array they damage. Nothing checks the range: `at` plus the size must lie
// inside `bin`. Copying bytes avoids writing through a cast pointer.
template <class T>
void poke(std::string& bin, size_t at, T value) {
    std::memcpy(bin.data() + at, &value, sizeof value);
}

// Each case fills one of the two tampers and leaves the other as `{}`, so a single fault is at
// work. `expected` is a fragment of the message, not the whole of it.
struct DamagedCase {
    const char* name;
    testing_support::JsonTamper json;
    testing_support::BinaryTamper binary;
    const char* expected;
};

TEST(SkinnedModelFile, DamagedFilesAreOneLineErrorsNamingTheFile) {
    using nlohmann::json;
    // The JSON edits rely on the node order `glbOf` writes for this spec: node 1 is a joint and
    // node 2 the LOD0 mesh. The weight edits touch vertex 0 only: 0.25 in its first slot leaves
    // the sum below one, and -0.5 in its second slot also spoils the sum, yet the message must
    // speak of the sign.
    const DamagedCase cases[] = {
        {"no LOD0", [](json& d) { d["nodes"][2]["name"] = "Body"; }, {}, "no mesh node named LOD0"},
        {"no weights",
         [](json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); },
         {},
         "no JOINTS_0/WEIGHTS_0"},
        {"weights short of one",
         {},
         [](std::string& b) { poke(b, firstPieceOffset("WEIGHTS_0"), 0.25f); },
         "of vertex 0 sum to"},
        {"negative weight",
         {},
         [](std::string& b) { poke(b, firstPieceOffset("WEIGHTS_0") + 4, -0.5f); },
         "negative"},
        {"joint past the skin",
         {},
         [](std::string& b) { b[firstPieceOffset("JOINTS_0")] = 7; },
         "names joint 7 of 2"},
        {"more joints than the shaders take",
         [](json& d) {
             // The spec has two joints already, so 31 more make 33, the smallest count past the
             // limit of 32.
             for (int i = 0; i < 31; ++i) {
                 d["nodes"].push_back({{"name", "Extra" + std::to_string(i)}});
                 // The node was appended just above, so the last index is its own. Every added
                 // joint therefore names a real node, and the count is what is wrong with the
                 // list.
                 d["skins"][0]["joints"].push_back(d["nodes"].size() - 1);
             }
         },
         {},
         "33 joints, more than the 32"},
        {"unknown material",
         [](json& d) { d["materials"][1]["name"] = "velvet"; },
         {},
         "unknown material name \"velvet\""},
        {"index out of range",
         {},
         [](std::string& b) { poke(b, firstPieceOffset("indices"), uint32_t(9999)); },
         "index 9999 is out of range"},
        {"accessor past its view",
         [](json& d) { d["accessors"][0]["count"] = 100000; },
         {},
         "past the end"},
        {"view past its buffer",
         [](json& d) { d["bufferViews"][1]["byteOffset"] = 1 << 30; },
         {},
         "past the end"},
        {"position of two values",
         [](json& d) { d["accessors"][0]["type"] = "VEC2"; },
         {},
         "expected an accessor of 3 values"},
        {"not a position",
         {},
         [](std::string& b) { poke(b, firstPieceOffset("POSITION"), std::nanf("")); },
         "not a finite number"},
        {"lines, not triangles",
         [](json& d) { d["meshes"][0]["primitives"][1]["mode"] = 1; },
         {},
         "expected triangles"},
        {"no indices",
         [](json& d) { d["meshes"][0]["primitives"][0].erase("indices"); },
         {},
         "expected indexed triangles"},
        {"an outside buffer",
         [](json& d) {
             // A binary model carries its data inside itself, so a buffer that points at a file by
             // `uri` has to be refused, whatever that file holds.
             d["buffers"].push_back({{"uri", "/etc/hostname"}, {"byteLength", 4}});
         },
         {},
         "not a glTF binary model"},
        {"a joint without a name", [](json& d) { d["nodes"][1].erase("name"); }, {}, "has no name"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is built afresh for each case, so no damage carries over to the next one.
        std::string bytes = testing_support::glbOf(bodyAndArm(), c.json, c.binary);
        try {
            render::readSkinnedModel(bytes, "models/rig.glb");
            // Reached only if the reader returned normally. An exception of another type passes
            // the handler below and fails the test too.
            ADD_FAILURE() << "read without an error";
        } catch (const render::ModelError& e) {
            std::string what = e.what();
            // `rfind` with position 0 can match only at the very start, so this asks that the
            // message begin with the file's name, not merely contain it.
            EXPECT_EQ(what.rfind("models/rig.glb: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

TEST(SkinnedModelFile, BytesThatAreNoModelAtAll) {
    // The two cuts fall at different depths. A glTF binary has a 12-byte header and an 8-byte
    // chunk header, so 40 bytes end 20 bytes into the JSON, while the header still states the full
    // length.
    std::string whole = testing_support::glbOf(bodyAndArm());
    for (std::string bytes : {std::string("{\"asset\": 1}"), std::string(), whole.substr(0, 40),
                              whole.substr(0, whole.size() / 2)}) {
        SCOPED_TRACE(bytes.size());
        // Text, empty input and cut files must all surface as `ModelError`; an exception from the
        // JSON parser leaking out would fail here.
        EXPECT_THROW(render::readSkinnedModel(bytes, "models/rig.glb"), render::ModelError);
    }
}

TEST(SkinnedModelFile, ReadsLevelsPartsAndARigidModel) {
    ModelSpec spec = bodyAndArm();
    // The copy is taken while `spec` has one level, and only the node name is changed, so the
    // model ends up with two levels of the same geometry told apart by LOD0 and LOD1.
    ModelSpec coarse = spec;
    coarse.levels[0].node = "LOD1";
    spec.levels.push_back(coarse.levels[0]);
    render::SkinnedModel m = render::readSkinnedModel(testing_support::glbOf(spec), "m.glb");
    ASSERT_EQ(m.levels.size(), 2u);
    ASSERT_EQ(m.levels[0].parts.size(), 2u);
    EXPECT_EQ(m.levels[0].parts[0].material, render::modelMaterialIndex("cloth"));
    EXPECT_EQ(m.levels[0].parts[1].material, render::modelMaterialIndex("skin"));
    // Parts share one index array, so the second part starts right after the first box's indices.
    EXPECT_EQ(m.levels[0].parts[1].firstIndex, box().indices.size());
    // The second piece's indices point at its own vertices, after the first piece's.
    EXPECT_EQ(m.levels[0].indices[m.levels[0].parts[1].firstIndex],
              box().vertices.size() + box().indices[0]);

    // No joints and no inverse binds are given. The reader must fill in the carrier "." as the
    // single joint with full weight, so a rigid model goes through the same skinning as a rigged
    // one.
    ModelSpec rigid;
    rigid.levels.push_back(
        {"LOD0", {testing_support::pieceOf(box(), Mat4::identity(), 0, "metal")}});
    render::SkinnedModel r = render::readSkinnedModel(testing_support::glbOf(rigid), "r.glb");
    EXPECT_EQ(r.joints, std::vector<std::string>{"."});
    EXPECT_EQ(r.levels[0].vertices[5].weights[0], 1.0f);
}

TEST(SkinnedModelFile, EveryEncodingOfJointsAndIndicesReadsTheSame) {
    ModelSpec plain = bodyAndArm();
    // The default spec, with byte joints and int indices, is the reference; the loop covers the
    // three other combinations.
    render::SkinnedModel expected =
        render::readSkinnedModel(testing_support::glbOf(plain), "m.glb");
    for (auto [shortJoints, shortIndices] : {std::pair{true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string(shortJoints ? "short" : "byte") + " joints, " +
                     (shortIndices ? "short" : "int") + " indices");
        ModelSpec spec = plain;
        spec.shortJoints = shortJoints;
        spec.shortIndices = shortIndices;
        render::SkinnedModel m = render::readSkinnedModel(testing_support::glbOf(spec), "m.glb");
        EXPECT_EQ(m.levels[0].indices, expected.levels[0].indices);
        ASSERT_EQ(m.levels[0].vertices.size(), expected.levels[0].vertices.size());
        for (size_t i = 0; i < m.levels[0].vertices.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(m.levels[0].vertices[i].joints[k],
                          expected.levels[0].vertices[i].joints[k]);
                // Weights are compared as well because they follow the joints in the binary: short
                // joints take 8 bytes a vertex instead of 4, which moves the start of the weights.
                EXPECT_EQ(m.levels[0].vertices[i].weights[k],
                          expected.levels[0].vertices[i].weights[k]);
            }
    }
}

// A rig whose arm a clip lifts by one unit, wearing the body-and-arm model.
class SkinnedRig : public testing_support::EngineFixture {
  protected:
    // The component types are registered here so that the scene file can name them, and the
    // folders are made before anything is written into them. The clip's keys are a time followed
    // by a position: "Arm" goes from height 1 at time 0 to height 2 at time 1.
    void SetUp() override {
        anim::registerAnimComponents();
        render::registerRenderComponents();
        for (const char* folder : {"models", "clips", "scenes"})
            std::filesystem::create_directories(content_.path() / folder);
        testing_support::writeFile(content_.file("clips/lift.json"), R"({"length": 1, "tracks": [
            {"node": "Arm", "position": [[0, 0, 1, 0], [1, 0, 2, 0]]}]})");
        engine().addModule(std::make_unique<anim::AnimModule>());
    }
    void writeModel(const ModelSpec& spec) {
        testing_support::writeFile(content_.file("models/rig.glb"), testing_support::glbOf(spec));
    }
    // The child "Arm" sits at (0, 1, 0), the rest placement in `bodyAndArm`, so skin and limbs
    // agree before the clip plays. The rig is moved and turned so that a missing carrier transform
    // would show; the turn is about the vertical, so a lift of the arm stays purely vertical in
    // the world.
    std::unique_ptr<scene::Scene> load() {
        testing_support::writeFile(content_.file("scenes/s.json"), R"({"objects": [
            {"name": "Rig", "position": [3, 0, 2], "rotation": [0, 30, 0],
             "components": [{"type": "SkinnedMeshRenderer", "models": ["models/rig.glb"]},
                            {"type": "Animation", "clips": ["lift"]}],
             "children": [{"name": "Arm", "position": [0, 1, 0]}]}]})");
        scene::SceneLoader loader(content_.path().string());
        return loader.loadScene("scenes/s.json", "s", 1);
    }
};

TEST_F(SkinnedRig, AJointAClipMovesCarriesTheVerticesItWeightsAndNoOthers) {
    ModelSpec spec = bodyAndArm();
    writeModel(spec);
    engine().setScene(load());
    scene::Object* rig = scene().find("Rig");
    auto* renderer = rig->getComponent<render::SkinnedMeshRenderer>();
    const render::SkinnedModel* model = renderer->model();
    ASSERT_NE(model, nullptr);
    std::vector<Mat4> rest, lifted;
    // The rest pose has to be taken before the clip plays, as `pose` reads where the limbs are
    // now.
    ASSERT_TRUE(renderer->pose(rest));

    ASSERT_TRUE(rig->getComponent<anim::Animation>()->play("lift"));
    // The clip lasts 1 second, so 1.2 seconds runs past its last key and leaves the arm at height
    // 2, as checked next.
    stepSeconds(1.2f);
    ASSERT_NEAR(scene().find("Rig/Arm")->localPosition().y, 2, 1e-3f);
    ASSERT_TRUE(renderer->pose(lifted));

    // The arm's share of each vertex, as the model was written.
    std::vector<float> armShare;
    // The walk goes piece by piece, the order in which the reader joins the vertices, so
    // `armShare[i]` belongs to `vertices[i]`. Only the first two joint slots are summed.
    for (const auto& piece : spec.levels[0].pieces)
        for (size_t i = 0; i < piece.positions.size(); ++i)
            armShare.push_back((piece.joints[i][0] == 1 ? piece.weights[i][0] : 0) +
                               (piece.joints[i][1] == 1 ? piece.weights[i][1] : 0));
    const auto& vertices = model->levels[0].vertices;
    ASSERT_EQ(vertices.size(), armShare.size());
    render::Aabb bounds = render::posedBounds(*model, lifted);
    int moved = 0, still = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3 before = render::skinnedPosition(vertices[i], rest);
        Vec3 after = render::skinnedPosition(vertices[i], lifted);
        // At rest the skin sits where the carrier puts the model.
        Vec3 placed = rig->localToWorld().transformPoint(vertices[i].position);
        EXPECT_NEAR(distance(before, placed), 0, 1e-4f) << i;
        Vec3 shift = after - before;
        // The arm joint rose by exactly one unit, so a vertex rises by its arm weight: 0.5 for one
        // shared half and half, 1 for one wholly on the arm, 0 for the rest of the body.
        EXPECT_NEAR(shift.y, armShare[i], 1e-4f) << i;
        EXPECT_NEAR(std::abs(shift.x) + std::abs(shift.z), 0, 1e-4f) << i;
        (armShare[i] > 0 ? moved : still)++;
        // Six distances, one to each face of the bounds, are negative only for a vertex outside.
        // The small allowance covers rounding.
        for (float c : {after.x - bounds.min.x, bounds.max.x - after.x, after.y - bounds.min.y,
                        bounds.max.y - after.y, after.z - bounds.min.z, bounds.max.z - after.z})
            EXPECT_GE(c, -1e-4f) << "vertex " << i << " outside the posed bounds";
    }
    // These two guard the loop itself: if the model had no arm vertices, or nothing but arm
    // vertices, the checks above would prove little.
    EXPECT_GT(moved, 0);
    EXPECT_GT(still, 0);
}

TEST_F(SkinnedRig, AJointNamingNoLimbIsALoadErrorNamingItAndTheFile) {
    // The scene has "Arm" but no "Hand" below it. The file is sound in itself, so the error can
    // come only from binding it to this rig, and it has to appear at load.
    writeModel(bodyAndArm("Arm/Hand"));
    try {
        load();
        ADD_FAILURE() << "loaded";
    } catch (const scene::LoadError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("joint \"Arm/Hand\""), std::string::npos) << what;
        EXPECT_NE(what.find("models/rig.glb"), std::string::npos) << what;
        EXPECT_NE(what.find("scenes/s.json"), std::string::npos) << what;
    }
}

TEST_F(SkinnedRig, ADamagedOrMissingFileIsALoadError) {
    // The empty string stands for a missing file, not an empty one: the first pass writes
    // nonsense, the second deletes what the first wrote.
    for (std::string bytes : {std::string("nonsense"), std::string()}) {
        if (bytes.empty())
            std::filesystem::remove(content_.file("models/rig.glb"));
        else
            testing_support::writeFile(content_.file("models/rig.glb"), bytes);
        try {
            load();
            ADD_FAILURE() << "loaded";
        } catch (const scene::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("models/rig.glb: "), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(SkinnedRig, APathOutsideTheContentFolderOrNoPathAtAllIsRefused) {
    // The component is added from code, so no scene loader has validated it and the test can call
    // `validate` itself, first with the model list still empty.
    auto* r = scene().createObject("Rig")->addComponent<render::SkinnedMeshRenderer>();
    EXPECT_NE(r->validate().find("expected at least one model path"), std::string::npos);
    r->models = {"../../etc/hostname"};
    EXPECT_NE(r->validate().find("is not a path inside the content folder"), std::string::npos)
        << r->validate();
    // After a refused path no model may be held.
    EXPECT_EQ(r->model(), nullptr);
}

TEST(SkinnedMeshRendererPick, TheSameObjectPicksTheSameModelAndSiblingsSpread) {
    scene::Scene s("pick", 0);
    scene::Object* group = s.createObject("Enemies");
    std::vector<size_t> picks;
    for (int i = 0; i < 12; ++i) {
        // All twelve share name and parent, so a pick resting on those alone would give them all
        // the same model.
        auto* r = s.createObject("Fighter", group)->addComponent<render::SkinnedMeshRenderer>();
        r->models = {"a.glb", "b.glb", "c.glb"};
        // The pick is an index into `models`, and the named files need not exist for it. Asking
        // again below must give the same answer.
        picks.push_back(r->pickedModel());
        EXPECT_EQ(r->pickedModel(), picks.back());
    }
    // Same-named siblings do not all wear the same outfit.
    EXPECT_NE(std::count(picks.begin(), picks.end(), picks[0]), long(picks.size()));
}

}  // namespace
