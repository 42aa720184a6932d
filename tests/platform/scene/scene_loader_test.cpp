// Scene and prefab files: what they build, and the one-line errors for bad ones.

#include <gtest/gtest.h>

#include <fstream>

#include "harness/engine_fixture.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/detail/scene_passes.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/spawn.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace {

using platform::scene::LoadError;

// Has one field of each kind the loader must convert: numbers, an object reference, a list of
// them, a prefab name and a reference to a component. The defaults 7 and 1.5 are unlike zero, so a
// field that the file leaves out can be told from one that was cleared.
struct Holder : platform::scene::Component {
    int32_t count = 7;
    float speed = 1.5f;
    platform::scene::ObjectRef target;
    std::vector<platform::scene::ObjectRef> list;
    platform::scene::Prefab drop;
    platform::scene::ComponentRef<Holder> peer;
    int32_t secret = 0;
    // Not described to the loader, so it changes only through Press and counts the calls a button
    // makes.
    int pressed = 0;
    void Press() { ++pressed; }
    static void describe(platform::scene::TypeBuilder<Holder>& t) {
        // Ties the JSON keys to the members. An internal field is known by name but refused when a
        // file sets it, with a message of its own instead of "has no field". An operation is what
        // a button's onClick reaches as "Holder.Press".
        t.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("target", &Holder::target)
            .field("list", &Holder::list)
            .field("drop", &Holder::drop)
            .field("peer", &Holder::peer)
            .internal("secret", &Holder::secret)
            .operation("Press", &Holder::Press);
    }
};

struct Picky : platform::scene::Component {
    float size = 1;
    // Judges the component as a whole once its fields are set. For a size of -2 the text follows
    // the component's place in the error, as in "components/0: size: expected non-negative
    // values"; a size of 0 is accepted.
    std::string validate() const override { return size >= 0 ? "" : "size: expected non-negative values"; }
    static void describe(platform::scene::TypeBuilder<Picky>& t) { t.field("size", &Picky::size); }
};

// Fields with ranges of their own, a colour's (0 to 1) by default.
struct Ranged : platform::scene::Component {
    struct Box {
        float edge = 1;
        // A record's fields carry ranges like those of a component, and an error inside one adds
        // the record's key to the place: "box/edge".
        static void describe(platform::scene::RecordBuilder<Box>& r) { r.field("edge", &Box::edge, {0, 1e4}); }
    };
    int32_t level = 0;
    float weight = 1;
    platform::Vec2 size{1, 1};
    platform::Color tint;
    Box box;
    static void describe(platform::scene::TypeBuilder<Ranged>& t) {
        // The two numbers are the lowest and highest value allowed. For a vector they hold for
        // each element, so a size of [1, 1e5] fails at "size/1", against 1 to 16384. The tint is
        // given no range here and so gets the default one.
        t.field("level", &Ranged::level, {0, 31})
            .field("weight", &Ranged::weight, {0, 1e6})
            .field("size", &Ranged::size, {1, 16384})
            .field("tint", &Ranged::tint)
            .record("box", &Ranged::box);
    }
};

// Names one asset of each kind that a library checks, and a model, which none does.
struct Kit : platform::scene::Component {
    // A file gives these fields bare names, and each kind has its own folder: a sound "gone" is
    // looked for at sounds/gone.json, a model "box" at models/box.json.
    platform::scene::SoundClip sound;
    platform::scene::Sprite icon;
    std::vector<platform::scene::AnimClip> clips;
    platform::scene::Model model;
    static void describe(platform::scene::TypeBuilder<Kit>& t) {
        t.field("sound", &Kit::sound).field("icon", &Kit::icon).field("clips", &Kit::clips).field("model", &Kit::model);
    }
};

