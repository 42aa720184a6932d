// Layout of UI rects and the conversion of screen points to a rect's local plane.

#include <gtest/gtest.h>

#include <string>

#include "harness/engine_fixture.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

using platform::Vec2;
using platform::render::Screen;
using platform::ui::Canvas;
using platform::ui::RectTransform;

class RectTransformTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        saved_ = {Screen::width(), Screen::height()};
        // Twice the reference size: one canvas unit is two pixels.
        Screen::setSize(1600, 1000);
        auto* root = scene().createObject("Canvas");
        root->addComponent<Canvas>()->referenceResolution = {800, 500};
        rect = scene().createObject("Stick", root)->addComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};  // bottom left of the canvas
        rect->sizeDelta = {200, 100};
        rect->anchoredPosition = {150, 100};
    }
    void TearDown() override { Screen::setSize(saved_.first, saved_.second); }
    RectTransform* rect = nullptr;
    std::pair<int, int> saved_;
};

TEST_F(RectTransformTest, ScreenPointToLocalMeasuresFromThePivotWithYUp) {
    struct Case {
        const char* name;
        Vec2 pivot;
        Vec2 screen;  // pixels, top left origin
        Vec2 local;   // canvas units from the pivot, y up
    };
    // The pivot sits at canvas (150, 100), i.e. screen pixel (300, 1000 - 200 = 800).
    const Case cases[] = {
        {"centre pivot, on the pivot", {0.5f, 0.5f}, {300, 800}, {0, 0}},
        {"centre pivot, right and up", {0.5f, 0.5f}, {400, 700}, {50, 50}},
        {"centre pivot, at the top right corner", {0.5f, 0.5f}, {500, 700}, {100, 50}},
        {"corner pivot, on the pivot", {0, 0}, {300, 800}, {0, 0}},
        {"corner pivot, at the far corner", {0, 0}, {700, 600}, {200, 100}},
        {"corner pivot, left of and below it", {0, 0}, {200, 900}, {-50, -50}},
    };
    for (const Case& c : cases) {
        rect->pivot = c.pivot;
        Vec2 local;
        ASSERT_TRUE(rect->screenPointToLocal(c.screen, local)) << c.name;
        EXPECT_NEAR(local.x, c.local.x, 1e-3f) << c.name;
        EXPECT_NEAR(local.y, c.local.y, 1e-3f) << c.name;
    }
}

TEST_F(RectTransformTest, ScreenRectFollowsTheCanvasScale) {
    rect->pivot = {0.5f, 0.5f};
    auto r = rect->screenRect();
    EXPECT_FLOAT_EQ(r.x, 100);
    EXPECT_FLOAT_EQ(r.y, 700);
    EXPECT_FLOAT_EQ(r.width, 400);
    EXPECT_FLOAT_EQ(r.height, 200);
}

TEST_F(RectTransformTest, AnElementOnNoCanvasCannotConvert) {
    auto* loose = scene().createObject("Loose")->addComponent<RectTransform>();
    Vec2 local;
    EXPECT_FALSE(loose->screenPointToLocal({10, 10}, local));
}

// The scale on screens of other shapes than the reference 800 x 500 (16:10).
TEST_F(RectTransformTest, ScreenMatchModesScaleByTheBlendTheSmallerOrTheLargerRatio) {
    struct Case {
        const char* mode;
        int width, height;
        float scale;
        float canvasWidth, canvasHeight;
    };
    const Case cases[] = {
        // 20:9: a blend of 3 (width) and 2.16 (height) in log space.
        {"matchWidthOrHeight", 2400, 1080, 2.5456f, 942.8f, 424.3f},
        // Expand keeps all 800 x 500 on screen and widens the canvas.
        {"expand", 2400, 1080, 2.16f, 1111.1f, 500},
        {"expand", 1080, 810, 1.35f, 800, 600},
        // Shrink keeps the reference area covering the screen.
        {"shrink", 2400, 1080, 3, 800, 360},
        {"shrink", 1080, 810, 1.62f, 666.7f, 500},
    };
    auto* canvas = scene().find("Canvas")->getComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        canvas->screenMatchMode = c.mode;
        EXPECT_TRUE(canvas->validate().empty()) << canvas->validate();
        Screen::setSize(c.width, c.height);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f);
        EXPECT_NEAR(canvas->size().x, c.canvasWidth, 0.1f);
        EXPECT_NEAR(canvas->size().y, c.canvasHeight, 0.1f);
    }
    canvas->screenMatchMode = "fit";
    EXPECT_NE(canvas->validate().find("screenMatchMode"), std::string::npos);
}

}  // namespace
