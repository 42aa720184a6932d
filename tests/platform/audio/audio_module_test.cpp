/*
 * Plays sounds through the audio module and checks what came of it, using a backend that records
 * each sound instead of needing a sound card. The main fixture builds an engine, adds the module
 * and sets an empty scene; tests then start sounds through the free functions, through a source on
 * a scene object, or on the module directly. Results are read from the shared list behind
 * recorded(), from voice and source state, and from captured log text. Time moves only when a test
 * steps frames by hand, so a test that waits for a clip to end must run frames past its length.
 */
#include "platform/audio/audio_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/engine.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/log_capture.h"
#include "harness/temp_folder.h"
#include "platform/time/clock.h"

namespace platform::audio {
namespace {

using testing::LogCapture;
using testing_support::TempFolder;

// An engine with the recording backend and an empty scene.
class AudioWorld : public ::testing::Test {
protected:
    // The content folder and starting volume are parameters so that derived fixtures can change
    // one and keep the rest of the setup. Tests compare recorded().size() with exact counts
    // without clearing it first, so a fresh world has to begin with an empty list.
    explicit AudioWorld(std::string contentDir = VELMOR_SOURCE_CONTENT_DIR,
                        float masterVolumeSetting = 1)
        : engine_(nullptr, std::move(contentDir)) {
        registerAudioComponents();
        engine_.addModule(std::make_unique<AudioModule>(Backend::recording, masterVolumeSetting));
        engine_.setScene(std::make_unique<scene::Scene>("audio test", 0));
    }
    // Dereferenced without a check, which holds because the constructor has already added the
    // module.
    AudioModule& audio() { return *engine_.module<AudioModule>(); }
    scene::Scene& scene() { return *engine_.scene(); }
    void runFor(float seconds) {
        // Steps whole frames of 0.02 s until their sum reaches the given time, so it may overshoot
        // by part of a frame but does not stop short. runFor(0.02f) is exactly one frame.
        for (float t = 0; t < seconds; t += 0.02f) engine_.frame(0.02f);
    }

