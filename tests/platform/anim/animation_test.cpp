/*
 * Plays real clip files on a small rig and reads the outcome from the arm's local transform. The
 * fixture writes the clips into a temporary folder, builds an engine over it, hands it a scene and
 * runs one frame, so each test starts with a component that is ready to play. A test then calls
 * play, playOver or stop, lets frames of a sixtieth of a second pass and compares the pose with
 * values worked out from the keys. The last tests need no engine: they call validate, Clip::parse
 * and Clip::sample directly.
 */
#include "platform/anim/animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/anim_module.h"
#include "platform/anim/clip.h"
#include "platform/app/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/log_capture.h"
#include "harness/temp_folder.h"
#include "platform/time/clock.h"

namespace platform::anim {
namespace {

using testing_support::TempFolder;
using testing_support::writeFile;

// Over one second the arm slides from x = 0 to x = 2 and turns from yaw 0 to yaw 90.
constexpr const char* kSwing = R"({
  "length": 1,
  "loop": %LOOP%,
  "tracks": [
    { "node": "Arm",
      "position": [[0, 0, 0, 0], [1, 2, 0, 0]],
      "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]] }
  ]
})";

// Fills the %LOOP% marker, six characters long, with a bare JSON boolean. The marker must stay in
// kSwing, since replace throws when find has come back with npos.
std::string swing(bool loop) {
    std::string text = kSwing;
    text.replace(text.find("%LOOP%"), 6, loop ? "true" : "false");
    return text;
}

// A rig object with a child "Arm" and an Animation that may play "swing", "swing_once" and
// "lift" (which moves the arm up and names a missing hand too).
class AnimationTest : public ::testing::Test {
protected:
    // The order matters: the clip files are written before the engine is built over their folder,
    // and the scene is complete before the engine gets it.
    AnimationTest() {
        writeFile(content.file("build.json"), R"({"scenes": []})");
        std::filesystem::create_directories(content.path() / "clips");
        writeFile(content.file("clips/swing.json"), swing(true));
        writeFile(content.file("clips/swing_once.json"), swing(false));
        // The track of the missing hand stands before the arm's, so an arm that moves also shows
        // that playback went on past a node it could not find.
        writeFile(content.file("clips/lift.json"), R"({"length": 1, "tracks": [
            {"node": "Arm/Hand", "position": [[0, 0, 0, 0], [1, 0, 1, 0]]},
            {"node": "Arm", "position": [[0, 0, 0, 0], [1, 0, 3, 0]]}]})");
        // A flick is over before a blend would be.
        // Carried by some rigs only: this one has no rifle.
        writeFile(content.file("clips/carry.json"), R"({"length": 1, "tracks": [
            {"node": "Rifle", "optional": true, "position": [[0, 0, 1, 0]]},
            {"node": "Arm", "position": [[0, 0, 0, 0], [1, 0, 2, 0]]}]})");
        // Six frames long: x goes from 0 to 5, which is 2.5 after three frames.
        writeFile(content.file("clips/flick.json"), R"({"length": 0.1, "tracks": [
            {"node": "Arm", "position": [[0, 0, 0, 0], [0.1, 5, 0, 0]]}]})");
        // A nod is played over: a pitch of 30 degrees and a lift of 1 m at full weight.
        writeFile(content.file("clips/nod.json"), R"({"length": 0.4, "tracks": [
            {"node": "Arm", "position": [[0, 0, 1, 0]], "rotation": [[0, 30, 0, 0]]}]})");
        engine = std::make_unique<app::Engine>(nullptr, content.path().string());
        engine->addModule(std::make_unique<AnimModule>());
        auto s = std::make_unique<scene::Scene>("animtest", 0);
        rig = s->createObject("Rig");
        arm = s->createObject("Arm", rig);
        player = rig->addComponent<Animation>();
        player->clips = {{"swing"}, {"swing_once"}, {"lift"}, {"flick"}, {"nod"}, {"carry"}};
        // Only ownership moves here. The scene stays where it is in memory, so rig, arm and player
        // remain valid for as long as the engine holds it.
        engine->setScene(std::move(s));
        engine->frame(1 / 60.f);  // runs the start hooks
    }
    // The time scale is global and outlives the engine, so a test that changed it would otherwise
    // slow or freeze the ones after it.
    ~AnimationTest() override { time::setScale(1); }

    // Turns seconds into whole frames, rounding to the nearest: 0.25 gives 15, and 0 gives none,
    // so a test can look at the pose before a frame has passed. The time scale does not alter the
    // number of frames.
    void run(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) engine->frame(1 / 60.f);
    }
    float armX() const { return arm->localPosition().x; }
    float armYaw() const { return arm->localEulerAngles().y; }
    float armPitch() const { return arm->localEulerAngles().x; }

    // Declared before the engine and so destroyed after it: the folder is still there while the
    // engine shuts down.
    TempFolder content;
    std::unique_ptr<app::Engine> engine;
    // These three are borrowed from the scene that the engine owns. A test that sets another scene
    // has to use that scene's objects instead.
    scene::Object* rig = nullptr;
    scene::Object* arm = nullptr;
    Animation* player = nullptr;
};

