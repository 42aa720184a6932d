// The data-document reader: values and their JSON pointers, the faults it stops at the root, and
// those faults reaching every loader as that loader's own one-line error.

#include "platform/core/data_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/anim/clip.h"
#include "platform/app/engine.h"
#include "platform/audio/sound_recipe.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/log_capture.h"
#include "harness/temp_folder.h"
#include "platform/ui/sprite_library.h"

namespace platform::core {
namespace {

// Used for inputs nested thousands of levels deep and for the long paths their errors name; an n
// of zero gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Returns the text of the DataError so that a test can compare the whole line, or "(no error)"
// when the call returns normally. An exception that is not a DataError passes through and fails
// the test, so a matching text proves the type as well.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const DataError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(DataDocument, ReadsMembersInFileOrderWithTheirKinds) {
    auto doc = DataDocument::parse(
        R"({"zeta": 1, "alpha": 2.5, "big": 18446744073709551615, "s": "Efr\u00een", "t": true,
            "n": null, "list": [1, [2], {}]})",
        "f.json");
    DataNode root = doc.root();
    // Sorted keys would join to "alpha big list n s t zeta ", so this string tells file order from
    // the order of a sorted map.
    std::string keys;
    for (DataNode m : root) keys += std::string(m.key()) + " ";
    EXPECT_EQ(keys, "zeta alpha big s t n list ") << "file order, not sorted";
    EXPECT_TRUE(root.find("zeta").isInteger());
    EXPECT_EQ(root.find("zeta").integer(), 1);
    EXPECT_FALSE(root.find("alpha").isInteger());
    EXPECT_DOUBLE_EQ(root.find("alpha").number(), 2.5);
    // 18446744073709551615 is 2^64 - 1, above the signed 64-bit maximum of 9223372036854775807.
    // Such a value is still a number, read as the nearest double, but must not pass as an integer.
    EXPECT_FALSE(root.find("big").isInteger()) << "too large for a signed integer";
    EXPECT_DOUBLE_EQ(root.find("big").number(), 18446744073709551615.0);
    EXPECT_EQ(root.find("s").text(), "Efr\xC3\xAEn");
    EXPECT_TRUE(root.find("t").boolean());
    EXPECT_TRUE(root.find("n").isNull());
    EXPECT_FALSE(root.find("absent")) << "an absent key is no node";
    EXPECT_FALSE(root.find("absent").isNull()) << "and not a null";
    EXPECT_EQ(root.find("list").size(), 3u);
    EXPECT_TRUE(root.find("list")[1].isArray());
    // Three items have indexes 0 to 2, so 3 is the first past the end; like an absent key, it
    // gives a node that tests false instead of an error.
    EXPECT_FALSE(root.find("list")[3]);
    EXPECT_EQ(root.find("zeta").size(), 0u) << "a number has no items";
}

TEST(DataDocument, PathsAreJsonPointersWithEscapedKeys) {
    auto doc = DataDocument::parse(R"({"a/b": {"c~d": [0, [1, 2]]}})", "f.json");
    // A slash inside a key is written ~1 and a tilde ~0, so that neither is taken for part of the
    // pointer's own syntax. The first [1] picks [1, 2] and the second picks its 2, which gives
    // /a~1b/c~0d/1/1.
    DataNode deep = doc.root().find("a/b").find("c~d")[1][1];
    EXPECT_EQ(deep.path(), "/a~1b/c~0d/1/1");
    EXPECT_EQ(errorOf([&] { deep.fail("expected three"); }), "f.json: /a~1b/c~0d/1/1: expected three");
    // The root has no key or index to print, so messages show its place as a single slash.
    EXPECT_EQ(errorOf([&] { doc.root().fail("expected more"); }), "f.json: /: expected more");
    // The member need not exist: the object has no "x/y", yet the error is placed where it would
    // be, with its key escaped like the others.
    EXPECT_EQ(errorOf([&] { doc.root().find("a/b").failMember("x/y", "is required"); }),
              "f.json: /a~1b/x~1y: is required");
    EXPECT_EQ(errorOf([&] { doc.root().find("a/b").text(); }),
              "f.json: /a~1b: expected a string, found an object");
}

struct BadText {
    // Becomes part of the test's name once other characters are turned into underscores, so two
    // cases must still differ after that change.
    const char* what;
    std::string text;
    std::string message;  // the start of the error
};

class BadDocument : public ::testing::TestWithParam<BadText> {};

TEST_P(BadDocument, FailsAtTheRootWithThePlace) {
    // The result is dropped and no node is asked for, so the fault has to be found by parse
    // itself.
    std::string error = errorOf([&] { DataDocument::parse(GetParam().text, "f.json"); });
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check. What the parser adds after the line and column is left open; the printed text
    // is cut because the deep cases have long paths.
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error.substr(0, 300);
}

