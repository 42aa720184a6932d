// The services file's catalogue: each leaderboard and achievement once, so none is shown or
// reported twice.

#include "game/services/services_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/temp_folder.h"
#include "platform/core/data_document.h"

namespace {

// Builds a throwaway content folder whose services file holds the two given list bodies, reads it
// with the catalogue reader and returns the text of the DataError it throws, or "(no error)" when
// the file is accepted. The test feeds it lists with a repeated achievement, with a repeated
// leaderboard and with no repeat, and compares the whole message each time. An exception of
// another type is not caught here and fails the test by itself.
std::string errorOf(const std::string& leaderboards, const std::string& achievements) {
    testing_support::TempFolder content;
    std::filesystem::create_directories(content.path() / "services");
    testing_support::writeFile(
        content.file("services/achievements.json"),
        R"({"leaderboards": [)" + leaderboards + R"(], "achievements": [)" + achievements + "]}");
    try {
        game::readServicesCatalogue(content.path().string());
    } catch (const platform::core::DataError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ServicesCatalogue, ListsEachEntryOnce) {
    const std::string board = R"({"name": "leaderboard_velmor", "title": "V"})";
    const std::string kill =
        R"({"name": "achievement_first_terrorist_eliminated", "title": "T", "description": "D"})";
    const std::string saved =
        R"({"name": "achievement_sere_kan_saved", "title": "T", "description": "D"})";
    struct Case {
        std::string leaderboards, achievements;
        const char* message;
    };
    // The path names the repeat, not the first entry: the list kill, saved, kill fails at index 2,
    // counted from 0.
    const Case cases[] = {
        {board, kill + ", " + saved + ", " + kill,
         "services/achievements.json: /achievements/2/name: "
         "\"achievement_first_terrorist_eliminated\" is listed "
         "already (its identifier appears once)"},
        {board + ", " + board, kill,
         "services/achievements.json: /leaderboards/1/name: \"leaderboard_velmor\" is listed "
         "already (its "
         "identifier appears once)"},
        {board, kill + ", " + saved, "(no error)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.leaderboards, c.achievements), c.message) << c.achievements;
}

}  // namespace