    app::Engine engine_;
};

TEST_F(AudioWorld, SoundAtAPointIsRecordedWithItsPlaceVolumeAndTime) {
    runFor(0.5f);
    // Read just before the sound starts with no frame in between, so the recorded time can be
    // compared for equality.
    const double started = time::now();
    playClipAtPoint({"rifle_shot"}, {1, 2, 3}, 0.5f);

    ASSERT_EQ(recorded().size(), 1u);
    const RecordedSound& s = recorded()[0];
    EXPECT_EQ(s.clip, "rifle_shot");
    EXPECT_EQ(s.position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(s.volume, 0.5f);
    EXPECT_FLOAT_EQ(s.spatialBlend, 1);
    EXPECT_DOUBLE_EQ(s.time, started);
    // The equality above would also hold for a clock stuck at zero; this shows that the half
    // second of frames moved it.
    EXPECT_GT(s.time, 0.4);
    EXPECT_EQ(s.source, "");

    clearRecorded();
    EXPECT_TRUE(recorded().empty());
}

TEST_F(AudioWorld, SourcePlaysFromItsObjectUntilTheClipEnds) {
    scene::Object* enemy = scene().createObject("Enemy");
    scene::Object* gun = scene().createObject("Gun", enemy);
    gun->setPosition({4, 1, 9});
    auto* source = gun->addComponent<AudioSource>();
    source->clip = {"enemy_shot"};
    source->volume = 0.7f;
    source->spatialBlend = 0.5f;

    source->play();
    source->playOneShot({"empty_click"}, 0.5f);
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].clip, "enemy_shot");
    EXPECT_EQ(recorded()[0].source, "Enemy/Gun");
    EXPECT_EQ(recorded()[0].position, (Vec3{4, 1, 9}));
    EXPECT_FLOAT_EQ(recorded()[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(recorded()[0].spatialBlend, 0.5f);
    // A one-shot's own volume is multiplied by that of its source: 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ(recorded()[1].volume, 0.35f);
    EXPECT_TRUE(source->isPlaying());

    // Taking the length from the loaded clip keeps the test valid when the recipe's duration
    // changes. The extra 0.1 s gives a few frames of margin past the end.
    float length = audio().clips().get("enemy_shot")->seconds();
    runFor(length + 0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioWorld, StopAndDisableSilenceEverySoundOfTheSource) {
    auto* source = scene().createObject("Radio")->addComponent<AudioSource>();
    source->clip = {"explosion"};
    // With looping on, and no frame run in this test, the sound cannot end by itself, so only
    // stop() or switching the object off can explain the silence.
    source->loop = true;
    source->play();
    source->playOneShot({"explosion"});
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    source->play();
    source->object().setActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioWorld, PlayOnAwakeStartsWhenTheObjectTurnsOn) {
    scene::Object* o = scene().createObject("Alarm");
    // Switched off before the source is added, so that the clip and playOnAwake are both set
    // before anything could start it.
    o->setActive(false);
    auto* source = o->addComponent<AudioSource>();
    source->clip = {"defuse"};
    source->playOnAwake = true;
    EXPECT_TRUE(recorded().empty());
    o->setActive(true);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].clip, "defuse");
}

TEST_F(AudioWorld, UnknownClipPlaysNothingAndIsLoggedOnce) {
    TempFolder folder;
    // The capture is declared after its folder and so is destroyed before it.
    LogCapture log(folder);
    playClipAtPoint({"no_such_sound"}, {}, 1);
    playClipAtPoint({"no_such_sound"}, {}, 1);
    EXPECT_TRUE(recorded().empty());
    std::string text = log.text();
    auto first = text.find("no_such_sound");
    ASSERT_NE(first, std::string::npos) << text;
    // Looks for the name again from the end of the first line that holds it, so a second log line
    // fails the test while a repeat within one line does not.
    EXPECT_EQ(text.find("no_such_sound", text.find('\n', first)), std::string::npos) << text;
}

TEST_F(AudioWorld, SceneSourcesWithUnknownClipsAreReportedWhenTheSceneStarts) {
    auto next = std::make_unique<scene::Scene>("next", 1);
    // The scene is filled before the capture opens and before the engine gets it, so the logged
    // name must come from setScene() and not from adding the component.
    next->createObject("Speaker")->addComponent<AudioSource>()->clip = {"misnamed_sound"};
    TempFolder folder;
    LogCapture log(folder);
    engine_.setScene(std::move(next));
    EXPECT_NE(log.text().find("misnamed_sound"), std::string::npos) << log.text();
    EXPECT_TRUE(recorded().empty());
}

TEST_F(AudioWorld, VoicesReturnToThePoolAndTheOldestIsCutWhenAllAreBusy) {
    std::vector<VoiceHandle> voices;
    // The <= plays one sound more than there are voices, so exactly one must be cut: index 0 goes,
    // while index 1 and the last keep playing.
    for (int i = 0; i <= AudioModule::kVoices; ++i)
        voices.push_back(audio().play({"explosion", Vec3{float(i), 0, 0}}));
    // A sound that is later cut stays in the list, which notes starts and not what is still
    // sounding.
    EXPECT_EQ(recorded().size(), size_t(AudioModule::kVoices + 1));
    EXPECT_FALSE(audio().isPlaying(voices.front())) << "the oldest gave way";
    EXPECT_TRUE(audio().isPlaying(voices.back()));
    EXPECT_TRUE(audio().isPlaying(voices[1]));

    runFor(audio().clips().get("explosion")->seconds() + 0.1f);
    for (auto v : voices) EXPECT_FALSE(audio().isPlaying(v));
    // Every voice is free again: a full set plays without cutting any.
    std::vector<VoiceHandle> again;
    // If even one voice had not been freed, this loop would have to cut one of its own sounds, and
    // the check below would find it stopped.
    for (int i = 0; i < AudioModule::kVoices; ++i) again.push_back(audio().play({"explosion", Vec3{}}));
    for (auto v : again) EXPECT_TRUE(audio().isPlaying(v));
}

TEST_F(AudioWorld, ListenerFollowsTheMainCamera) {
    // Created first and left untagged, so a listener that simply took the first object would end
    // up at the wrong place.
    scene::Object* other = scene().createObject("Other camera");
    other->setPosition({9, 9, 9});
    scene::Object* camera = scene().createObject("Main");
    camera->setTag("MainCamera");
    camera->setPosition({5, 1, 2});
    // The listener's place is checked only after a frame has run. The second move shows that it is
    // followed from frame to frame, not read once.
    runFor(0.02f);
    EXPECT_EQ(audio().listenerPosition(), (Vec3{5, 1, 2}));
    camera->setPosition({-3, 0, 7});
    runFor(0.02f);
    EXPECT_EQ(audio().listenerPosition(), (Vec3{-3, 0, 7}));
}

class AudioWorldWithSettings : public AudioWorld {
protected:
    // 0.25 differs from the default of 1, so the test can tell a setting that was used from one
    // that was ignored.
    AudioWorldWithSettings() : AudioWorld(VELMOR_SOURCE_CONTENT_DIR, 0.25f) {}
};

TEST_F(AudioWorldWithSettings, MasterVolumeStartsFromSettingsAndStaysInRange) {
    EXPECT_FLOAT_EQ(masterVolume(), 0.25f);
    // Values outside 0 to 1 are clamped and not refused: 3 becomes 1, and -1 becomes 0.
    setMasterVolume(3);
    EXPECT_FLOAT_EQ(masterVolume(), 1);
    setMasterVolume(-1);
    EXPECT_FLOAT_EQ(masterVolume(), 0);
}

// A content folder whose only recipe is broken; a base so it exists before the engine.
struct BrokenContent {
    BrokenContent() {
        std::filesystem::create_directories(folder.path() / "sounds");
        testing_support::writeFile(folder.file("build.json"), R"({"scenes": []})");
        // This is valid JSON with a duration out of range, so it fails the value check and not the
        // parser, and the error can name a path inside the recipe.
        testing_support::writeFile(folder.file("sounds/broken.json"),
                           R"({"layers": [{"type": "noise", "duration": -1}]})");
    }
    TempFolder folder;
};

// The order of the bases matters: they are built left to right, so the folder and its files are
// there when the AudioWorld constructor reads the path, and they outlive the engine. Swapping them
// would read the folder before it is constructed.
class AudioWorldWithBrokenContent : private BrokenContent, public AudioWorld {
protected:
    AudioWorldWithBrokenContent() : AudioWorld(BrokenContent::folder.path().string()) {}
};

// A scene whose source names the broken recipe does not load; only a name that code alone
// reaches is still met at first use, logged, and played as silence (the test after).
TEST(AudioBrokenContent, ASceneNamingTheBrokenRecipeFailsToLoad) {
    // This test does without the fixture, so it has to register the component types itself before
    // the loader meets "AudioSource".
    registerAudioComponents();
    BrokenContent content;
    scene::SceneLoader loader(content.folder.path().string());
    try {
        loader.loadSceneText(R"({"objects": [{"components": [{"type": "AudioSource", "clip": "broken"}]}]})",
                             "scenes/s.json", "s", 0);
        FAIL() << "loaded";
    } catch (const scene::LoadError& e) {
        // rfind with position 0 can match only at the start, so the message must begin with the
        // recipe's path relative to the content folder, not with the scene file.
        EXPECT_EQ(std::string(e.what()).rfind("sounds/broken.json: /layers/0/duration: expected a number", 0), 0u)
            << e.what();
    }
}

TEST_F(AudioWorldWithBrokenContent, MalformedRecipeIsLoggedWithFileAndPath) {
    TempFolder folder;
    LogCapture log(folder);
    playClipAtPoint({"broken"}, {}, 1);
    EXPECT_TRUE(recorded().empty());
    EXPECT_NE(log.text().find("broken.json: /layers/0/duration: expected a number"),
              std::string::npos)
        << log.text();
}

// Asking for the device backend must fall back to recording with a warning, and the module must
// still work afterwards. It also joins an engine that already has a scene, the reverse of the
// fixture's order.
TEST(AudioModuleDevice, WithoutASoundDeviceTheGameGoesOnSilent) {
    app::Engine engine(nullptr, VELMOR_SOURCE_CONTENT_DIR);
    engine.setScene(std::make_unique<scene::Scene>("audio test", 0));
    TempFolder folder;
    // Declared outside the block so that the module outlives the log capture, which needs to cover
    // only its construction.
    std::unique_ptr<AudioModule> module;
    {
        LogCapture log(folder);
        // A device no machine has: OpenAL finds none, whatever sound card this machine has.
        module = std::make_unique<AudioModule>(Backend::openal, 1.0f, "velmor: no such sound device");
        EXPECT_EQ(module->backend(), Backend::recording);
        EXPECT_NE(log.text().find("[warning] audio: no sound device"), std::string::npos)
            << log.text();
    }
    engine.addModule(std::move(module));
    playClipAtPoint({"jump"}, {}, 1);
    EXPECT_EQ(recorded().size(), 1u);
}

}  // namespace
}  // namespace platform::audio