// Shows how the two kinds of clip treat time past their end. After 1.25 s the looping one has
// wrapped to 0.25 s, which gives x = 0.5 and yaw 22.5, while the other holds its last key at x = 2
// and yaw 90 and no longer counts as playing.
TEST_F(AnimationTest, PlayMovesTheNodeAlongItsKeys) {
    player->crossFade = 0;  // every play snaps to its first key
    struct Case {
        const char* clip;
        float seconds;
        float x, yaw;
        bool stillPlaying;
    };
    const Case cases[] = {
        {"swing", 0.5f, 1.0f, 45, true},
        {"swing", 1.25f, 0.5f, 22.5f, true},
        {"swing_once", 0.5f, 1.0f, 45, true},
        {"swing_once", 1.25f, 2.0f, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " after " + std::to_string(c.seconds) + " s");
        ASSERT_TRUE(player->play(c.clip));
        // No frame has run since play, and the case before left the arm elsewhere, so play itself
        // must have set the first key.
        EXPECT_NEAR(armX(), 0, 1e-4f) << "play restarts from the first key";
        run(c.seconds);
        EXPECT_NEAR(armX(), c.x, 1e-3f);
        EXPECT_NEAR(armYaw(), c.yaw, 0.05f);
        EXPECT_EQ(player->isPlaying(c.clip), c.stillPlaying);
    }
}

