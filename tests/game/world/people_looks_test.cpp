// The people as a player sees them: each fighter kind at 3, 10 and 50 m in its poses and the
// player's hands idle, firing and mid-reload, drawn off-screen and held against stored pictures,
// on desktop GL and on GLES alike.
//
// The pictures live in tests/data/looks/. After a deliberate change of the models, the clips or
// the renderer, look at the new pictures and store them with
//   VELMOR_REFRESH_LOOKS=1 build/release/velmor_tests --gtest_filter='*PeopleLooks*DesktopGl'
// A failing run leaves what it drew beside the temporary folder's name in the failure message.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "platform/anim/animation.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_fixture.h"
#include "platform/render/window.h"

namespace {

using platform::render::PixelImage;
using testing_support::Drawing;
using testing_support::GameHarness;

constexpr int kWidth = 256, kHeight = 144;

struct Pose {
    const char* clip;  // "" for the rest pose
    float seconds;     // how far into the clip
};

struct Sheet {
    const char* name;  // the stored picture's name
    const char* prefab;
    std::vector<Pose> poses;
};

// A still, sunlit street of flat ground and the camera at eye height looking a little down.
std::string stage(const std::string& cameraChildren, const std::string& more) {
    return R"({"objects": [
      {"name": "Environment", "components": [{"type": "Environment", "sunDirection": [-0.4, -0.8, 0.45],
        "sunIntensity": 0.9, "ambientColor": [0.45, 0.45, 0.5, 1], "fog": false}]},
      {"name": "Ground", "position": [0, -0.1, 30], "scale": [60, 0.2, 80], "components": [
        {"type": "MeshRenderer", "mesh": "box", "material": "asphalt", "color": [0.42, 0.4, 0.37, 1]}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "rotation": [8, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.02}],
        "children": [)" +
           cameraChildren + "]}" + more + "]}";
}

// The same kind three times, facing the camera, at 3, 10 and 50 m, the animation left to the test.
std::string fighters(const char* prefab) {
    std::string s;
    const char* places[] = {"[-0.6, 0, 3]", "[1.2, 0, 10]", "[4, 0, 50]"};
    for (int i = 0; i < 3; ++i) {
        s += R"(, {"prefab": ")";
        s += prefab;
        s += R"(", "name": "F)" + std::to_string(i) + R"(", "position": )" + places[i] +
             R"(, "rotation": [0, 180, 0],
             "overrides": {".": {"components": {"enemy": {"enabled": false}, "NavAgent": {"enabled": false}}}}})";
    }
    return s;
}

// Plays `pose` on every Animation under the scene's roots named in `holders` and runs the
// frames up to its time.
void strike(GameHarness& game, const std::vector<std::string>& holders, const Pose& pose) {
    for (const std::string& path : holders) {
        auto& anim = game.component<platform::anim::Animation>(path);
        anim.crossFade = 0;
        if (*pose.clip) {
            ASSERT_TRUE(anim.play(pose.clip)) << path << ": " << pose.clip;
        }
    }
    game.stepSeconds(pose.seconds);
    game.step(1);
}

// Pictures side by side in one column, top first.
PixelImage column(const std::vector<PixelImage>& frames) {
    PixelImage out;
    out.width = kWidth;
    out.height = kHeight * int(frames.size());
    for (const PixelImage& f : frames) {
        EXPECT_EQ(f.width, kWidth);
        EXPECT_EQ(f.height, kHeight);
        out.rgba.insert(out.rgba.end(), f.rgba.begin(), f.rgba.end());
    }
    return out;
}

std::string referencePath(const std::string& name) {
    return std::string(VELMOR_SOURCE_DIR) + "/tests/data/looks/" + name + ".png";
}

