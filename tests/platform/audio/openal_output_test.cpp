// The OpenAL output rendered through a loopback device (ALC_SOFT_loopback): what a player
// would hear, as samples.

#include "platform/audio/detail/openal_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/clip_library.h"

namespace platform::audio::detail {
namespace {

struct StereoLevel {
    double left = 0, right = 0;
};

// `frames` holds left and right samples in turn, so there are half as many frames as values. {3,
// 4, 3, 4} gives n = 2, left sqrt(18 / 2) = 3 and right sqrt(32 / 2) = 4. It needs at least one
// frame, since an empty vector would divide zero by zero.
StereoLevel rms(const std::vector<float>& frames) {
    StereoLevel l;
    for (size_t i = 0; i + 1 < frames.size(); i += 2) {
        l.left += double(frames[i]) * frames[i];
        l.right += double(frames[i + 1]) * frames[i + 1];
    }
    double n = double(frames.size() / 2);
    return {std::sqrt(l.left / n), std::sqrt(l.right / n)};
}

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        output_ = OpenAlOutput::openLoopback(4, 44100, why);
        // Skipping in SetUp also skips the test body, so the tests can use output_ without
        // checking it.
        if (!output_) GTEST_SKIP() << why;
        output_->setListener({}, Quat::identity());
        output_->setMasterVolume(1);
    }
    const Clip& clip(const char* name) {
        const Clip* c = clips_.get(name);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    // Plays `name` on voice 0 and renders its whole length.
    StereoLevel hear(const char* name, Vec3 position, float spatialBlend = 1) {
        VoiceStart start;
        start.clip = &clip(name);
        start.position = position;
        start.spatialBlend = spatialBlend;
        output_->start(0, start);
        // One frame is rendered per clip sample, which covers the clip exactly once. Each call
        // uses voice 0, so a second call takes over from whatever that voice was playing.
        return rms(output_->render(int(start.clip->samples.size())));
    }

    // Declared before output_ and therefore destroyed after it, so clips that voices were started
    // with outlive the output.
    ClipLibrary clips_{VELMOR_SOURCE_CONTENT_DIR "/sounds"};
    std::unique_ptr<OpenAlOutput> output_;
};

TEST_F(Loopback, RifleShotIsNotSilent) {
    StereoLevel level = hear("rifle_shot", {0, 0, 2});
    EXPECT_GT(level.left, 0.01);
    EXPECT_GT(level.right, 0.01);
}

TEST_F(Loopback, SoundOnTheRightIsLouderOnTheRightAndTurningSwapsIt) {
    StereoLevel right = hear("explosion", {5, 0, 0});
    EXPECT_GT(right.right, 2 * right.left);
    StereoLevel left = hear("explosion", {-5, 0, 0});
    EXPECT_GT(left.left, 2 * left.right);

    // The sound keeps its place at x = 5 while the listener turns half round, so its right side
    // becomes its left.
    output_->setListener({}, Quat::euler(0, 180, 0));
    StereoLevel behind = hear("explosion", {5, 0, 0});
    EXPECT_GT(behind.left, 2 * behind.right);
}

TEST_F(Loopback, FlatSoundIsCentredAndFullWhereverItIs) {
    // With a blend of 0 neither the 40 units of distance nor the direction may count. The level is
    // compared with a fully spatial sound one unit ahead.
    StereoLevel flat = hear("explosion", {40, 0, 0}, 0);
    EXPECT_NEAR(flat.left, flat.right, 0.05 * flat.left);
    StereoLevel near = hear("explosion", {0, 0, 1}, 1);
    EXPECT_NEAR(flat.left, near.left, 0.1 * near.left);
}

TEST_F(Loopback, DistantSoundIsQuieter) {
    StereoLevel nearby = hear("rifle_shot", {0, 0, 3});
    StereoLevel far = hear("rifle_shot", {0, 0, 30});
    // Both sounds are straight ahead, so one channel is enough. Ten times the distance must take
    // away more than 70% of the level.
    EXPECT_LT(far.left, nearby.left * 0.3);
}

TEST_F(Loopback, MasterVolumeZeroSilencesAndAVoiceStopsAtItsEnd) {
    output_->setMasterVolume(0);
    // Exactly zero, as a gain of 0 leaves no residue. The voice still advances while silent, which
    // the end-of-clip check below relies on.
    EXPECT_EQ(hear("rifle_shot", {0, 0, 2}).left, 0);
    // Renders past the clip's last sample, so the voice has certainly reached its end.
    output_->render(1024);
    EXPECT_FALSE(output_->playing(0)) << "the clip has been rendered to its end";
}

// In the background a sounding voice falls silent but keeps its place, a voice started then
// waits, and both sound again in front.
TEST_F(Loopback, PausedVoicesHoldAndPlayOnWhenResumed) {
    VoiceStart shot;
    shot.clip = &clip("explosion");
    shot.position = {0, 0, 2};
    output_->start(0, shot);
    // Quarters keep both voices short of their end: by the last checks voice 0 has played half of
    // the clip and voice 1 a quarter, so neither could have stopped by itself.
    const int quarter = int(shot.clip->samples.size() / 4);
    EXPECT_GT(rms(output_->render(quarter)).left, 0.001);
    output_->pauseAll();
    output_->start(1, shot);
    EXPECT_EQ(rms(output_->render(quarter)).left, 0) << "a paused output renders silence";
    EXPECT_TRUE(output_->playing(0));
    EXPECT_TRUE(output_->playing(1)) << "started while paused: waits, and counts as playing";
    output_->resumeAll();
    EXPECT_GT(rms(output_->render(quarter)).left, 0.001);
    EXPECT_TRUE(output_->playing(0));
    EXPECT_TRUE(output_->playing(1));
}

// Freeing buffers keeps those of the clips in use: the playing voice goes on, and a freed
// clip plays again from a new buffer.
TEST_F(Loopback, ReleasedBuffersSpareTheClipsInUseAndAreMadeAgain) {
    VoiceStart explosion;
    explosion.clip = &clip("explosion");
    explosion.position = {0, 0, 2};
    VoiceStart shot = explosion;
    shot.clip = &clip("rifle_shot");
    output_->start(1, shot);
    // The 64 extra frames carry voice 1 past its end. Until then the rifle shot's buffer would
    // still be in use.
    output_->render(int(shot.clip->samples.size()) + 64);
    output_->start(0, explosion);
    size_t freed = output_->releaseBuffersExcept({explosion.clip});
    // Buffers hold 16-bit mono samples, two bytes each, so a clip of 1000 samples frees 2000
    // bytes.
    EXPECT_EQ(freed, shot.clip->samples.size() * sizeof(int16_t)) << "only the rifle shot's buffer";
    EXPECT_GT(rms(output_->render(1024)).left, 0.001) << "the explosion plays on";
    EXPECT_GT(hear("rifle_shot", {0, 0, 2}).left, 0.001);
}

}  // namespace
}  // namespace platform::audio::detail
