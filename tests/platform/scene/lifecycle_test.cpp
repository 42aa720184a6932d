// The order of a frame's phases and the life of components across load, spawn, activation,
// removal and unload, read from one journal that spy components and a spy module write.
//
// Each case is a small build list of scenes (the first is loaded at the start), a number of
// frames of a fixed duration and the journal expected of them. Spies act from their frame hook
// on the frame their data names, so a case is data only. A case may keep only some kinds of
// entry ("start", or one object's "Keeper.frame") so that its journal shows what it is about.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/core/module.h"
#include "platform/physics/physics_module.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/spawn.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace {

using platform::scene::Object;
using platform::time::Routine;

std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

void note(const std::string& who, const std::string& what) { journal().push_back(who + "." + what); }

// Writes every hook it gets; on frame `atFrame` its frame hook does `act`:
//   remove | activate | deactivate | enable (the target's spy) | spawn (prefab) | load (scene) | pause
struct LifecycleSpy : platform::scene::Component {
    std::string label;  // the journal's name for it; the object's name when empty
    float routineWait = -1;  // when >= 0, start() begins a routine that waits this long
    float tickFirst = -1;    // when >= 0, start() schedules Tick after this and every tickPeriod
    float tickPeriod = 0;
    bool keep = false;
    int32_t atFrame = 0;
    std::string act;
    platform::scene::ObjectRef target;
    platform::scene::Prefab prefab;
    std::string scene;

    static void describe(platform::scene::TypeBuilder<LifecycleSpy>& t) {
        t.field("label", &LifecycleSpy::label)
            .field("routineWait", &LifecycleSpy::routineWait)
            .field("tickFirst", &LifecycleSpy::tickFirst)
            .field("tickPeriod", &LifecycleSpy::tickPeriod)
            .field("keep", &LifecycleSpy::keep)
            .field("atFrame", &LifecycleSpy::atFrame)
            .field("act", &LifecycleSpy::act)
            .field("target", &LifecycleSpy::target)
            .field("prefab", &LifecycleSpy::prefab)
            .field("scene", &LifecycleSpy::scene)
            .operation("Tick", &LifecycleSpy::Tick);
    }

    std::string name() const { return label.empty() ? object().name() : label; }
    void Tick() { note(name(), "tick"); }
    Routine waitThenNote(float wait) {
        note(name(), "routine begins");
        co_await platform::time::seconds(wait);
        note(name(), "routine ends");
    }

    void created() override {
        note(name(), "created");
        if (keep) object().keepAcrossLoads();
    }
    void onEnable() override { note(name(), "enable"); }
    void onDisable() override { note(name(), "disable"); }
    void start() override {
        note(name(), "start");
        if (routineWait >= 0) startRoutine(waitThenNote(routineWait));
        if (tickFirst >= 0) invokeRepeating("Tick", tickFirst, tickPeriod);
    }
    void physicsStep() override { note(name(), "physicsStep"); }
    void frame() override {
        note(name(), "frame");
        if (platform::time::frameCount() == atFrame) perform();
    }
    void gui() override { note(name(), "gui"); }
    void triggerEnter(platform::physics::Collider&) override { note(name(), "triggerEnter"); }
    void removed() override { note(name(), "removed"); }

    void perform() {
        if (act == "remove") object().remove();
        if (act == "activate") target->setActive(true);
        if (act == "deactivate") target->setActive(false);
        if (act == "enable") target->getComponent<LifecycleSpy>()->setEnabled(true);
        if (act == "spawn") platform::scene::spawn(prefab, {0, 0, 0});
        if (act == "load") platform::scene::load(scene);
        if (act == "pause") platform::time::setScale(0);
    }
};

struct SpyModule : platform::core::Module {
    const char* name() const override { return "spy"; }
    void sceneLoaded(platform::scene::Scene& s) override { note("M", "sceneLoaded " + s.name()); }
    void sceneStarted(platform::scene::Scene& s) override { note("M", "sceneStarted " + s.name()); }
    void sceneSetUp(platform::scene::Scene& s) override { note("M", "sceneSetUp " + s.name()); }
    void sceneUnloading(platform::scene::Scene& s) override { note("M", "sceneUnloading " + s.name()); }
    void beginFrame() override { note("M", "beginFrame"); }
    void beforePhysicsStep() override { note("M", "beforePhysicsStep"); }
    void physicsStep(float) override { note("M", "physicsStep"); }
    void afterRoutines(float) override { note("M", "afterRoutines"); }
    void draw() override { note("M", "draw"); }
    void drawGui() override { note("M", "drawGui"); }
    void endFrame() override { note("M", "endFrame"); }
};