const std::string kTooDeep = "arrays and objects nest deeper than 256 levels";

// Columns count from 1: in {"a": [1,, 2]} the second comma is the tenth character. The depth error
// names the first container past 256 levels. With bare arrays that is the 257th, reached by 256
// steps of /0; under "a" the root object takes one level, so it is the 256th array, at /a and 255
// steps. The unclosed case expects the depth error instead of a syntax error, so the limit must
// act while reading, before the end of the text is reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDocument,
    ::testing::Values(
        BadText{"syntax", R"({"a": [1,, 2]})", "f.json: /: parse error at line 1, column 10"},
        BadText{"trailing text", "[1] [2]", "f.json: /: parse error at line 1, column 5"},
        BadText{"empty", "", "f.json: /: parse error at line 1, column 1"},
        BadText{"huge number", R"({"a": [0, {"b": 1e400}]})", "f.json: /a/1/b: number out of range (1e400)"},
        BadText{"huge negative number at the root", "-1e400", "f.json: /: number out of range"},
        BadText{"huge number in a long token", "[" + repeat("9", 400) + "]",
                "f.json: /0: number out of range (999999999999999999999999...)"},
        BadText{"arrays nested 20000 deep", "{\"a\": " + repeat("[", 20000) + repeat("]", 20000) + "}",
                "f.json: /a" + repeat("/0", 255) + ": " + kTooDeep},
        BadText{"objects nested 20000 deep", repeat("{\"k\": ", 20000) + "0" + repeat("}", 20000),
                "f.json: " + repeat("/k", 256) + ": " + kTooDeep},
        BadText{"unclosed nesting 20000 deep", repeat("[", 20000), "f.json: " + repeat("/0", 256) + ": " + kTooDeep},
        BadText{"one level too deep", repeat("[", 257) + repeat("]", 257), "f.json: " + repeat("/0", 256) + ": " + kTooDeep},
        BadText{"repeated key", R"({"a": {"x": 1, "y": 2, "x": 3}})", "f.json: /a/x: repeated key"},
        BadText{"repeated key among many", "{" + [] {
            std::string members;
            // Writes k0 to k39, each followed by a comma, so the second k7 can be appended
            // directly. The repeat stands far from the first k7, so comparing neighbouring keys
            // would not find it.
            for (int i = 0; i < 40; ++i) members += "\"k" + std::to_string(i) + "\": 0, ";
            return members + "\"k7\": 1";
        }() + "}", "f.json: /k7: repeated key"}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest takes only letters, digits and underscores in a parameter name: "trailing
        // text" becomes "trailing_text". The cast matters because isalnum is undefined for a
        // negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(DataDocument, NestingUpToTheLimitIsRead) {
    auto doc = DataDocument::parse(repeat("[", 256) + repeat("]", 256), "f.json");
    DataNode n = doc.root();
    int depth = 0;
    // Each step enters the only item of an array. 256 nested arrays allow 255 steps, and the loop
    // stops at the innermost one because its size is 0. Together with the 257-level case above
    // this fixes the limit from both sides.
    while (n.isArray() && n.size() == 1) {
        n = n[0];
        ++depth;
    }
    EXPECT_EQ(depth, 255);
    EXPECT_TRUE(n.isArray() && n.empty());
}

TEST(DataDocument, AFolderOrAMissingFileIsNamed) {
    testing_support::TempFolder folder;
    // Makes a folder whose own name ends in .json, so the path exists but cannot be read as a
    // file.
    std::filesystem::create_directories(folder.file("maps/city.json"));
    // The second argument is the name that starts the message and the third is the kind of file it
    // speaks of. Here the name is relative, and the folder message adds the full path in brackets;
    // in the next check name and path are the same and no brackets follow.
    EXPECT_EQ(errorOf([&] { DataDocument::read(folder.file("maps/city.json"), "maps/city.json", "map"); }),
              "maps/city.json: /: is a folder, not a map file (" + folder.file("maps/city.json") + ")");
    EXPECT_EQ(errorOf([&] { DataDocument::read(folder.file("gone.json"), folder.file("gone.json"), "clip"); }),
              folder.file("gone.json") + ": /: cannot read the clip file");
}