// Builds a small content folder on disk before each test and loads scenes from it, so the tests go
// through real files and paths. A test adds or replaces files with write, then calls load for a
// scene or errorOf for the message of a refusal.
class SceneLoaderTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // The names given here are the ones the JSON uses as "type". They have to be registered
        // before a load, which refuses a type name it does not know.
        platform::scene::TypeRegistry::instance().add<Holder>("Holder");
        platform::scene::TypeRegistry::instance().add<Picky>("Picky");
        platform::scene::TypeRegistry::instance().add<Kit>("Kit");
        platform::scene::TypeRegistry::instance().add<Ranged>("Ranged");
        platform::ui::registerUiComponents();
        platform::audio::registerAudioComponents();
        platform::anim::registerAnimComponents();
        // An ofstream creates a file but not its folder, and write does not check the result, so a
        // missing folder would make the files below vanish without a sign.
        for (const char* folder : {"sounds", "sprites", "clips", "models"})
            std::filesystem::create_directories(content_.path() / folder);
        // One small valid file for each kind of asset that has a check, used to show that good
        // assets load.
        write("sounds/tick.json", R"({"layers": [{"type": "click"}]})");
        write("sprites/dot.json", R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [2, 2], "radius": 1, "fill": "#ffffff"}]})");
        write("clips/nod.json", R"({"length": 1, "tracks": []})");
        std::filesystem::create_directories(content_.path() / "scenes");
        std::filesystem::create_directories(content_.path() / "prefabs");
        // The target "Lid" is a path inside the prefab, not inside the scene, so it must lead to
        // the instance's own lid whatever name the instance gets. The count of 2 differs from the
        // default of 7, which tells the prefab's value from the component's.
        write("prefabs/crate.json",
              R"({"name": "Crate", "components": [{"type": "Holder", "target": "Lid", "count": 2}],
                  "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
        // Two siblings with one name, which makes the prefab invalid. It does no harm to tests
        // that do not name it.
        write("prefabs/twins.json", R"({"name": "Twins", "children": [{"name": "Kid"}, {"name": "Kid"}]})");
        // Two roots wired to each other, one of them a crate whose overrides reach the other.
        write("prefabs/pair.json",
              R"({"objects": [
                  {"prefab": "crate", "name": "Body", "overrides": {".": {"components": {"Holder": {"peer": "Panel"}}}}},
                  {"name": "Panel", "components": [{"type": "Holder", "target": "Body/Lid", "list": ["Body", "Panel"]}]}]})");
    }
    // Replaces a file that already exists. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk before a load reads it.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(content_.file(rel)) << text;
    }
    // The scene is always written as scenes/s.json, which is why the expected errors begin with
    // that path. Each call makes a new loader, so what is remembered from one load to the next
    // cannot be held in the loader. The caller owns the scene returned; it is not made the
    // engine's current one. A LoadError passes through to the caller.
    std::unique_ptr<platform::scene::Scene> load(const std::string& text) {
        write("scenes/s.json", text);
        platform::scene::SceneLoader loader(content_.path().string());
        return loader.loadScene("scenes/s.json", "s", 1);
    }
    // Turns a refused load into its message. A load that succeeds gives a text that matches no
    // expected message, so a missing error fails the comparison. An exception of another type is
    // not caught here and fails the test.
    std::string errorOf(const std::string& text) {
        try {
            load(text);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(SceneLoaderTest, FieldsOverrideDefaultsAndReferencesResolve) {
    auto s = load(R"({"objects": [
        {"name": "A", "components": [{"type": "Holder", "speed": 4, "target": "B/C",
                                      "list": ["B", "B/C"], "drop": "crate", "peer": "B/C"}]},
        {"name": "B", "children": [{"name": "C", "components": [{"type": "Holder"}]}]}]})");
    // The component belongs to the scene, so the pointer is valid only while s is alive. A names
    // B/C, which stands later in the file: paths can be resolved only once the objects they name
    // have been built.
    auto* a = s->find("A")->getComponent<Holder>();
    EXPECT_EQ(a->count, 7) << "unset fields keep the component's default";
    EXPECT_EQ(a->speed, 4);
    EXPECT_EQ(a->target.get(), s->find("B/C"));
    ASSERT_EQ(a->list.size(), 2u);
    EXPECT_EQ(a->drop.name, "crate");
    // The file gives just a path, and the field's type decides which component is taken from the
    // object found there.
    EXPECT_EQ(a->peer.get(), s->find("B/C")->getComponent<Holder>());
}

