// Values that fit their C++ type yet mean nothing in play are refused where scene data sets them,
// with the file, the place and the range.

#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace {

using testing_support::GameHarness;

// Builds a one-object scene around the given components, loads it and turns the outcome into text:
// the loader's message if it refuses, or a fixed marker if it accepts. `components` is the inside
// of a JSON array, so several components can be passed separated by commas.
std::string errorOf(GameHarness& game, const std::string& components) {
    const std::string text =
        R"({"objects": [{"name": "Probe", "components": [)" + components + "]}]}";
    // Only LoadError becomes a result; an exception of another type leaves the helper and fails
    // the calling test.
    try {
        // The path given here is what the messages start with, so it must match the one in the
        // expected place below.
        platform::scene::loaderFor(game.engine().contentDir())
            .loadSceneText(text, "scenes/probe.json", "probe", 99);
    } catch (const platform::scene::LoadError& e) {
        return e.what();
    }
    // No expected message begins with this text, so a case whose bad value is accepted fails its
    // comparison and prints it.
    return "(no error)";
}

TEST(FieldRanges, ComponentsRefuseValuesBeyondWhatTheyMean) {
    GameHarness game;
    struct Case {
        const char* components;
        // A leading ':' marks a refusal reported against the component as a whole instead of one
        // field's path.
        const char* message;  // after "scenes/probe.json: /objects/0/components/0/"
    };
    // An index in a path counts from 0, so "size/1" is the second number of the box's size. City 5
    // fits the field's own range of 1 to 2147483647 and is refused by the narrower limit of 4
    // cities, while -1 already fails the field's range.
    const Case cases[] = {
        {R"({"type": "Rigidbody", "mass": 2147483648})",
         "mass: expected a number from 0 to 1000000"},
        {R"({"type": "Rigidbody", "mass": -1})", "mass: expected a number from 0 to 1000000"},
        {R"({"type": "SphereCollider", "radius": 9.2e18})",
         "radius: expected a number from 0 to 10000"},
        {R"({"type": "BoxCollider", "size": [1, 2147483648, 1]})",
         "size/1: expected a number from 0 to 10000"},
        {R"({"type": "addExplosion", "radius": 2147483648})",
         "radius: expected a number from 0 to 10000"},
        {R"({"type": "Environment", "ambientColor": [2147483648, 0, 0]})",
         "ambientColor/0: expected a number from 0 to 1"},
        {R"({"type": "Environment", "fogColor": [0.5, -1, 0.5]})",
         "fogColor/1: expected a number from 0 to 1"},
        {R"({"type": "Text", "color": [1, 1, 1, -1]})", "color/3: expected a number from 0 to 1"},
        {R"({"type": "Text", "fontSize": 2147483647})",
         "fontSize: expected a number from 1 to 512"},
        {R"({"type": "Text", "fontSize": 0})", "fontSize: expected a number from 1 to 512"},
        {R"({"type": "Text", "outlineWidth": -1})", "outlineWidth: expected a number from 0 to 8"},
        {R"({"type": "Text", "outlineColor": [0, 0, 0, 2]})",
         "outlineColor/3: expected a number from 0 to 1"},
        {R"({"type": "Canvas", "referenceResolution": [9.2e18, 500]})",
         "referenceResolution/0: expected a number from 1 to 16384"},
        {R"({"type": "enemy", "detectionRadius": 2147483648})",
         "detectionRadius: expected a number from 0 to 10000"},
        {R"({"type": "enemy", "detectionLayer": -1})",
         "detectionLayer: expected a number from 0 to 2147483647"},
        {R"({"type": "levels", "numberofCity": -1})",
         "numberofCity: expected a number from 1 to 2147483647"},
        {R"({"type": "levels", "numberofCity": 5})", ": numberofCity: expected a city from 1 to 4"},
        {R"({"type": "levels", "numberOfLevel": 21})",
         ": numberOfLevel: expected a level from 1 to 20"},
        {R"({"type": "Camera", "fieldOfView": 2147483648})",
         "fieldOfView: expected a number from 1 to 179"},
        {R"({"type": "AudioSource", "spatialBlend": -1})",
         "spatialBlend: expected a number from 0 to 1"},
        {R"({"type": "truck", "carSpeed": -2000000})",
         "carSpeed: expected a number from -1000 to 1000"},
        {R"({"type": "fire", "ammoAmount": -1})", "ammoAmount: expected a number from 0 to 30"},
        {R"({"type": "fire", "healthAmount": 2147483647})",
         "healthAmount: expected a number from 0 to 100"},
        {R"({"type": "fire", "spread": {"maxSpread": 9.2e18}})",
         "spread/maxSpread: expected a number from 0 to 1000"},
        {R"({"type": "mission", "isisInLevel": -1})",
         "isisInLevel: expected a number from 0 to 1000"},
        {R"({"type": "NavAgent", "speed": 9.2e18})", "speed: expected a number from 0 to 10000"},
    };
    for (const Case& c : cases) {
        std::string err = errorOf(game, c.components);
        // "mass: ..." gives ".../components/0/mass: ...", while ": numberofCity: ..." gives
        // ".../components/0: numberofCity: ..." with no slash between.
        const std::string place = std::string("scenes/probe.json: /objects/0/components/0") +
                                  (c.message[0] == ':' ? "" : "/");
        // rfind from position 0 can match only at the start, so this is a prefix test: text after
        // the range is not compared.
        EXPECT_EQ(err.rfind(place + c.message, 0), 0u)
            << "got: " << err << "\nfor: " << c.components;
    }
    // The same probe loads when its values are allowed, with 512 being the highest font size
    // accepted, so the refusals above come from the values and not from the probe scene.
    EXPECT_EQ(
        errorOf(game, R"({"type": "Rigidbody", "mass": 80}, {"type": "Text", "fontSize": 512})"),
        "(no error)");
}

}  // namespace