TEST(DataObject, ChecksRangesAndCatchesTheFirstMemberNobodyAskedFor) {
    auto doc = DataDocument::parse(R"({"count": 3, "speed": 40, "colour": "red", "mode": "b"})", "f.json");
    DataObject f(doc.root());
    EXPECT_EQ(f.integer("count", 1, 0, 10), 3);
    EXPECT_EQ(f.choice("mode", {"a", "b"}), "b");
    // The refused read still counts as asking for "speed". It stands before "colour" in the file,
    // so rejectUnknown below would otherwise name it first.
    EXPECT_EQ(errorOf([&] { f.number("speed", 1.0, 0, 30); }), "f.json: /speed: expected a number from 0 to 30");
    EXPECT_EQ(errorOf([&] { f.member("size"); }), "f.json: /size: is required");
    // Has to come after the reads, since it reports the first member in file order that none of
    // them asked for.
    EXPECT_EQ(errorOf([&] { f.rejectUnknown(); }), "f.json: /colour: unknown key");
    // The constructor itself refuses a node that is not an object, before any member is read.
    EXPECT_EQ(errorOf([&] { DataObject{doc.root().find("count")}; }),
              "f.json: /count: expected an object, found an integer");
}

// A fixed-size array of numbers such as a point: each way it can be wrong, named at its place.
struct PointCase {
    const char* name;
    const char* text;
    std::string error;  // "" when [1, -2, 3] is read
};

// A wrong length is reported at the array, a wrong item at its index: in [1, 2, 30] the 30 is item
// 2, outside the -10 to 10 that the test passes. A text item gets the same range message as a
// number out of range.
const PointCase kPoints[] = {
    {"Read", R"({"at": [1, -2, 3]})", ""},
    {"Absent", R"({})", "f.json: /at: required: [x, y, z]"},
    {"NotAnArray", R"({"at": 4})", "f.json: /at: expected [x, y, z]"},
    {"TooShort", R"({"at": [1, 2]})", "f.json: /at: expected [x, y, z]"},
    {"TooLong", R"({"at": [1, 2, 3, 4]})", "f.json: /at: expected [x, y, z]"},
    {"TextItem", R"({"at": [1, "2", 3]})", "f.json: /at/1: expected a number from -10 to 10"},
    {"ItemOutOfRange", R"({"at": [1, 2, 30]})", "f.json: /at/2: expected a number from -10 to 10"},
};

class DataObjectPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(DataObjectPoint, IsExactlySoManyNumbersInRange) {
    auto doc = DataDocument::parse(GetParam().text, "f.json");
    DataObject f(doc.root());
    // Starts as zeros, so the comparison with 1, -2, 3 below can hold only if the read filled it.
    std::array<double, 3> at{};
    EXPECT_EQ(errorOf([&] { at = f.numbers<3>("at", "[x, y, z]", -10, 10); }),
              GetParam().error.empty() ? "(no error)" : GetParam().error);
    if (GetParam().error.empty()) {
        EXPECT_EQ(at, (std::array<double, 3>{1, -2, 3}));
    }
    // Checked after the failed reads too: a key whose value was refused must not be reported a
    // second time as unknown.
    EXPECT_EQ(errorOf([&] { f.rejectUnknown(); }), "(no error)") << "the array was asked for";
}

INSTANTIATE_TEST_SUITE_P(Cases, DataObjectPoint, ::testing::ValuesIn(kPoints),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that names its keys up front reports a misspelt key before the required one it
// stands for, and the keys it named are not unknown.
TEST(DataObject, AllowedKeysAreKnownBeforeTheyAreRead) {
    auto doc = DataDocument::parse(R"({"at": [0, 0], "heigth": 3})", "f.json");
    DataObject f(doc.root());
    f.allow({"at", "height"});
    EXPECT_EQ(errorOf([&] { f.rejectUnknown(); }), "f.json: /heigth: unknown key");
    auto good = DataDocument::parse(R"({"at": [0, 0], "height": 3})", "f.json");
    DataObject g(good.root());
    // "base" is allowed but not in the file, and no member has been read: allowing a key does not
    // make it required, and is enough for rejectUnknown to accept it.
    g.allow({"at", "height", "base"});
    EXPECT_EQ(errorOf([&] { g.rejectUnknown(); }), "(no error)");
}

// Every loader reads through the one reader, so a fault at the root reaches each of them as its
// own error type, naming the file and the place, instead of ending the program.
struct Loader {
    const char* name;
    const char* file;  // under the content folder
    const char* kind;  // as the folder message words it
    bool namedByPath;  // the loader names the file by its full path
    // The message of the loader's own error type for the content folder, or "(loaded)".
    std::function<std::string(const std::string& content)> load;
};

// Catches only the error type it is given. A fault that leaves a loader as some unrelated type
// passes through and fails the test, which is how the loader's own type is checked.
template <class Error> std::string messageOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const Error& e) {
        return e.what();
    }
    return "(loaded)";
}