// After "swing" has run half a second (x = 1, yaw 45) it starts again: the arm blends from
// where it stands to the clip's pose over crossFade (0.2 s), and the clip's clock runs as if
// it had snapped.
TEST_F(AnimationTest, AClipStartedOverAnotherBlendsInFromThePoseItFinds) {
    struct Case {
        float seconds;  // after the second play
        float x, yaw;
    };
    // At 0.1 s the clip's own yaw is 9, and halfway between 45 and 9 lies 27. The last two cases
    // are past the blend and so match the plain clip: 0.75 s gives x = 1.5 and yaw 67.5.
    const Case cases[] = {
        {0, 1.0f, 45},         // no jump at the start
        {0.1f, 0.6f, 27},      // halfway: smoothstep 0.5 between x = 1 and the clip's 0.2
        {0.25f, 0.5f, 22.5f},  // past the blend: the clip's own pose
        {0.75f, 1.5f, 67.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s after the second play");
        // Each case has to begin alike. With crossFade at 0 the first play snaps to its first key
        // whatever the last case left, and half a second later the arm stands at x = 1. Only the
        // second play is meant to blend.
        player->stop();
        player->crossFade = 0;
        player->play("swing");
        player->crossFade = 0.2f;
        run(0.5f);
        ASSERT_TRUE(player->play("swing"));
        run(c.seconds);
        EXPECT_NEAR(armX(), c.x, 2e-3f);
        EXPECT_NEAR(armYaw(), c.yaw, 0.2f);
        EXPECT_NEAR(player->time(), c.seconds, 1e-4f) << "the clip's time is not delayed";
        EXPECT_TRUE(player->isPlaying("swing"));
    }
}

// The blend must not hold back the end of a short clip: on its last frame the arm stands exactly
// on the last key, x = 5, with nothing left of the pose it came from.
TEST_F(AnimationTest, AClipShorterThanTheBlendStillEndsOnItsLastKeyOnTime) {
    player->play("swing");
    run(0.5f);
    player->play("flick");
    run(0.05f);
    EXPECT_TRUE(player->isPlaying("flick"));
    EXPECT_GT(armX(), 1.0f) << "under way from where the arm stood";
    run(0.05f);
    EXPECT_FALSE(player->isPlaying("flick")) << "ends after its 0.1 s";
    EXPECT_NEAR(armX(), 5, 1e-4f);
}

// The nod lasts 0.4 s and its weight goes from 0 to full at 0.2 s and back to 0. It adds to y and
// pitch only, so x and yaw must keep following the swing: 0.45 s into that clip they are 0.9 and
// 40.5.
TEST_F(AnimationTest, AClipPlayedOverRisesAndFallsWithoutTouchingTheClipBelow) {
    player->crossFade = 0;
    player->play("swing");
    run(0.25f);
    ASSERT_TRUE(player->playOver("nod"));
    EXPECT_NEAR(arm->localPosition().y, 0, 1e-4f) << "starts at weight 0";
    run(0.2f);  // mid-nod: full weight
    EXPECT_NEAR(arm->localPosition().y, 1, 0.02f);
    EXPECT_NEAR(armPitch(), 30, 0.6f);
    EXPECT_NEAR(armX(), 0.9f, 1e-3f) << "the swing's own track goes on";
    EXPECT_NEAR(armYaw(), 40.5f, 0.6f);
    run(0.2f);
    EXPECT_FALSE(player->isPlayingOver());
    EXPECT_NEAR(arm->localPosition().y, 0, 1e-4f);
    EXPECT_NEAR(armPitch(), 0, 0.05f);
    EXPECT_NEAR(armX(), 1.3f, 1e-3f);
    // time() reports the clip below, not the one played over it: 0.25 + 0.2 + 0.2 = 0.65 s.
    EXPECT_NEAR(player->time(), 0.65f, 1e-4f);
    EXPECT_TRUE(player->isPlaying("swing"));
}

// With no clip below to set the pose each frame, a movement played over must come off again
// rather than pile up frame after frame.
TEST_F(AnimationTest, AClipPlayedOverAStillPoseGivesThatPoseBack) {
    // A starting pose away from zero, so that giving it back can be told from a reset to zero. At
    // half weight the nod adds 0.5 m to y = 0.25, making 0.75, and 15 degrees of pitch.
    arm->setLocalPosition({0.5f, 0.25f, 0});
    arm->setLocalEulerAngles({0, 10, 0});
    ASSERT_TRUE(player->playOver("nod", 0.5f));
    run(0.2f);
    EXPECT_NEAR(arm->localPosition().y, 0.75f, 0.02f) << "half weight at its height";
    EXPECT_NEAR(armPitch(), 15, 0.6f);
    // Half a second in all, past the nod's 0.4 s. The tolerances are tight now, as a remainder
    // added in each frame would show here.
    run(0.3f);
    EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(arm->localPosition().y, 0.25f, 1e-5f);
    EXPECT_NEAR(armPitch(), 0, 0.01f);
    EXPECT_NEAR(armYaw(), 10, 0.01f);
}

// A movement that runs out gives the pose below back, but stop leaves the arm as it stands, with
// the nod's share still in it. The nod is a quarter through when stop comes.
TEST_F(AnimationTest, StopFreezesTheBlendAndTheMovementOverWhereTheyAre) {
    player->play("swing");
    run(0.5f);
    player->play("lift");
    player->playOver("nod");
    run(0.1f);
    const Vec3 held = arm->localPosition();
    const Quat turned = arm->localRotation();
    player->stop();
    run(0.5f);
    // Compared exactly: after stop no frame may write to the arm, not even the same pose computed
    // again.
    EXPECT_EQ(arm->localPosition(), held);
    EXPECT_EQ(arm->localRotation(), turned);
    EXPECT_FALSE(player->isPlayingOver());
}

// Had the loop gone on, another half second would have brought it round to its start at x = 0, so
// x = 1 shows that it really stopped. Without a name, isPlaying asks about whichever clip is
// current.
TEST_F(AnimationTest, StopHoldsThePose) {
    player->play("swing");
    run(0.5f);
    player->stop();
    run(0.5f);
    EXPECT_NEAR(armX(), 1, 1e-3f);
    EXPECT_FALSE(player->isPlaying("swing"));
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AnimationTest, PlayingAnotherClipStopsTheFirst) {
    player->play("swing");
    run(0.5f);
    player->play("lift");
    EXPECT_FALSE(player->isPlaying("swing"));
    EXPECT_TRUE(player->isPlaying("lift"));
    run(0.5f);
    // Halfway along lift's climb from 0 to 3.
    EXPECT_NEAR(arm->localPosition().y, 1.5f, 1e-3f);
    EXPECT_NEAR(armX(), 0, 1e-3f) << "lift's keys hold x at 0";
}

// At double speed 0.25 s covers half the clip, hence x = 1. The second play sets no speed, so it
// reaches the same place only if the speed is kept, and lift still has its own speed of 1.
TEST_F(AnimationTest, SetSpeedDoublesProgressAndIsKeptAcrossPlays) {
    player->setSpeed("swing", 2);
    player->play("swing");
    run(0.25f);
    EXPECT_NEAR(armX(), 1, 1e-3f);
    player->play("swing");
    run(0.25f);
    EXPECT_NEAR(armX(), 1, 1e-3f);
    EXPECT_FLOAT_EQ(player->speed("swing"), 2);
    EXPECT_FLOAT_EQ(player->speed("lift"), 1);
}

// Sixty frames still run at scale 0, yet the clip stays at 0.25 s and counts as playing. Back at
// scale 1 it goes on from there to 0.5 s, where x = 1.
TEST_F(AnimationTest, TimeScaleZeroFreezesPlayback) {
    player->play("swing");
    run(0.25f);
    time::setScale(0);
    run(1);
    EXPECT_NEAR(armX(), 0.5f, 1e-3f);
    EXPECT_TRUE(player->isPlaying("swing"));
    time::setScale(1);
    run(0.25f);
    EXPECT_NEAR(armX(), 1, 1e-3f);
}

// The half second spent disabled is not made up for: the clip resumes at 0.25 s and reaches 0.5 s,
// rather than jumping ahead to 1 s.
TEST_F(AnimationTest, DisabledPlayerDoesNotAdvance) {
    player->play("swing");
    run(0.25f);
    player->setEnabled(false);
    run(0.5f);
    EXPECT_NEAR(armX(), 0.5f, 1e-3f);
    player->setEnabled(true);
    run(0.25f);
    EXPECT_NEAR(armX(), 1, 1e-3f);
}

TEST_F(AnimationTest, MissingNodeSkipsItsTrackAndIsLoggedOnce) {
    TempFolder logs;
    // Capturing has to begin before the first play, which is when the missing node can first be
    // reported. The folder is declared first so that it outlives the capture.
    testing::LogCapture capture(logs);
    player->play("lift");
    run(0.5f);
    // Plays the same clip again, as a second report would only show up on a later play.
    player->play("lift");
    run(0.5f);
    EXPECT_NEAR(arm->localPosition().y, 1.5f, 1e-3f) << "the other track still plays";
    std::string text = capture.text();
    size_t first = text.find("Arm/Hand");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("Arm/Hand", first + 1), std::string::npos) << text;
}