TEST_F(SceneLoaderTest, PrefabInstanceResolvesInsideItselfAndTakesOverrides) {
    // The keys of "overrides" are paths inside the prefab, with "." for its root. Only what they
    // name changes: the count goes from the crate's 2 to 9, while its target keeps the value from
    // the prefab.
    auto s = load(R"({"objects": [
        {"prefab": "crate", "name": "Box1", "position": [5, 0, 0],
         "overrides": {".": {"components": {"Holder": {"count": 9}}}, "Lid": {"active": false}}}]})");
    auto* box = s->find("Box1");
    ASSERT_NE(box, nullptr);
    auto* h = box->getComponent<Holder>();
    EXPECT_EQ(h->count, 9);
    // The root is now called Box1, yet the prefab's "Lid" still finds its child, because the path
    // starts at the instance's root.
    EXPECT_EQ(h->target.get(), s->find("Box1/Lid"));
    EXPECT_FALSE(s->find("Box1/Lid")->activeSelf());
    // The lid's own x is 0 and its parent stands at 5, so the world x is 5.
    EXPECT_FLOAT_EQ(s->find("Box1/Lid")->position().x, 5);
}

TEST_F(SceneLoaderTest, PrefabOfSeveralRootsPlacesThemTogetherWiredByRootName) {
    // A prefab that places the pair and gives its panel a child that points back into it.
    write("prefabs/signed_pair.json",
          R"({"objects": [{"prefab": "pair", "overrides": {"Panel": {"children": [
              {"name": "Sign", "components": [{"type": "Holder", "target": "Body"}]}]}}}]})");
    // Three files now add to the same objects: crate, pair and signed_pair, with the scene's
    // overrides on top. Each path has to be resolved in the scope of the file that wrote it. The
    // override of "Panel/Note" is written before the one that adds Note, and "After" is named
    // before it is built.
    auto s = load(R"({"objects": [
        {"name": "Before"},
        {"prefab": "signed_pair", "overrides": {
            "Body": {"position": [3, 0, 0]},
            "Panel/Note": {"active": false},
            "Panel": {"children": [{"name": "Note"}]},
            "Panel/Sign": {"components": {"Holder": {"count": 5, "list": ["After", "Panel/Note"]}}}}},
        {"name": "After", "components": [{"type": "Holder", "target": "Panel/Sign"}]}]})");
    std::vector<std::string> roots;
    for (auto& r : s->roots()) roots.push_back(r->name());
    // A prefab of several roots adds no object of its own: one entry in the scene's list becomes
    // Body and Panel, between the entries before and after it.
    EXPECT_EQ(roots, (std::vector<std::string>{"Before", "Body", "Panel", "After"}))
        << "the roots stand where the instance does, the nested pair's two among them";

    // The checks go from the innermost file outwards: the crate's path, the pair's wiring, then
    // what signed_pair and the scene add.
    auto* body = s->find("Body")->getComponent<Holder>();
    auto* panel = s->find("Panel")->getComponent<Holder>();
    EXPECT_EQ(body->target.get(), s->find("Body/Lid")) << "the crate's own path stays inside it";
    EXPECT_EQ(body->peer.get(), panel) << "the pair's override of the crate reaches its other root";
    EXPECT_EQ(panel->target.get(), s->find("Body/Lid"));
    ASSERT_EQ(panel->list.size(), 2u);
    EXPECT_EQ(panel->list[0].get(), s->find("Body"));
    EXPECT_EQ(panel->list[1].get(), s->find("Panel"));
    // The scene moves only Body, to x = 3; the lid follows as its child with a local x of 0.
    EXPECT_FLOAT_EQ(s->find("Body/Lid")->position().x, 3);

    // One child comes from signed_pair and one from the scene's override, so overrides add to the
    // children and do not replace them.
    ASSERT_EQ(s->find("Panel")->childCount(), 2u);
    EXPECT_EQ(s->find("Panel")->children()[0]->name(), "Sign") << "the prefab's children come first";
    auto* sign = s->find("Panel/Sign")->getComponent<Holder>();
    // The scene's override sets just the count and the list, so the target given in signed_pair
    // has to survive it.
    EXPECT_EQ(sign->target.get(), s->find("Body"));
    EXPECT_EQ(sign->count, 5);
    ASSERT_EQ(sign->list.size(), 2u);
    EXPECT_EQ(sign->list[0].get(), s->find("After")) << "the scene's overrides resolve in the scene";
    EXPECT_FALSE(s->find("Panel/Note")->activeSelf()) << "an override reaches a child another adds";
    EXPECT_EQ(s->find("After")->getComponent<Holder>()->target.get(), s->find("Panel/Sign"));
}

