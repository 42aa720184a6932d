// The 3D view drawn off-screen and read back: meshes where the camera sees them, colours,
// static merging, fixed aspect bars, screenshots.

#include <gtest/gtest.h>

#include "platform/render/environment.h"
#include "platform/render/static_batch.h"
#include "platform/render/render_fixture.h"

namespace {

using namespace platform;
using testing_support::isBlack;
using testing_support::isGreenish;
using testing_support::isReddish;

// Small scenes are drawn off-screen at 320 by 240, or 400 by 300 for the bars, and judged by a few
// pixels read back. Each test places a camera and what it needs through the fixture's helpers,
// runs drawFrame, then samples points where the geometry says an object, a bar or background must
// be. Objects are set up before the frame that should show them, since a change is visible only in
// a picture drawn after it. The bool parameter here is passed to addMesh as isStatic, so each of
// these tests holds for merged and for moving meshes alike.
class SceneRendering : public testing_support::RenderFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneRendering, RedBoxAtTheCentreIsRedThereAndNowhereNear) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red(), GetParam());
    render::PixelImage frame = drawFrame();
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);
    EXPECT_TRUE(isReddish(frame.pixel(160, 120)));
    EXPECT_TRUE(isBlack(frame.pixel(5, 5)));
    EXPECT_TRUE(isBlack(frame.pixel(315, 120)));
}

// The first frame's picture is thrown away, but the call matters: the box has then already been
// drawn in red, so setColor must reach a mesh the renderer has taken up.
TEST_P(SceneRendering, ColourChangesAtRunTimeShowOnTheNextFrame) {
    addCamera();
    auto* box = addMesh("box", {0, 0, 5}, Color::red(), GetParam());
    drawFrame();
    box->setColor(Color::green());
    EXPECT_TRUE(isGreenish(drawFrame().pixel(160, 120)));
}

TEST_P(SceneRendering, DeactivatedRendererVanishesAndComesBack) {
    addCamera();
    auto* box = addMesh("box", {0, 0, 5}, Color::red(), GetParam());
    drawFrame();
    // The object is switched off, not the renderer component, and the box must give way to the
    // camera's black background. The third frame checks that switching it on again restores the
    // same box.
    box->object().setActive(false);
    EXPECT_TRUE(isBlack(drawFrame().pixel(160, 120)));
    box->object().setActive(true);
    EXPECT_TRUE(isReddish(drawFrame().pixel(160, 120)));
}

TEST_P(SceneRendering, ObjectScalePlacesTheMesh) {
    addCamera();
    // A box stretched sideways reaches the screen edge that an unscaled one does not.
    auto* box = addMesh("box", {0, 0, 5}, Color::red(), GetParam());
    // Pixel 300 is 140 columns right of the centre. By the screen positions noted in the fog test,
    // the box's near face at z 4.5 reaches about 23 columns from the centre unscaled and about 185
    // at scale 8.
    box->object().setLocalScale({8, 1, 1});
    EXPECT_TRUE(isReddish(drawFrame().pixel(300, 120)));
}

INSTANTIATE_TEST_SUITE_P(StaticAndMoving, SceneRendering, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Static" : "Moving"; });

class PrimitiveRendering : public testing_support::RenderFixture,
                           public ::testing::WithParamInterface<const char*> {};

// Every built-in mesh faces the camera with its front faces (culling keeps them visible).
TEST_P(PrimitiveRendering, ShowsItsFrontToTheCamera) {
    addCamera();
    auto* r = addMesh(GetParam(), {0, 0, 4}, Color::red());
    // The plane lies flat with its normal along +y, edge-on to a camera looking down +z. Turning
    // it -90 degrees about x points that normal to -z, at the camera.
    if (std::string(GetParam()) == "plane") r->object().setEulerAngles({-90, 0, 0});
    EXPECT_TRUE(isReddish(drawFrame().pixel(160, 120))) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, PrimitiveRendering,
                         ::testing::Values("box", "capsule", "sphere", "cylinder", "plane", "quad"));

class StaticMerging : public testing_support::RenderFixture {};

TEST_F(StaticMerging, ManyStaticBoxesDrawInFewCalls) {
    // Only the view's own draws: no shadow or edge-smoothing passes.
    ASSERT_TRUE(module().setQuality("low"));
    addCamera({0, 10, -40});
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 15; ++z) addMesh("box", {float(x) * 4 - 40, 0, float(z) * 4}, Color{0.5f, 0.5f, 0.5f, 1}, true);
    drawFrame();
    // 300 boxes over x -40..36 and z 0..56: two 48 m cells each way.
    EXPECT_EQ(module().lastFrameStats().staticBatches, 4);
    // An upper bound, one call for each batch: a batch left out of view may lower the count, while
    // boxes drawn singly would far exceed it.
    EXPECT_LE(module().lastFrameStats().drawCalls, 4);
}