// The loaders report in different ways, and each entry turns its own into one string. Scene,
// prefab, build list and sound recipe throw; the sprite library returns nothing and writes to the
// log, so the capture is set up before the library; the clip reader fills an error string. The
// prefab is reached through a sound scene that uses it, so the error must name the prefab's file
// and not the scene's.
const Loader kLoaders[] = {
    {"Scene", "scenes/s.json", "scene", false,
     [](const std::string& content) {
         return messageOf<scene::LoadError>([&] { scene::SceneLoader(content).loadScene("scenes/s.json", "s", 1); });
     }},
    {"Prefab", "prefabs/p.json", "prefab", false,
     [](const std::string& content) {
         return messageOf<scene::LoadError>([&] { scene::SceneLoader(content).loadScene("scenes/uses_p.json", "s", 1); });
     }},
    {"BuildList", "build.json", "build list", false,
     [](const std::string& content) {
         return messageOf<scene::LoadError>([&] { app::Engine(nullptr, content); });
     }},
    {"SoundRecipe", "sounds/x.json", "sound recipe", true,
     [](const std::string& content) {
         return messageOf<audio::SoundRecipeError>([&] { audio::loadSoundRecipe(content + "/sounds/x.json"); });
     }},
    {"Sprite", "sprites/x.json", "sprite", true,
     [](const std::string& content) {
         testing_support::TempFolder logFolder;
         testing::LogCapture log(logFolder);
         ui::SpriteLibrary sprites(content + "/sprites");
         return sprites.get("x") ? std::string("(loaded)") : log.text();
     }},
    {"Clip", "clips/x.json", "clip", false,
     [](const std::string& content) {
         std::string error;
         return anim::Clip::read(content + "/clips/x.json", "x", "clips/x.json", error) ? "(loaded)" : error;
     }},
};

struct Fault {
    const char* name;
    std::string text;  // what the damaged file holds; empty: it is a folder
    std::string place;
    std::string what;  // "%s" stands for the loader's kind
};

// The two faults in the text reuse inputs from the reader's own cases above, so the places
// expected here are the ones it gives when called directly.
const Fault kFaults[] = {
    {"NumberTooLarge", R"({"a": [0, {"b": 1e400}]})", "/a/1/b", "number out of range (1e400)"},
    {"Folder", "", "/", "is a folder, not a %s file"},
    {"Nested20000Deep", "{\"a\": " + repeat("[", 20000) + repeat("]", 20000) + "}", "/a" + repeat("/0", 255),
     "arrays and objects nest deeper than 256 levels"},
};

class DamagedFile : public ::testing::TestWithParam<std::tuple<Loader, Fault>> {
protected:
    void SetUp() override {
        // An output stream does not create missing folders, so these must exist before write is
        // called.
        for (const char* sub : {"scenes", "prefabs", "sounds", "sprites", "clips"})
            std::filesystem::create_directories(content_.file(sub));
        write("build.json", R"({"scenes": []})");
        // Read only by the prefab case, which damages prefabs/p.json and leaves this scene whole.
        write("scenes/uses_p.json", R"({"objects": [{"prefab": "p"}]})");
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // loader opens the file.
    void write(const std::string& rel, const std::string& text) { std::ofstream(content_.file(rel)) << text; }
    testing_support::TempFolder content_;
};

TEST_P(DamagedFile, IsTheLoadersOwnErrorNamingTheFileAndThePlace) {
    const auto& [loader, fault] = GetParam();
    // SetUp has already written build.json, and a folder cannot be created where a file stands.
    // For the other loaders nothing is there yet, and removing a missing path is no error.
    std::filesystem::remove(content_.file(loader.file));
    if (fault.text.empty())
        std::filesystem::create_directories(content_.file(loader.file));
    else
        write(loader.file, fault.text);
    std::string what = fault.what;
    // The mark is two characters long: with the kind "build list" the text becomes "is a folder,
    // not a build list file". Faults without the mark stay as they are.
    if (auto k = what.find("%s"); k != std::string::npos) what.replace(k, 2, loader.kind);
    const std::string label = loader.namedByPath ? content_.file(loader.file) : loader.file;
    const std::string message = loader.load(content_.path().string());
    // Searches instead of comparing the whole, because the log adds its own text around the
    // sprite's error and the folder message may go on with the full path.
    EXPECT_NE(message.find(label + ": " + fault.place + ": " + what), std::string::npos) << message.substr(0, 400);
    // The sprite's message is a captured log line with its closing newline, while the others are
    // bare error texts. Building a std::string compares the letters of the name and not the
    // pointers.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), loader.name == std::string("Sprite") ? 1 : 0)
        << "one line";
}

// Pairs each of the 6 loaders with each of the 3 faults, 18 tests, with names joined from both,
// such as SceneFolder.
INSTANTIATE_TEST_SUITE_P(EveryLoader, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kLoaders), ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace platform::core