// Each case has a single defect, so the message shows which rule refused it. The cases run from
// broken syntax through unknown names and wrong types to limits on values and counts of names.
TEST_F(SceneLoaderTest, BadFilesNameTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        // The whole scene file. Where the defect lies in a prefab, the scene only names that
        // prefab, and the message shows which file gets the blame.
        const char* text;
        // Part of the error, made of the file, the place and what was expected. The place is a
        // JSON pointer with array positions from 0. A slash inside a key is written as ~1, so the
        // override key "Lid/Knob" appears as "Lid~1Knob".
        const char* message;
    };
    // The numeric cases sit just past a limit: 2147483648 is one more than a 32-bit integer holds,
    // 3.5e38 lies above the largest float of about 3.4e38, and -100001 is one below the lowest
    // position. A layer of 4294967296 would wrap to 0 if it were cut to 32 bits before the check,
    // and so pass as valid. Among duplicate names the place is that of the later sibling; for a
    // prefab of several roots it is the instance's place, whichever root clashes.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A",, } ]})", "scenes/s.json: /: parse error"},
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "scenes/s.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Holder", "cuont": 1}]}]})",
         "scenes/s.json: /objects/0/components/0/cuont: \"Holder\" has no field \"cuont\""},
        {R"({"objects": [{"components": [{"type": "Holder", "count": "three"}]}]})",
         "scenes/s.json: /objects/0/components/0/count: expected an integer, found a string"},
        {R"({"objects": [{"components": [{"type": "Holder", "secret": 1}]}]})",
         "/objects/0/components/0/secret: \"secret\" of \"Holder\" is set by the component itself"},
        {R"({"objects": [{"components": [{"type": "Holder", "target": "Missing/Thing"}]}]})",
         "/objects/0/components/0/target: no object at \"Missing/Thing\""},
        {R"({"objects": [{"components": [{"type": "Holder", "drop": "ghost"}]}]})",
         "/objects/0/components/0/drop: no prefab named \"ghost\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder"}, {"type": "Button",
            "onClick": [{"target": "A", "call": "Holder.Fly"}]}]}]})",
         "/objects/0/components/1/onClick/0/call: \"Holder\" has no operation \"Fly\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder"}, {"type": "Button",
            "onClick": [{"target": null, "call": "Holder.Press"}]}]}]})",
         "scenes/s.json: /objects/0/components/1/onClick/0/target: expected the path of the object to call, found null"},
        {R"({"objects": [{"name": "A", "colour": "red"}]})", "scenes/s.json: /objects/0/colour: unknown key"},
        {R"({"objects": [{"prefab": "crate", "overrides": {"Lid": {"components": {"Holder": {"count": 1}}}}}]})",
         "scenes/s.json: /objects/0/overrides/Lid/components/Holder: the object has no \"Holder\" component"},
        {R"({"objects": [{"prefab": "crate", "overrides": {"Nope": {"active": false}}}]})",
         "/objects/0/overrides/Nope: no object \"Nope\" in the prefab"},
        {R"({"objects": [{"prefab": "crate", "overrides": {"Lid/Knob": {"active": false}}}]})",
         "/objects/0/overrides/Lid~1Knob: no object \"Lid/Knob\" in the prefab"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "/objects/0/position: expected [x, y, z]"},
        {R"({"objects": [{"prefab": "pair", "position": [1, 0, 0]}]})",
         "/objects/0/position: a prefab of several roots takes only \"overrides\""},
        {R"({"objects": [{"prefab": "pair", "overrides": {"Lid": {"active": false}}}]})",
         "/objects/0/overrides/Lid: no object \"Lid\" in the prefab"},
        {R"({"objects": [{"prefab": "crate", "overrides": {"Lid": {"children": {"name": "X"}}}}]})",
         "/objects/0/overrides/Lid/children: expected an array, found an object"},
        {R"({"objects": [{"components": [{"type": "Holder", "drop": "pair"}]}]})",
         "prefabs/pair.json: /: a prefab of several roots is placed by a file, not spawned"},
        {R"({"objects": [{"children": [{"components": [{"type": "Picky", "size": -2}]}]}]})",
         "scenes/s.json: /objects/0/children/0/components/0: size: expected non-negative values"},
        // Values that would not survive their conversion: infinite as floats, layers that wrap.
        {R"({"objects": [{"name": "A", "position": [0, 1e308, 0]}]})",
         "scenes/s.json: /objects/0/position/1: expected a number within float range"},
        {R"({"objects": [{"name": "A", "rotation": [-1e39, 0, 0]}]})",
         "scenes/s.json: /objects/0/rotation/0: expected a number within float range"},
        {R"({"objects": [{"components": [{"type": "Holder", "speed": 3.5e38}]}]})",
         "scenes/s.json: /objects/0/components/0/speed: expected a number within float range"},
        {R"({"objects": [{"components": [{"type": "Holder", "count": 2147483648}]}]})",
         "scenes/s.json: /objects/0/components/0/count: expected a 32-bit integer"},
        {R"({"objects": [{"components": [{"type": "Holder", "count": -3e9}]}]})",
         "scenes/s.json: /objects/0/components/0/count: expected a 32-bit integer"},
        {R"({"objects": [{"name": "A", "layer": 4294967296}]})", "scenes/s.json: /objects/0/layer: expected a layer from 0 to 31"},
        {R"({"objects": [{"name": "A", "layer": 32}]})", "scenes/s.json: /objects/0/layer: expected a layer from 0 to 31"},
        {R"({"objects": [{"prefab": "crate", "overrides": {"Lid": {"layer": -1}}}]})",
         "scenes/s.json: /objects/0/overrides/Lid/layer: expected a layer from 0 to 31"},
        {R"({"name": 5, "objects": []})", "scenes/s.json: /name: expected a string, found an integer"},
        // A path names one object, so siblings may not share a name.
        {R"({"objects": [{"name": "A"}, {"name": "A"}]})",
         "scenes/s.json: /objects/1: a second object named \"A\" among its siblings"},
        {R"({"objects": [{"name": "P", "children": [{"name": "C"}, {"prefab": "crate", "name": "C"}]}]})",
         "scenes/s.json: /objects/0/children/1: a second object named \"C\" among its siblings"},
        {R"({"objects": [{"prefab": "crate"}, {"prefab": "crate"}]})",
         "scenes/s.json: /objects/1: a second object named \"Crate\" among its siblings"},
        {R"({"objects": [{"children": [{"name": "Panel"}, {"prefab": "pair"}]}]})",
         "scenes/s.json: /objects/0/children/1: a second object named \"Panel\" among its siblings"},
        {R"({"objects": [{"prefab": "crate", "children": [{"name": "Lid"}]}]})",
         "scenes/s.json: /objects/0/children/0: a second object named \"Lid\" among its siblings"},
        {R"({"objects": [{"components": [{"type": "Holder", "drop": "twins"}]}]})",
         "prefabs/twins.json: /children/1: a second object named \"Kid\" among its siblings"},
        // Values that fit their type yet mean nothing: placements and ranged fields.
        {R"({"objects": [{"name": "A", "position": [0, 0, 1e6]}]})",
         "scenes/s.json: /objects/0/position/2: expected a number from -100000 to 100000, found 1000000"},
        {R"({"objects": [{"name": "A", "scale": [1, 2147483648, 1]}]})",
         "scenes/s.json: /objects/0/scale/1: expected a number from 0.001 to 10000"},
        {R"({"objects": [{"name": "A", "scale": [0, 1, 1]}]})",
         "scenes/s.json: /objects/0/scale/0: expected a number from 0.001 to 10000"},
        {R"({"objects": [{"prefab": "crate", "overrides": {"Lid": {"position": [-1e5, 0, -100001]}}}]})",
         "scenes/s.json: /objects/0/overrides/Lid/position/2: expected a number from -100000 to 100000"},
        {R"({"objects": [{"components": [{"type": "Ranged", "level": -1}]}]})",
         "scenes/s.json: /objects/0/components/0/level: expected a number from 0 to 31, found -1"},
        {R"({"objects": [{"components": [{"type": "Ranged", "weight": 9.2e18}]}]})",
         "scenes/s.json: /objects/0/components/0/weight: expected a number from 0 to 1000000"},
        {R"({"objects": [{"components": [{"type": "Ranged", "size": [1, 1e5]}]}]})",
         "scenes/s.json: /objects/0/components/0/size/1: expected a number from 1 to 16384"},
        {R"({"objects": [{"components": [{"type": "Ranged", "tint": [0, 0, 1.5]}]}]})",
         "scenes/s.json: /objects/0/components/0/tint/2: expected a number from 0 to 1, found 1.5"},
        {R"({"objects": [{"components": [{"type": "Ranged", "tint": [0, 0, 0, -1]}]}]})",
         "scenes/s.json: /objects/0/components/0/tint/3: expected a number from 0 to 1, found -1"},
        {R"({"objects": [{"components": [{"type": "Ranged", "box": {"edge": 2147483648}}]}]})",
         "scenes/s.json: /objects/0/components/0/box/edge: expected a number from 0 to 10000"},
    };
    for (const Case& c : cases) {
        std::string err = errorOf(c.text);
        // The message may stand anywhere in the error, since some cases leave out the file in
        // front or the value found at the end. EXPECT lets the remaining cases run after a
        // failure.
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err << "\nfor: " << c.text;
    }
}