// The missing rifle differs from lift's missing hand by its optional flag, and that alone keeps
// its name out of the log. The arm's track plays as usual: y = 1 halfway to 2.
TEST_F(AnimationTest, AnOptionalTrackWithoutItsNodeIsSkippedQuietly) {
    TempFolder logs;
    testing::LogCapture capture(logs);
    player->play("carry");
    run(0.5f);
    EXPECT_NEAR(arm->localPosition().y, 1, 1e-3f);
    EXPECT_EQ(capture.text().find("Rifle"), std::string::npos) << capture.text();
}

// Two ways to fail: "dance" is not in the list, while "missing" is listed but has no file, and
// then the log names the path that was tried. Neither leaves a clip playing.
TEST_F(AnimationTest, UnknownOrUnlistedClipDoesNotPlay) {
    TempFolder logs;
    testing::LogCapture capture(logs);
    EXPECT_FALSE(player->play("dance"));
    player->clips.push_back({"missing"});
    EXPECT_FALSE(player->play("missing"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NE(capture.text().find("clips/missing.json"), std::string::npos) << capture.text();
}

TEST_F(AnimationTest, PlayOnStartStartsWithTheFirstFrame) {
    auto s = std::make_unique<scene::Scene>("again", 0);
    scene::Object* r = s->createObject("Rig");
    scene::Object* a = s->createObject("Arm", r);
    auto* p = r->addComponent<Animation>();
    p->clips = {{"swing"}};
    p->playOnStart = "swing";
    engine->setScene(std::move(s));
    run(0.5f);
    EXPECT_TRUE(p->isPlaying("swing"));
    // The tolerance leaves room for one frame, in which x moves 2/60, about 0.033, as the clip
    // starts within the first of these frames.
    EXPECT_NEAR(a->localPosition().x, 1, 0.04f);
}

// An Animation can be validated without an engine or an object. An empty result means that it is
// valid.
TEST(AnimationValidate, PlayOnStartMustNameAListedClip) {
    Animation a;
    a.clips = {{"walk"}};
    a.playOnStart = "run";
    EXPECT_EQ(a.validate(), "playOnStart: expected the name of one of its clips");
    a.playOnStart = "walk";
    EXPECT_EQ(a.validate(), "");
}

TEST(ClipParse, BadFilesNameTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The path in each message counts from 0: /tracks/0/rotation/1/0 is the time of the second
    // rotation key in the first track.
    const Case cases[] = {
        {R"({"tracks": []})", "clips/c.json: /length: expected a length in seconds"},
        {R"({"length": 0, "tracks": []})",
         "clips/c.json: /length: expected a length above 0 seconds"},
        {R"({"length": 1, "loop": "yes", "tracks": []})",
         "clips/c.json: /loop: expected true or false, not a string"},
        {R"({"length": 1})", "clips/c.json: /tracks: expected a list of tracks"},
        {R"({"length": 1, "speed": 2, "tracks": []})",
         "clips/c.json: /speed: expected no such key (length, loop, tracks)"},
        {R"({"length": 1, "tracks": [{"position": []}]})",
         "clips/c.json: /tracks/0/node: expected a node path (text)"},
        {R"({"length": 1, "tracks": [{"node": "A", "position": [[0, 1, 2]]}]})",
         "clips/c.json: /tracks/0/position/0: expected [time, x, y, z]"},
        {R"({"length": 1, "tracks": [{"node": "A", "rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
         "clips/c.json: /tracks/0/rotation/1/0: expected a time no earlier than the key before"},
        {R"({"length": 1, "tracks": [{"node": "A", "position": [[2, 0, 0, 0]]}]})",
         "clips/c.json: /tracks/0/position/0/0: expected a time from 0 to the clip's length"},
        {R"({"length": 1, "tracks": [{"node": "A", "positon": []}]})",
         "clips/c.json: /tracks/0/positon: expected no such key (node, position, rotation, "
         "optional)"},
        {R"({"length": 1, "tracks": [{"node": "A", "optional": 1}]})",
         "clips/c.json: /tracks/0/optional: expected true or false, not an integer"},
        {R"({"length": 1, )", "clips/c.json: /: parse error at line 1, column 15"},
        // Finite doubles that would be infinite as floats.
        {R"({"length": 1e39, "tracks": []})", "clips/c.json: /length: expected a length in seconds within float range"},
        {R"({"length": 1, "tracks": [{"node": "A", "position": [[0, 1e308, 0, 0]]}]})",
         "clips/c.json: /tracks/0/position/0/1: expected a number within float range"},
        // Representable, yet nothing an animation means.
        {R"({"length": 2147483648, "tracks": []})",
         "clips/c.json: /length: expected a length above 0 seconds and at most 3600"},
        {R"({"length": 1, "tracks": [{"node": "A", "position": [[0, 0, 9.2e18, 0]]}]})",
         "clips/c.json: /tracks/0/position/0/2: expected a number from -100000 to 100000"},
        {R"({"length": 1, "tracks": [{"node": "A", "rotation": [[1, 0, 0, -2147483648]]}]})",
         "clips/c.json: /tracks/0/rotation/0/3: expected a number from -100000 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(Clip::parse(c.json, "c", "clips/c.json", error).has_value());
        // Only the start has to match, so a message may go on with further detail.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// The first key lies at 0.5 s, so time 0 falls before it and gets its value, as time 5 gets the
// last one's. Halfway between 0 and 360 degrees is 180; the short way would not turn at all.
// Without keys the fallback passed in comes back.
TEST(ClipSample, HoldsTheEndKeysAndInterpolatesBetween) {
    const std::vector<ClipKey> keys = {{0.5f, {0, 0, 0}}, {1.0f, {0, 360, 0}}};
    EXPECT_EQ(Clip::sample(keys, 0, {}).y, 0);
    EXPECT_NEAR(Clip::sample(keys, 0.75f, {}).y, 180, 1e-3f)
        << "angles move linearly, not the short way";
    EXPECT_EQ(Clip::sample(keys, 5, {}).y, 360);
    EXPECT_EQ(Clip::sample({}, 0.3f, {1, 2, 3}), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace platform::anim