struct Case {
    const char* name;
    std::vector<std::string> scenes;  // "first", "second", ... in build order
    int frames;
    float dt;
    std::set<std::string> keep;  // kinds ("start") or object kinds ("Keeper.frame"); empty: all
    std::vector<std::string> expected;
};

// "Keeper.routine ends" is of kind "routine"; "M.sceneLoaded first" of kind "sceneLoaded".
bool kept(const std::set<std::string>& keep, const std::string& entry) {
    if (keep.empty()) return true;
    std::string_view e = entry;
    std::string_view head = e.substr(0, e.find(' '));
    std::string_view kind = head.substr(head.find('.') + 1);
    return keep.count(std::string(kind)) || keep.count(std::string(head));
}

std::string lines(const std::vector<std::string>& entries) {
    std::string out;
    for (auto& e : entries) out += e + "\n";
    return out;
}

const char* const kSceneNames[] = {"first", "second", "third"};

class Lifecycle : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        platform::physics::registerPhysicsComponents();
        platform::scene::TypeRegistry::instance().add<LifecycleSpy>("LifecycleSpy");
        journal().clear();
    }
    void TearDown() override { journal().clear(); }

    void writeContent(const Case& c) {
        std::filesystem::create_directories(content_.path() / "scenes");
        std::filesystem::create_directories(content_.path() / "prefabs");
        std::string build = R"({"scenes": [)";
        for (size_t i = 0; i < c.scenes.size(); ++i) {
            std::string file = std::string("scenes/") + kSceneNames[i] + ".json";
            std::ofstream(content_.file(file)) << c.scenes[i];
            build += std::string(i ? ", " : "") + R"({"name": ")" + kSceneNames[i] + R"(", "file": ")" + file + "\"}";
        }
        std::ofstream(content_.file("build.json")) << build << "]}";
        std::ofstream(content_.file("prefabs/fighter.json"))
            << R"({"name": "Clone", "components": [{"type": "LifecycleSpy", "label": "Spawned"}],
                   "children": [{"name": "CloneChild",
                                 "components": [{"type": "LifecycleSpy", "label": "SpawnedChild"}]}]})";
    }

    testing_support::TempFolder content_;
};

TEST_P(Lifecycle, RecordsTheExpectedJournal) {
    const Case& c = GetParam();
    writeContent(c);
    std::vector<std::string> seen;
    {
        platform::app::Engine engine(nullptr, content_.path().string());
        engine.addModule(std::make_unique<platform::physics::PhysicsModule>());
        engine.addModule(std::make_unique<SpyModule>());
        engine.scenes().loadNow(0);
        for (int i = 0; i < c.frames; ++i) engine.frame(c.dt);
        for (auto& e : journal())
            if (kept(c.keep, e)) seen.push_back(e);
    }
    EXPECT_EQ(lines(seen), lines(c.expected));
}