// Holds `drawn` against the stored picture. GL and GLES, and the software driver on x86_64 and on
// arm64, differ by under 0.15 of 255 on average (the high shadows' lookups turn from pixel to
// pixel, a little differently on each);
// one fighter in another outfit of its kind already shows as 0.2, a figure moved or missing far
// more.
void expectLooksLike(const PixelImage& drawn, const std::string& name) {
    std::string error;
    if (std::getenv("VELMOR_REFRESH_LOOKS")) {
        std::filesystem::create_directories(
            std::filesystem::path(referencePath(name)).parent_path());
        ASSERT_TRUE(drawn.savePng(referencePath(name), error)) << error;
        return;
    }
    PixelImage stored = PixelImage::loadFile(referencePath(name), error);
    ASSERT_TRUE(error.empty()) << error << " (store it with VELMOR_REFRESH_LOOKS=1)";
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    double sum = 0;
    size_t far = 0;
    for (size_t i = 0; i < drawn.rgba.size(); ++i) {
        int d = std::abs(int(drawn.rgba[i]) - int(stored.rgba[i]));
        sum += d;
        far += d > 40;
    }
    double mean = sum / double(drawn.rgba.size());
    double farShare = double(far) / double(drawn.rgba.size());
    bool same = mean < 0.17 && farShare < 0.0002;
    if (!same) {
        std::string kept =
            (std::filesystem::temp_directory_path() / (name + ".drawn.png")).string();
        (void)drawn.savePng(kept, error);
        ADD_FAILURE() << name << ": mean difference " << mean << " of 255 (under 0.17 expected), "
                      << farShare * 100
                      << "% of channels off by more than 40 (under 0.02% expected); drawn: "
                      << kept;
    }
}

struct Context {
    const char* name;
    bool es;
};

class PeopleLooks : public ::testing::TestWithParam<Context> {
  protected:
    void SetUp() override {
        if (GetParam().es) setenv("VELMOR_GLES", "1", 1);
        window_ = std::make_unique<testing_support::ScopedWindow>(kWidth, kHeight);
        unsetenv("VELMOR_GLES");
        if (!window_->error().empty()) GTEST_SKIP() << "no GL context here: " << window_->error();
        ASSERT_EQ(
            platform::render::Window::current()->glVersion().find("OpenGL ES") != std::string::npos,
            GetParam().es);
    }
    void TearDown() override { window_.reset(); }

    PixelImage draw(const std::string& scene, const std::vector<std::string>& holders,
                    const Pose& pose) {
        GameHarness game(VELMOR_SOURCE_CONTENT_DIR, Drawing::inWindow);
        game.dt = 1.0f / 60.0f;
        game.loadJson(scene);
        game.step(1);
        strike(game, holders, pose);
        return platform::render::lastFrame();
    }

  private:
    std::unique_ptr<testing_support::ScopedWindow> window_;
};

TEST_P(PeopleLooks, EachFighterKindAtThreeTenAndFiftyMetresInItsPoses) {
    const std::vector<Sheet> sheets = {
        {"fighter_standing",
         "enemy_standing",
         {{"Run", 0.2f}, {"Stand_Shot", 0.1f}, {"Stand_Reload", 1.4f}}},
        {"fighter_lying", "enemy_lying", {{"Laying_Shot", 0.1f}}},
        {"fighter_bomber", "enemy_explosive", {{"Run", 0.35f}, {"", 0}}},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        std::vector<PixelImage> frames;
        for (const Pose& pose : sheet.poses)
            frames.push_back(draw(stage("", fighters(sheet.prefab)), {"F0", "F1", "F2"}, pose));
        expectLooksLike(column(frames), sheet.name);
    }
}

TEST_P(PeopleLooks, ThePlayersHandsIdleFiringAndMidReload) {
    const std::string hands = R"({"prefab": "hands_rifle", "name": "Hands"})";
    std::vector<PixelImage> frames;
    for (const Pose& pose :
         {Pose{"", 0}, Pose{"Hands.001|Shot", 0.05f}, Pose{"Hands.001|Reload1", 0.8f}})
        frames.push_back(draw(stage(hands, ""), {"Camera/Hands"}, pose));
    expectLooksLike(column(frames), "hands_rifle");
}

INSTANTIATE_TEST_SUITE_P(Contexts, PeopleLooks,
                         ::testing::Values(Context{"DesktopGl", false}, Context{"OpenGlEs", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
