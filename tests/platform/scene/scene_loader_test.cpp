// Scene and prefab files: what they build, and the one-line errors for bad ones.

#include <gtest/gtest.h>

#include <fstream>

#include "harness/engine_fixture.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/detail/scene_passes.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/spawn.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace {

using platform::scene::LoadError;

struct Holder : platform::scene::Component {
    int32_t count = 7;
    float speed = 1.5f;
    platform::scene::ObjectRef target;
    std::vector<platform::scene::ObjectRef> list;
    platform::scene::Prefab drop;
    platform::scene::ComponentRef<Holder> peer;
    int32_t secret = 0;
    int pressed = 0;
    void Press() { ++pressed; }
    static void describe(platform::scene::TypeBuilder<Holder>& t) {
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
    std::string validate() const override { return size >= 0 ? "" : "size: expected non-negative values"; }
    static void describe(platform::scene::TypeBuilder<Picky>& t) { t.field("size", &Picky::size); }
};

class SceneLoaderTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        platform::scene::TypeRegistry::instance().add<Holder>("Holder");
        platform::scene::TypeRegistry::instance().add<Picky>("Picky");
        platform::ui::registerUiComponents();
        std::filesystem::create_directories(content_.path() / "scenes");
        std::filesystem::create_directories(content_.path() / "prefabs");
        write("prefabs/crate.json",
              R"({"name": "Crate", "components": [{"type": "Holder", "target": "Lid", "count": 2}],
                  "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
        // Two roots wired to each other, one of them a crate whose overrides reach the other.
        write("prefabs/pair.json",
              R"({"objects": [
                  {"prefab": "crate", "name": "Body", "overrides": {".": {"components": {"Holder": {"peer": "Panel"}}}}},
                  {"name": "Panel", "components": [{"type": "Holder", "target": "Body/Lid", "list": ["Body", "Panel"]}]}]})");
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(content_.file(rel)) << text;
    }
    std::unique_ptr<platform::scene::Scene> load(const std::string& text) {
        write("scenes/s.json", text);
        platform::scene::SceneLoader loader(content_.path().string());
        return loader.loadScene("scenes/s.json", "s", 1);
    }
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
    auto* a = s->find("A")->getComponent<Holder>();
    EXPECT_EQ(a->count, 7) << "unset fields keep the component's default";
    EXPECT_EQ(a->speed, 4);
    EXPECT_EQ(a->target.get(), s->find("B/C"));
    ASSERT_EQ(a->list.size(), 2u);
    EXPECT_EQ(a->drop.name, "crate");
    EXPECT_EQ(a->peer.get(), s->find("B/C")->getComponent<Holder>());
}

TEST_F(SceneLoaderTest, PrefabInstanceResolvesInsideItselfAndTakesOverrides) {
    auto s = load(R"({"objects": [
        {"prefab": "crate", "name": "Box1", "position": [5, 0, 0],
         "overrides": {".": {"components": {"Holder": {"count": 9}}}, "Lid": {"active": false}}}]})");
    auto* box = s->find("Box1");
    ASSERT_NE(box, nullptr);
    auto* h = box->getComponent<Holder>();
    EXPECT_EQ(h->count, 9);
    EXPECT_EQ(h->target.get(), s->find("Box1/Lid"));
    EXPECT_FALSE(s->find("Box1/Lid")->activeSelf());
    EXPECT_FLOAT_EQ(s->find("Box1/Lid")->position().x, 5);
}

