// The build list: each scene once, by name and by file, so every index is reachable.

#include "platform/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/temp_folder.h"

namespace {

using platform::scene::LoadError;
using platform::scene::SceneManager;

// Writes the text as build.json into its own temporary folder and constructs a SceneManager on it;
// the result is the message of the LoadError that throws. An exception of another type is not
// caught here and fails the test.
std::string errorOf(const std::string& buildList) {
    testing_support::TempFolder content;
    testing_support::writeFile(content.file("build.json"), buildList);
    try {
        SceneManager scenes(content.path().string(), {});
    } catch (const LoadError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(BuildListFile, ListsEachSceneOnce) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The index in the path is the later entry's, the one in brackets the earlier's. In the first
    // case entry 2 repeats entry 0's name with a different file; in the second entry 1 repeats
    // entry 0's file under a new name.
    const Case cases[] = {
        {R"({"scenes": [{"name": "a", "file": "scenes/a.json"}, {"name": "b", "file": "scenes/b.json"},
                        {"name": "a", "file": "scenes/c.json"}]})",
         "build.json: /scenes/2/name: the scene \"a\" is listed already (at 0)"},
        {R"({"scenes": [{"name": "a", "file": "scenes/a.json"}, {"name": "b", "file": "scenes/a.json"}]})",
         "build.json: /scenes/1/file: the file \"scenes/a.json\" is listed already (at 0)"},
        {R"({"scenes": [{"name": "a", "file": "scenes/a.json"}, {"name": "b", "file": "scenes/b.json"}]})",
         "(no error)"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

}  // namespace