class Letterbox : public testing_support::RenderFixture {
protected:
    // Set in the constructor because SetUp opens the window with these values. At 4:3 the window
    // is narrower than a 16:9 camera and wider than a square one, so both kinds of bar can be
    // tested.
    Letterbox() {
        windowWidth = 400;
        windowHeight = 300;
    }
};

TEST_F(Letterbox, WideCameraInANarrowWindowLeavesBarsAboveAndBelow) {
    auto* cam = addCamera({}, Color{0, 0, 1, 1});
    cam->setAspect(16.0f / 9.0f);
    render::PixelImage frame = drawFrame();
    // 400 / (16 / 9) = 225 rows of view, 37.5 rows of bar on each side.
    EXPECT_TRUE(isBlack(frame.pixel(200, 10)));
    EXPECT_TRUE(isBlack(frame.pixel(200, 290)));
    EXPECT_GT(frame.pixel(200, 40).b, 0.9f);
    EXPECT_GT(frame.pixel(200, 150).b, 0.9f);
    EXPECT_GT(frame.pixel(200, 260).b, 0.9f);
    EXPECT_GT(frame.pixel(2, 150).b, 0.9f);  // no bars at the sides
}

TEST_F(Letterbox, NarrowCameraInAWideWindowLeavesBarsAtTheSides) {
    auto* cam = addCamera({}, Color{0, 0, 1, 1});
    cam->setAspect(1.0f);
    render::PixelImage frame = drawFrame();
    // A square view in 300 rows is 300 columns wide, leaving 50 on each side: columns 20 and 380
    // fall in the bars.
    EXPECT_TRUE(isBlack(frame.pixel(20, 150)));
    EXPECT_TRUE(isBlack(frame.pixel(380, 150)));
    EXPECT_GT(frame.pixel(200, 150).b, 0.9f);
}

class EnvironmentRendering : public testing_support::RenderFixture {};

TEST_F(EnvironmentRendering, SkyIsBrighterOverheadThanBelowTheHorizon) {
    auto* cam = addCamera();
    cam->object().setEulerAngles({0, 0, 0});
    auto* env = scene().createObject("Sky")->addComponent<render::Environment>();
    env->skyTopColor = {0, 0, 1, 1};
    env->skyHorizonColor = {1, 1, 1, 1};
    env->groundColor = {0, 0, 0, 1};
    render::PixelImage frame = drawFrame();
    Color top = frame.pixel(160, 2), bottom = frame.pixel(160, 237);
    // The horizon colour is white, with blue equal to red, so a lead for blue can only come from
    // the top colour blending in.
    EXPECT_GT(top.b, top.r + 0.05f) << "top of the view leans to the sky colour";
    EXPECT_LT(bottom.r + bottom.g + bottom.b, top.r + top.g + top.b);
}

TEST_F(EnvironmentRendering, FogFadesFarObjectsToTheFogColour) {
    addCamera();
    auto* env = scene().createObject("Env")->addComponent<render::Environment>();
    env->sky = false;
    env->fogColor = {0, 0, 1, 1};
    env->fogStart = 5;
    env->fogEnd = 10;
    addMesh("box", {-1.5f, 0, 3}, Color::red());  // before the fog starts; on screen near x 56
    auto* far = addMesh("box", {6, 0, 30}, Color::red());  // past its end; near x 201
    far->object().setLocalScale({8, 8, 1});
    render::PixelImage frame = drawFrame();
    EXPECT_TRUE(isReddish(frame.pixel(56, 120)));
    Color fogged = frame.pixel(201, 120);
    EXPECT_GT(fogged.b, 0.9f);
    EXPECT_LT(fogged.r, 0.1f);
}

class Screenshots : public testing_support::RenderFixture {};

TEST_F(Screenshots, SavedFileHoldsTheLastFrame) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red());
    drawFrame();
    testing_support::TempFolder dir;
    std::string path = dir.file("shots/frame.png");
    ASSERT_TRUE(render::saveScreenshot(path));
    std::string error;
    render::PixelImage saved = render::PixelImage::loadFile(path, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(saved.width, 320);
    EXPECT_EQ(saved.height, 240);
    EXPECT_TRUE(isReddish(saved.pixel(160, 120)));
}

TEST_F(Screenshots, UnwritablePathIsReportedNotThrown) {
    addCamera();
    drawFrame();
    // Linux's /proc takes no new files or folders even from root, so the save fails whoever runs
    // the test. A frame is drawn first so that the path is what fails.
    EXPECT_FALSE(render::saveScreenshot("/proc/velmor-cannot-write-here/frame.png"));
}

}  // namespace
