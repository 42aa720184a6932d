// The same shaders on an OpenGL ES 3.0 context: the version line is swapped at compile time.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/environment.h"
#include "platform/render/render_fixture.h"

namespace {

using namespace platform;

// Asks the window for an ES context while the fixture opens it.
class EsContext : public testing_support::RenderFixture {
protected:
    void SetUp() override {
        setenv("VELMOR_GLES", "1", 1);
        RenderFixture::SetUp();
        unsetenv("VELMOR_GLES");
    }
};

TEST_F(EsContext, SceneUiAndGuiShadersCompileAndDraw) {
    ASSERT_NE(render::Window::current()->glVersion().find("OpenGL ES"), std::string::npos)
        << render::Window::current()->glVersion();
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red(), true);
    addMesh("sphere", {1.5f, 0, 5}, Color::green());
    render::PixelImage frame = drawFrame();
    EXPECT_TRUE(testing_support::isReddish(frame.pixel(160, 120)));
    EXPECT_TRUE(testing_support::isGreenish(frame.pixel(222, 120)));
}

// Every quality compiles its own shader variant (shadows, surfaces, smoothing): each must
// build and draw on ES as well.
TEST_F(EsContext, EveryQualityBuildsAndDraws) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red(), true);
    scene().createObject("Sky")->addComponent<render::Environment>();
    for (const char* quality : {"low", "medium", "high"}) {
        ASSERT_TRUE(module().setQuality(quality)) << quality;
        EXPECT_GT(drawFrame().pixel(160, 120).r, 0.35f) << quality;
    }
}

}  // namespace