// What is wrong in one of an object's components also names the object by its path, so the
// line leads to the object without counting array places.
TEST_F(SceneLoaderTest, ErrorsInAnObjectsComponentsNameItsPath) {
    struct Case {
        // A whole JSON array, put in as it stands after the key "components".
        const char* components;  // of the object Yard/Gate
        const char* message;
    };
    // Covers the different stages that can refuse a component: its type, a field's name, a
    // reference and its own validate. Each must add the object's path in the same form.
    const Case cases[] = {
        {R"([{"type": "Nope"}])", "unknown component type \"Nope\" (object \"Yard/Gate\")"},
        {R"([{"type": "Holder", "cuont": 1}])", "has no field \"cuont\" (object \"Yard/Gate\")"},
        {R"([{"type": "Holder", "target": "Missing"}])",
         "no object at \"Missing\" (object \"Yard/Gate\")"},
        {R"([{"type": "Picky", "size": -2}])",
         "size: expected non-negative values (object \"Yard/Gate\")"},
    };
    for (const Case& c : cases) {
        // The text added last closes Gate, its parent's children, Yard, the list of objects and
        // the file, in that order.
        std::string err = errorOf(std::string(R"({"objects": [{"name": "Yard", "children": [)") +
                                  R"({"name": "Gate", "components": )" + c.components + "}]}]}");
        // Only the common start of the place is checked, because the cases end at different
        // depths: at the type, at a field or at the component itself.
        EXPECT_NE(err.find("scenes/s.json: /objects/0/children/0/components/0"), std::string::npos)
            << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    }
}

