// The on-screen controls at every size the settings allow, on every window shape, for either
// hand: no control lies over another, over the HUD's strips and top-row buttons or the city
// label, and none leaves the screen or reaches into an advert's banner. A size the screen cannot
// hold is brought down, never one it can.

#include "game/player/control_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "platform/core/settings.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

using platform::render::Screen;
using platform::ui::Rect;
using platform::ui::RectTransform;
using testing_support::GameHarness;

constexpr int kSereKani = 1;

// input.control_size's range and the settings slider's step.
constexpr float kSmallest = 0.5f, kLargest = 2.0f, kStep = 0.05f;

const char* const kControls[] = {"HUD/Joystick", "HUD/Fire",   "HUD/Jump",
                                 "HUD/Reload",   "HUD/Crouch", "HUD/Zoom"};
const char* const kKeptClear[] = {"HUD/KillCount",     "HUD/HealthStrip", "HUD/HealthText",
                                  "HUD/Pause",         "HUD/AmmoStrip",   "HUD/AmmoText",
                                  "HUD/CartridgeText", "HUD/LevelLabel",  "HUD/AdButton"};

struct Shape {
    const char* name;
    int width, height;
    float banner = 0;  // pixels at the top held by an advert's banner
};

bool overlap(const Rect& a, const Rect& b) {
    constexpr float e = 0.01f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
           b.y + e < a.y + a.height;
}

bool onScreen(const Rect& r) {
    constexpr float e = 0.01f;
    return r.x >= -e && r.y >= platform::ui::reservedTop() - e &&
           r.x + r.width <= float(Screen::width()) + e &&
           r.y + r.height <= float(Screen::height()) + e;
}

class ControlsAtEverySize : public ::testing::TestWithParam<Shape> {
  protected:
    void SetUp() override {
        screenWas_ = {Screen::width(), Screen::height()};
        settingsWere_ = platform::core::liveSettings();
        platform::core::setLiveSettings(&live_);
        const Shape& shape = GetParam();
        Screen::setSize(shape.width, shape.height);
        platform::ui::setReservedTop(shape.banner);
        game.load(kSereKani);
        game.step();
    }
    void TearDown() override {
        platform::core::setLiveSettings(settingsWere_);
        platform::ui::setReservedTop(0);
        Screen::setSize(screenWas_.first, screenWas_.second);
    }
    Rect rectOf(const char* path) { return game.component<RectTransform>(path).screenRect(); }
    void use(float size, bool leftHanded) {
        settings_.input.controlSize = size;
        settings_.input.leftHanded = leftHanded;
        game.step();
    }
    std::string where(float size, bool leftHanded) const {
        return std::string(GetParam().name) + (leftHanded ? " left-handed" : " right-handed") +
               " at size " + std::to_string(size);
    }

    platform::core::EngineSettings settings_;
    platform::core::LiveSettings live_{&settings_, nullptr, {}};
    platform::core::LiveSettings* settingsWere_ = nullptr;
    std::pair<int, int> screenWas_;
    GameHarness game;
};

TEST_P(ControlsAtEverySize, NoControlMeetsAnotherTheHudOrTheScreensEdge) {
    for (bool leftHanded : {false, true}) {
        for (int step = 0; kSmallest + step * kStep <= kLargest + 1e-4f; ++step) {
            const float size = kSmallest + step * kStep;
            use(size, leftHanded);
            const std::string at = where(size, leftHanded);
            std::vector<std::pair<const char*, Rect>> taken;
            for (const char* kept : kKeptClear) taken.emplace_back(kept, rectOf(kept));
            for (const char* control : kControls) {
                const Rect r = rectOf(control);
                EXPECT_TRUE(onScreen(r)) << control << " leaves the screen, " << at;
                for (const auto& [other, rect] : taken)
                    EXPECT_FALSE(overlap(r, rect)) << control << " meets " << other << ", " << at;
                taken.emplace_back(control, r);
            }
            if (HasFailure()) return;
        }
    }
}

// Up to the laid-out size every shape holds the controls as asked; the asked size is only
// brought down where it must be, and the shrunk controls are drawn at the size in use.
TEST_P(ControlsAtEverySize, OnlyASizeThatDoesNotFitIsBroughtDown) {
    auto& layout = game.component<game::ControlLayout>("HUD");
    for (bool leftHanded : {false, true}) {
        for (float size : {0.5f, 0.75f, 1.0f}) {
            use(size, leftHanded);
            EXPECT_FLOAT_EQ(layout.sizeInUse(), size) << where(size, leftHanded);
            EXPECT_FALSE(game::ControlLayout::lastSizeReduced()) << where(size, leftHanded);
        }
        use(kLargest, leftHanded);
        const float used = layout.sizeInUse();
        EXPECT_GE(used, 1.0f) << where(kLargest, leftHanded);
        EXPECT_EQ(game::ControlLayout::lastSizeReduced(), used < kLargest)
            << where(kLargest, leftHanded);
        // The pause button keeps its size: the fire button's against it is the size in use.
        EXPECT_NEAR(rectOf("HUD/Fire").width / rectOf("HUD/Pause").width, 115 * used / 68, 0.01f)
            << where(kLargest, leftHanded);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ControlsAtEverySize,
                         ::testing::Values(Shape{"Wide1280x720", 1280, 720},
                                           Shape{"Phone800x360", 800, 360},
                                           Shape{"Phone2400x1080", 2400, 1080},
                                           Shape{"Phone800x360UnderABanner", 800, 360, 50},
                                           // A portrait window: the band the window draws in, and
                                           // the whole of it as a headless run lays out.
                                           Shape{"PortraitBand720x540", 720, 540},
                                           Shape{"Portrait720x1280", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
