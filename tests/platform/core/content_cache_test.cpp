// The cache behind the sound, clip and sprite libraries: which names may reach a file, and
// that each thing is made once.

#include "platform/core/content_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/anim/clip_library.h"
#include "platform/audio/clip_library.h"
#include "platform/store/log_capture.h"
#include "platform/ui/sprite_library.h"

namespace {

using platform::core::ContentCache;
using platform::testing::LogCapture;
using testing_support::TempFolder;

// A name is judged by its parts, not by whether it contains two dots: "a..b" passes, while ".."
// standing alone between separators is refused. Backslashes count as separators too, and empty or
// absolute names are refused.
TEST(ContentName, OnlyNamesInsideTheFolderAreContentNames) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"ok_name", true}, {"sub/ok_name", true}, {"a..b", true},  {"..", false},
        {"a/../b", false}, {"../a", false},       {"a/..", false}, {"a\\..\\b", false},
        {"/abs", false},   {"\\abs", false},      {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::core::isContentName(c.name), c.ok) << '"' << c.name << '"';
}

struct Counted {
    std::string name;
};

TEST(ContentCache, MakesEachNameOnceAndLogsABadNameWithoutLoadingIt) {
    TempFolder logFolder;
    LogCapture log(logFolder);
    int loads = 0;
    // Counts its calls, so the test can tell a cached answer from a new load. Returning null is
    // how a loader reports that it could not make the thing.
    ContentCache<Counted> cache("test: ", "thing", [&loads](const std::string& name) {
        ++loads;
        return name == "absent" ? nullptr : std::make_unique<Counted>(Counted{name});
    });
    const Counted* a = cache.get("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    // The same address, not just an equal value, shows that the second call returned the held
    // object.
    EXPECT_EQ(cache.get("a"), a);
    EXPECT_EQ(cache.get("absent"), nullptr);
    EXPECT_EQ(cache.get("absent"), nullptr);
    EXPECT_EQ(cache.get("../a"), nullptr);
    EXPECT_EQ(cache.get("../a"), nullptr);
    EXPECT_EQ(loads, 2) << "one load for a and one for absent; none for ../a";
    // Only "a" is held; the failed and the refused name are remembered without counting as held.
    EXPECT_EQ(cache.heldCount(), 1);
    std::string text = log.text();
    // The single line belongs to "../a", which was asked for twice. The cache itself logs nothing
    // for a loader that returns null.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("test: \"../a\" is not a thing name"), std::string::npos) << text;

    // The predicate matches everything held, yet "absent" is not tried again afterwards:
    // forgetting drops made things, not the memory of failures.
    cache.forgetIf([](const Counted&) { return true; });
    EXPECT_EQ(cache.heldCount(), 0);
    EXPECT_NE(cache.get("a"), nullptr);
    EXPECT_EQ(loads, 3) << "a forgotten thing is made again";
    EXPECT_EQ(cache.get("absent"), nullptr);
    EXPECT_EQ(loads, 3) << "a name that failed stays failed";
}

// Each library refuses a name that would reach outside its folder before looking for a file.
TEST(ContentCache, EveryLibraryRefusesNamesOutsideItsFolder) {
    // The folder is empty, so a lookup would fail for any name. It is the log text checked below
    // that shows the name itself was refused.
    TempFolder content;
    const std::string dir = content.path().string();
    platform::audio::ClipLibrary sounds(dir + "/sounds");
    platform::anim::ClipLibrary clips(dir);
    platform::ui::SpriteLibrary sprites(dir + "/sprites");
    struct Case {
        const char* prefix;
        // Wraps the three unrelated library types in one signature so that a single loop can test
        // them all.
        std::function<bool(const char*)> found;
    };
    const Case libraries[] = {
        {"audio: ", [&](const char* n) { return sounds.get(n) != nullptr; }},
        {"anim: ", [&](const char* n) { return clips.get(n) != nullptr; }},
        {"ui: ", [&](const char* n) { return sprites.get(n) != nullptr; }},
    };
    for (const Case& library : libraries) {
        for (const char* name : {"..", "a/../b", "/abs", "../../etc/hostname"}) {
            // A new capture for each name, so a line logged for an earlier one cannot satisfy this
            // check.
            TempFolder logFolder;
            LogCapture log(logFolder);
            EXPECT_FALSE(library.found(name)) << library.prefix << name;
            std::string text = log.text();
            EXPECT_NE(text.find(std::string(library.prefix) + "\"" + name + "\" is not a "),
                      std::string::npos)
                << text;
        }
    }
}

}  // namespace
