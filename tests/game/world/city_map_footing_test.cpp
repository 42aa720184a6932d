// Every entry of a map stands on something: the ground, another entry's top, something it is
// sunk into or fixed against. One that hangs in the air is a load error naming it.

#include <gtest/gtest.h>

#include <string>

#include "game/world/city_map_data.h"

namespace {

// Loads one small map per table row and checks whether the parser accepts it or throws a
// CityMapError. The test wraps the row's entries in a fixed yard of ground, so rows differ just in
// what stands there. An empty expected error means the map must load; otherwise the thrown message
// must start with the given text.
struct Footing {
    const char* name;
    const char* entries;  // map lists after a yard of ground with its top at 0
    const char* error;    // the message's start after "maps/t.json: ", "" when it loads
};

// Bases are worked from what lies below: a default crate's top is at 1.2, so the bar at 1.5 hangs
// 0.30 m over it. The shutter's centre line at z = -3.06 plus half its 0.12 thickness puts its
// back on the block's face at -3, which holds it up; the awning ends at z = -4.5, 1.5 m clear of
// such a face, and is refused.
const Footing kFootings[] = {
    {"CrateOnTheGround", R"("crates": [{"at": [0, 0]}])", ""},
    {"CrateOnACrate", R"("crates": [{"at": [0, 0]}, {"at": [0, 0], "base": 1.2, "size": 0.8}])",
     ""},
    {"CrateOnARoof", R"("blocks": [{"at": [5, 5], "size": [6, 6], "height": 3}],
                         "crates": [{"at": [5, 5], "base": 3.2}])",
     ""},
    {"CrateSunkIntoTheGround", R"("crates": [{"at": [0, 0], "base": -0.3}])", ""},
    {"ShutterOnAShopFront", R"("blocks": [{"at": [0, 0], "size": [6, 6], "height": 4}],
                                "walls": [{"from": [-2, -3.06], "to": [2, -3.06], "height": 1.3, "thickness": 0.12, "base": 1.3}])",
     ""},
    {"BoardOnAPost",
     R"("crates": [{"at": [0, 0], "size": [0.1, 2, 0.1]}, {"at": [0, 0], "size": [2, 0.1, 0.5], "base": 2}])",
     ""},
    {"CrateInTheAir", R"("crates": [{"at": [0, 0]}, {"name": "Hanging", "at": [4, 4], "base": 1}])",
     "/crates/1: (\"Hanging\") stands on nothing: its foot is 1.00 m above"},
    {"BarOverACrate",
     R"("crates": [{"at": [0, 0]}, {"name": "Bar", "at": [0, 0], "size": [3, 0.2, 0.2], "base": 1.5}])",
     "/crates/1: (\"Bar\") stands on nothing: its foot is 0.30 m above"},
    {"AwningWithoutPosts", R"("blocks": [{"at": [0, 0], "size": [6, 6], "height": 4},
                                          {"name": "Awning", "at": [0, -5.5], "size": [3, 2], "height": 0.1, "base": 2.3, "roof": "none"}])",
     "/blocks/1: (\"Awning\") stands on nothing"},
    {"WallOffTheGround",
     R"("walls": [{"name": "Low", "from": [-5, 0], "to": [5, 0], "base": 0.5}])",
     "/walls/0: (\"Low\") stands on nothing"},
    {"TreeInTheAir", R"("trees": [{"name": "Grove", "from": [3, 3], "base": 2}])",
     "/trees/0: (\"GroveTrunk0\") stands on nothing"},
    {"CrateBeyondTheGround", R"("crates": [{"name": "Lost", "at": [40, 0]}])",
     "/crates/0: (\"Lost\") stands on nothing: its foot is over no ground at all"},
};

class CityMapFooting : public ::testing::TestWithParam<Footing> {};

TEST_P(CityMapFooting, HangingEntriesAreErrorsNamingTheEntry) {
    // The ground text ends in a comma and the closing brace is added here, so entries must hold at
    // least one complete list with no comma after it.
    const std::string text =
        std::string(
            R"({"groundLevel": 0, "ground": [{"at": [0, 0], "size": [30, 30], "surface": "grass"}], )") +
        GetParam().entries + "}";
    const std::string error = GetParam().error;
    try {
        game::CityMapData::parse(text, "maps/t.json");
        EXPECT_TRUE(error.empty()) << "accepted";
    } catch (const game::CityMapError& e) {
        // Needed besides the prefix check: with an empty error that check would accept a message
        // that merely starts with the map's label.
        EXPECT_FALSE(error.empty()) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("maps/t.json: " + error, 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CityMapFooting, ::testing::ValuesIn(kFootings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