TEST_F(SceneLoaderTest, BrokenPrefabFailsAtSceneLoadNotAtSpawn) {
    // A boolean must not pass as the integer 1.
    write("prefabs/broken.json", R"({"name": "B", "components": [{"type": "Holder", "count": true}]})");
    // The scene places no instance of the prefab and only names it in a field. The error still
    // comes from the load, and names the prefab's file with a place counted inside it.
    std::string err = errorOf(R"({"objects": [{"components": [{"type": "Holder", "drop": "broken"}]}]})");
    EXPECT_NE(err.find("prefabs/broken.json: /components/0/count: expected an integer"), std::string::npos) << err;
}

// Nesting multiplies: nine prefabs of ten instances each would place 10^9 objects.
TEST_F(SceneLoaderTest, WhatOneSceneMayPlaceIsCapped) {
    // Builds a chain in which each of p0 to p7 holds ten instances of the next, and p8 holds none,
    // so p9 need not exist. The number of instances grows as 1 + 10 + 100 + 1000 + 10000 = 11111
    // by p4, which is already past the cap of 10000.
    for (int level = 0; level < 9; ++level) {
        std::string children;
        // The ten siblings get different names, P0 to P9; otherwise the rule against equal names
        // would refuse the file before the cap is met.
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) +
                        R"(", "prefab": "p)" + std::to_string(level + 1) + "\"}";
        write("prefabs/p" + std::to_string(level) + ".json",
              R"({"name": "P", "children": [)" + (level < 8 ? children : "") + "]}");
    }
    const std::string nested = errorOf(R"({"objects": [{"prefab": "p0"}]})");
    // Only the middle of the message is checked; the place where the count runs out depends on the
    // order in which instances are expanded.
    EXPECT_NE(nested.find(": more than 10000 prefab instances in "), std::string::npos) << nested;

    std::string many;
    // Runs to 100000 inclusive, which makes 100001 objects. The last has index 100000 and is the
    // first beyond the cap, so the error must point at exactly that one.
    for (int i = 0; i <= 100000; ++i)
        many += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + "\"}";
    const std::string flat = errorOf(R"({"objects": [)" + many + "]}");
    EXPECT_EQ(flat, "scenes/s.json: /objects/100000: more than 100000 objects in scenes/s.json");
}