const Case kCases[] = {
    {"FrameRunsEventsStepsHooksRoutinesAfterRoutinesDrawingRemovalsThenLoad",
     {R"({"objects": [
         {"name": "A", "components": [{"type": "LifecycleSpy", "routineWait": 0.01, "tickFirst": 0.01}]},
         {"name": "B", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "remove"}]},
         {"name": "C", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "load", "scene": "second"}]},
         {"name": "D", "components": [{"type": "LifecycleSpy", "routineWait": 0}]}]})",
      R"({"objects": []})"},
     2,
     0.02f,
     {},
     {"M.sceneLoaded first", "A.created", "A.enable", "B.created", "B.enable", "C.created", "C.enable",
      "D.created", "D.enable", "M.sceneStarted first",
      // frame 1: starts come first, then the scene counts as set up
      "M.beginFrame", "A.start", "A.routine begins", "B.start", "C.start", "D.start", "D.routine begins",
      "M.sceneSetUp first", "M.beforePhysicsStep", "A.physicsStep", "B.physicsStep", "C.physicsStep",
      "D.physicsStep", "M.physicsStep", "A.frame", "B.frame", "C.frame", "D.frame",
      // (a wait of no time still waits for the next frame)
      "M.afterRoutines", "M.draw", "A.gui", "B.gui", "C.gui", "D.gui", "M.drawGui", "M.endFrame",
      // frame 2: B asks for its removal and C for the second scene
      "M.beginFrame", "M.beforePhysicsStep", "A.physicsStep", "B.physicsStep", "C.physicsStep",
      "D.physicsStep", "M.physicsStep", "A.frame", "B.frame", "C.frame", "D.frame", "D.routine ends",
      "A.routine ends", "A.tick", "M.afterRoutines", "M.draw", "A.gui", "C.gui", "D.gui", "M.drawGui",
      "M.endFrame", "B.disable", "B.removed", "M.sceneUnloading first", "A.disable", "A.removed",
      "C.disable", "C.removed", "D.disable", "D.removed", "M.sceneLoaded second",
      "M.sceneStarted second"}},

    {"LongFrameRunsSeveralFixedStepsAndNoneWhileTimeStands",
     {R"({"objects": [{"name": "A", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "pause"}]}]})"},
     3,
     0.04f,
     {"beginFrame", "physicsStep", "frame"},
     {"M.beginFrame", "A.physicsStep", "M.physicsStep", "A.physicsStep", "M.physicsStep", "A.frame",
      "M.beginFrame", "A.physicsStep", "M.physicsStep", "A.physicsStep", "M.physicsStep", "A.frame",
      "M.beginFrame", "A.frame"}},

    {"EveryCreatedHookOfALoadRunsBeforeItsFirstStartAndStartBeforeTheFirstUpdate",
     {R"({"objects": [
         {"name": "A", "components": [{"type": "LifecycleSpy"}]},
         {"name": "B", "components": [{"type": "LifecycleSpy"}],
          "children": [{"name": "C", "components": [{"type": "LifecycleSpy"}]}]}]})"},
     1,
     0.02f,
     {"created", "enable", "start", "physicsStep", "frame"},
     {"A.created", "A.enable", "B.created", "C.created", "B.enable", "C.enable",
      "A.start", "B.start", "C.start",
      "A.physicsStep", "B.physicsStep", "C.physicsStep", "M.physicsStep", "A.frame", "B.frame", "C.frame"}},

    {"InactiveObjectsAreCreatedOnActivationAndSpawnedOnesAtOnceBothStartInTheNextPass",
     {R"({"objects": [
         {"name": "A", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "activate", "target": "Section"}]},
         {"name": "Section", "active": false, "children": [{"name": "Fighter", "components": [{"type": "LifecycleSpy"}]}]},
         {"name": "B", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "spawn", "prefab": "fighter"}]}]})"},
     3,
     0.02f,
     {"created", "enable", "start", "Fighter.frame", "Spawned.frame", "Spawned.physicsStep", "sceneStarted"},
     {"A.created", "A.enable", "B.created", "B.enable", "M.sceneStarted first",
      "A.start", "B.start",
      // frame 2: A switches the section on, B spawns a prefab whose hooks see it whole
      "Fighter.created", "Fighter.enable", "Spawned.created", "SpawnedChild.created", "Spawned.enable",
      "SpawnedChild.enable",
      // frame 3
      "Fighter.start", "Spawned.start", "SpawnedChild.start", "Spawned.physicsStep", "Fighter.frame",
      "Spawned.frame"}},

    // Passes skip components without hooks (the colliders here); a removal among them and a
    // spawn after it must leave every hooked component called once, in order.
    {"ComponentsWithoutHooksAmongTheLiveOnesKeepThePassesInOrderAcrossRemovalAndSpawn",
     {R"({"objects": [
         {"name": "W1", "components": [{"type": "BoxCollider"}]},
         {"name": "A", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "remove"}]},
         {"name": "W2", "components": [{"type": "BoxCollider"}]},
         {"name": "B", "components": [{"type": "LifecycleSpy"}]},
         {"name": "W3", "components": [{"type": "BoxCollider"}]},
         {"name": "C", "components": [{"type": "LifecycleSpy", "atFrame": 3, "act": "spawn", "prefab": "fighter"}]},
         {"name": "W4", "components": [{"type": "BoxCollider"}]}]})"},
     4,
     0.02f,
     {"frame"},
     {"A.frame", "B.frame", "C.frame",
      "A.frame", "B.frame", "C.frame",
      "B.frame", "C.frame",
      "B.frame", "C.frame", "Spawned.frame", "SpawnedChild.frame"}},

    {"ComponentThatLoadsDisabledIsCreatedAtLoadAndStartsOnceEnabled",
     {R"({"objects": [
         {"name": "A", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "enable", "target": "B"}]},
         {"name": "B", "components": [{"type": "LifecycleSpy", "enabled": false}]}]})"},
     3,
     0.02f,
     {"created", "enable", "start", "B.frame"},
     {"A.created", "A.enable", "B.created", "A.start", "B.enable", "B.start", "B.frame"}},

    {"DeactivationRunsDisabledHooksKeepsRoutinesAndReactivationDoesNotCreateOrStartAgain",
     {R"({"objects": [
         {"name": "A", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "deactivate", "target": "B"}]},
         {"name": "B", "components": [{"type": "LifecycleSpy", "routineWait": 0.03}]},
         {"name": "C", "components": [{"type": "LifecycleSpy", "atFrame": 4, "act": "activate", "target": "B"}]}]})"},
     5,
     0.02f,
     {"B.created", "B.enable", "B.disable", "B.start", "B.frame", "B.routine"},
     {"B.created", "B.enable", "B.start", "B.routine begins", "B.frame",
      // frame 2: A switches B off before B's turn
      "B.disable",
      // frame 3: the routine goes on while B is off
      "B.routine ends",
      // frame 4: C switches B on after B's turn; frame 5
      "B.enable", "B.frame"}},

    {"RemovalWaitsForTheEndOfTheFrameTakesChildrenAndEndsRoutinesAndTimers",
     {R"({"objects": [
         {"name": "A", "components": [{"type": "LifecycleSpy", "atFrame": 2, "act": "remove",
                                        "routineWait": 0.05, "tickFirst": 0.05, "tickPeriod": 0.02}],
          "children": [{"name": "Child", "components": [{"type": "LifecycleSpy", "routineWait": 0.02,
                                                          "tickFirst": 0.02}]}]},
         {"name": "B", "components": [{"type": "LifecycleSpy"}]}]})"},
     5,
     0.02f,
     {"A.frame", "gui", "Child.frame", "endFrame", "disable", "removed", "routine", "tick"},
     {"A.routine begins", "Child.routine begins",
      "A.frame", "Child.frame", "A.gui", "Child.gui", "B.gui", "M.endFrame",
      // frame 2: A asks for its removal; it and its child get no more hooks, but what is due
      // in this frame still runs; A's later routine and timer never do
      "A.frame", "Child.routine ends", "Child.tick", "B.gui", "M.endFrame", "Child.disable",
      "Child.removed", "A.disable", "A.removed",
      "B.gui", "M.endFrame", "B.gui", "M.endFrame", "B.gui", "M.endFrame"}},

    {"UnloadEndsRoutinesWhileKeptObjectsSurviveWithTheirComponentsAndRoutines",
     {R"({"objects": [
         {"name": "Keeper", "components": [{"type": "LifecycleSpy", "keep": true, "routineWait": 0.05},
                                           {"type": "LifecycleSpy", "label": "Keeper2", "tickFirst": 0.05}],
          "children": [{"name": "Gun", "components": [{"type": "LifecycleSpy"}]}]},
         {"name": "Goner", "components": [{"type": "LifecycleSpy", "routineWait": 0.05, "tickFirst": 0.05,
                                          "atFrame": 2, "act": "load", "scene": "second"}]}]})",
      R"({"objects": [{"name": "Newcomer", "components": [{"type": "LifecycleSpy"}]}]})"},
     4,
     0.02f,
     {"created", "start", "disable", "removed", "routine", "tick", "sceneLoaded", "sceneStarted",
      "sceneSetUp", "sceneUnloading", "Gun.frame", "Newcomer.frame"},
     {"M.sceneLoaded first", "Keeper.created", "Keeper2.created", "Gun.created", "Goner.created",
      "M.sceneStarted first",
      "Keeper.start", "Keeper.routine begins", "Keeper2.start", "Gun.start", "Goner.start",
      "Goner.routine begins", "M.sceneSetUp first", "Gun.frame",
      // frame 2: Goner asks for the second scene
      "Gun.frame", "M.sceneUnloading first", "Goner.disable", "Goner.removed", "M.sceneLoaded second",
      "Newcomer.created", "M.sceneStarted second",
      // frame 3
      "Newcomer.start", "M.sceneSetUp second", "Gun.frame", "Newcomer.frame",
      // frame 4: the kept routine and timer carry on; Goner's are gone
      "Gun.frame", "Newcomer.frame", "Keeper.routine ends", "Keeper2.tick"}},

    {"TriggerHooksComeInsideTheFixedStepAfterThePhysicsStepHooks",
     {R"({"objects": [
         {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                         {"type": "LifecycleSpy"}]},
         {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.5},
                                         {"type": "Rigidbody", "useGravity": false},
                                         {"type": "LifecycleSpy"}]}]})"},
     1,
     0.02f,
     {"physicsStep", "triggerEnter", "frame"},
     {"Zone.physicsStep", "Ball.physicsStep", "Zone.triggerEnter", "Ball.triggerEnter", "M.physicsStep",
      "Zone.frame", "Ball.frame"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