TEST_F(SceneLoaderTest, PrefabOfSeveralRootsPlacesThemTogetherWiredByRootName) {
    // A prefab that places the pair and gives its panel a child that points back into it.
    write("prefabs/signed_pair.json",
          R"({"objects": [{"prefab": "pair", "overrides": {"Panel": {"children": [
              {"name": "Sign", "components": [{"type": "Holder", "target": "Body"}]}]}}}]})");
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
    EXPECT_EQ(roots, (std::vector<std::string>{"Before", "Body", "Panel", "After"}))
        << "the roots stand where the instance does, the nested pair's two among them";

    auto* body = s->find("Body")->getComponent<Holder>();
    auto* panel = s->find("Panel")->getComponent<Holder>();
    EXPECT_EQ(body->target.get(), s->find("Body/Lid")) << "the crate's own path stays inside it";
    EXPECT_EQ(body->peer.get(), panel) << "the pair's override of the crate reaches its other root";
    EXPECT_EQ(panel->target.get(), s->find("Body/Lid"));
    ASSERT_EQ(panel->list.size(), 2u);
    EXPECT_EQ(panel->list[0].get(), s->find("Body"));
    EXPECT_EQ(panel->list[1].get(), s->find("Panel"));
    EXPECT_FLOAT_EQ(s->find("Body/Lid")->position().x, 3);

    ASSERT_EQ(s->find("Panel")->childCount(), 2u);
    EXPECT_EQ(s->find("Panel")->children()[0]->name(), "Sign") << "the prefab's children come first";
    auto* sign = s->find("Panel/Sign")->getComponent<Holder>();
    EXPECT_EQ(sign->target.get(), s->find("Body"));
    EXPECT_EQ(sign->count, 5);
    ASSERT_EQ(sign->list.size(), 2u);
    EXPECT_EQ(sign->list[0].get(), s->find("After")) << "the scene's overrides resolve in the scene";
    EXPECT_FALSE(s->find("Panel/Note")->activeSelf()) << "an override reaches a child another adds";
    EXPECT_EQ(s->find("After")->getComponent<Holder>()->target.get(), s->find("Panel/Sign"));
}

TEST_F(SceneLoaderTest, BadFilesNameTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    };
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
    };
    for (const Case& c : cases) {
        std::string err = errorOf(c.text);
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err << "\nfor: " << c.text;
    }
}

TEST_F(SceneLoaderTest, BrokenPrefabFailsAtSceneLoadNotAtSpawn) {
    write("prefabs/broken.json", R"({"name": "B", "components": [{"type": "Holder", "count": true}]})");
    std::string err = errorOf(R"({"objects": [{"components": [{"type": "Holder", "drop": "broken"}]}]})");
    EXPECT_NE(err.find("prefabs/broken.json: /components/0/count: expected an integer"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, PrefabsThatNameEachOtherAreCheckedOnce) {
    // A prefab may spawn another that spawns the first again; checking them ends.
    write("prefabs/hen.json", R"({"name": "Hen", "components": [{"type": "Holder", "drop": "egg"}]})");
    write("prefabs/egg.json", R"({"name": "Egg", "components": [{"type": "Holder", "drop": "hen"}]})");
    auto s = load(R"({"objects": [{"prefab": "egg"}]})");
    EXPECT_EQ(s->find("Egg")->getComponent<Holder>()->drop.name, "hen");
}

TEST_F(SceneLoaderTest, SpawnedPrefabGetsCreatedHooksAndButtonsCallBoundOperations) {
    auto s = load(R"({"objects": [{"name": "A", "components": [{"type": "Holder"},
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "A", "call": "Holder.Press"}]}]}]})");
    engine().setScene(std::move(s));
    platform::scene::Object* crate = platform::scene::spawn(platform::scene::Prefab{"crate"}, {1, 2, 3});
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(platform::scene::detail::ComponentState::created(*crate->getComponent<Holder>()));
    EXPECT_FLOAT_EQ(crate->position().z, 3);
    auto& a = *scene().find("A");
    EXPECT_TRUE(platform::ui::EventSystem::click(a, 1));
    EXPECT_EQ(a.getComponent<Holder>()->pressed, 1);
    a.getComponent<platform::ui::Button>()->interactable = false;
    platform::ui::EventSystem::click(a, 1);
    EXPECT_EQ(a.getComponent<Holder>()->pressed, 1) << "a non-interactable button calls nothing";
}

}  // namespace