TEST_F(SceneLoaderTest, PrefabsThatNameEachOtherAreCheckedOnce) {
    // A prefab may spawn another that spawns the first again; checking them ends.
    write("prefabs/hen.json", R"({"name": "Hen", "components": [{"type": "Holder", "drop": "egg"}]})");
    write("prefabs/egg.json", R"({"name": "Egg", "components": [{"type": "Holder", "drop": "hen"}]})");
    // Each prefab names the other in a field and does not place it, so the files form a loop but
    // the scene stays finite. A check that followed the names without remembering which prefabs it
    // had seen would not return.
    auto s = load(R"({"objects": [{"prefab": "egg"}]})");
    EXPECT_EQ(s->find("Egg")->getComponent<Holder>()->drop.name, "hen");
}

// A damaged sound, sprite or clip fails the load of the scene (or prefab) that names it, headless
// too, with its library's own error; it does not wait for the first use to log and run on.
TEST_F(SceneLoaderTest, DamagedAssetsFailTheSceneThatNamesThem) {
    std::string manyClicks = R"({"layers": [)";
    // 65 layers, one more than the 64 allowed, each valid by itself, so the count alone can be the
    // reason for the refusal.
    for (int i = 0; i < 65; ++i) manyClicks += std::string(i ? "," : "") + R"({"type": "click"})";
    manyClicks += "]}";
    write("sounds/hiss.json", R"({"layers": [{"type": "noise"}]})");
    write("sounds/many.json", manyClicks);
    write("sprites/blot.json", R"({"size": [8, 8], "shapes": [{}]})");
    write("clips/wave.json", R"({"length": 0, "tracks": []})");
    // Carries the damaged sound inside a prefab, so it can be reached both by placing the prefab
    // and by naming it in a field to spawn later.
    write("prefabs/noisy.json", R"({"name": "Noisy", "components": [{"type": "Kit", "sound": "hiss"}]})");
    struct Case {
        const char* text;
        const char* message;
    };
    // A damaged file is blamed itself, with a place inside it, even when it is reached through a
    // prefab. A file that does not exist has no such place, so the last case blames the field in
    // the scene that names it.
    const Case cases[] = {
        {R"({"objects": [{"components": [{"type": "Kit", "sound": "hiss"}]}]})",
         "sounds/hiss.json: /layers/0/duration: expected a number from 0.001 to 30 (it is required)"},
        {R"({"objects": [{"components": [{"type": "Kit", "sound": "many"}]}]})",
         "sounds/many.json: /layers: expected at most 64 layers, found 65"},
        {R"({"objects": [{"components": [{"type": "Kit", "icon": "blot"}]}]})",
         "sprites/blot.json: /shapes/0/type: is required"},
        {R"({"objects": [{"components": [{"type": "Kit", "clips": ["nod", "wave"]}]}]})",
         "clips/wave.json: /length: expected a length above 0 seconds"},
        {R"({"objects": [{"prefab": "noisy"}]})", "sounds/hiss.json: /layers/0/duration: expected a number"},
        {R"({"objects": [{"components": [{"type": "Holder", "drop": "noisy"}]}]})",
         "sounds/hiss.json: /layers/0/duration: expected a number"},
        {R"({"objects": [{"components": [{"type": "Kit", "sound": "gone"}]}]})",
         "scenes/s.json: /objects/0/components/0/sound: no sound named \"gone\" (expected sounds/gone.json)"},
    };
    for (const Case& c : cases) {
        std::string err = errorOf(c.text);
        // rfind with position 0 can match only at the start, so the error has to begin with the
        // asset's file and not with the scene's path.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << "got: " << err << "\nfor: " << c.text;
    }
    // The counterpart to the failures: sound, sprite and clip files that are in order pass the
    // same checks.
    auto s = load(R"({"objects": [{"name": "K", "components": [{"type": "Kit", "sound": "tick", "icon": "dot", "clips": ["nod"]}]}]})");
    EXPECT_EQ(s->find("K")->getComponent<Kit>()->icon.name, "dot");
}

// Each asset file is checked once while it stays as it was, so that loading a level again costs
// nothing more; a file that changes is checked again.
TEST_F(SceneLoaderTest, AnAssetIsCheckedAgainOnlyOnceItsFileChanges) {
    int checks = 0;
    std::string lastFile;
    // Stands in as the check for models and counts its calls. The second call throws, to act as a
    // file that has been damaged. The error is thrown as a DataError and must reach errorOf as
    // something it catches as a LoadError.
    platform::scene::setAssetCheck(platform::scene::AssetKind::model,
                                   [&](const std::string&, const std::string& file) {
                                       ++checks;
                                       lastFile = file;
                                       if (checks == 2) throw platform::core::DataError(file + ": /: damaged");
                                   });
    write("models/box.json", "{}");
    // Two components name the same model, so one load already meets the file twice.
    const std::string scene = R"({"objects": [{"components": [{"type": "Kit", "model": "box"}, {"type": "Kit", "model": "box"}]}]})";
    load(scene);
    load(scene);
    // Four mentions in two loads lead to one check. The loads use separate loaders, so the result
    // is remembered outside them.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(lastFile, "models/box.json");
    write("models/box.json", "{\"changed\": 1}");
    auto file = content_.path() / "models" / "box.json";
    // Both writes may fall within one tick of the file system's clock. Moving the time on by a
    // second makes the change visible to a comparison of times.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_EQ(errorOf(scene), "models/box.json: /: damaged");
    // A file that failed is not taken as checked.
    load(scene);
    // The file has not changed since the second check failed, yet it is checked a third time; had
    // the failure been remembered as done, the count would stay at 2.
    EXPECT_EQ(checks, 3);
    // The check refers to locals of this test, so it is taken out before they go out of scope.
    platform::scene::setAssetCheck(platform::scene::AssetKind::model, nullptr);
}

TEST_F(SceneLoaderTest, SpawnedPrefabGetsCreatedHooksAndButtonsCallBoundOperations) {
    auto s = load(R"({"objects": [{"name": "A", "components": [{"type": "Holder"},
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "A", "call": "Holder.Press"}]}]}]})");
    // The engine takes the scene over and s must not be used afterwards. spawn is given no scene,
    // so the one it should use has to be in place first.
    engine().setScene(std::move(s));
    platform::scene::Object* crate = platform::scene::spawn(platform::scene::Prefab{"crate"}, {1, 2, 3});
    ASSERT_NE(crate, nullptr);
    // No step has run since spawn, so the component must have been created within the call.
    EXPECT_TRUE(crate->getComponent<Holder>()->isCreated());
    EXPECT_FLOAT_EQ(crate->position().z, 3);
    auto& a = *scene().find("A");
    // The click goes from the button's onClick entry to the object at "A" and calls Press on its
    // Holder, which raises pressed from 0 to 1.
    EXPECT_TRUE(platform::ui::EventSystem::click(a, 1));
    EXPECT_EQ(a.getComponent<Holder>()->pressed, 1);
    a.getComponent<platform::ui::Button>()->interactable = false;
    platform::ui::EventSystem::click(a, 1);
    // The count stays at 1 from the first click, which shows that the second had no effect.
    EXPECT_EQ(a.getComponent<Holder>()->pressed, 1) << "a non-interactable button calls nothing";
}

}  // namespace
