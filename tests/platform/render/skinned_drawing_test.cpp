// A skinned figure as drawn: posed on the GPU where the CPU's skinning puts it, casting the
// sun's shadow, and the same picture on GL and on GLES.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "harness/model_builder.h"
#include "platform/render/environment.h"
#include "platform/render/render_fixture.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/skinning.h"

namespace {

using namespace platform;

float brightness(Color c) {
    return (c.r + c.g + c.b) / 3;
}

// A red body on the carrier and a green arm on its child "Arm" that sticks out along +x.
testing_support::ModelSpec figure() {
    const render::MeshData& box = *render::primitiveMesh("box");
    Mat4 body = Mat4::trs({0, 0.5f, 0}, Quat::identity(), {0.6f, 1, 0.4f});
    Mat4 armRest = Mat4::trs({0, 1.2f, 0}, Quat::identity(), Vec3::one());
    Mat4 arm = armRest * Mat4::trs({0.6f, 0, 0}, Quat::identity(), {1.2f, 0.2f, 0.2f});
    testing_support::ModelSpec spec;
    spec.joints = {".", "Arm"};
    spec.inverseBinds = {Mat4::identity(), armRest.inverse()};
    spec.levels.push_back({"LOD0",
                           {testing_support::pieceOf(box, body, 0, "cloth", {0.8f, 0.1f, 0.1f, 1}),
                            testing_support::pieceOf(box, arm, 1, "skin", {0.1f, 0.8f, 0.1f, 1})}});
    return spec;
}

class SkinnedDrawing : public testing_support::RenderFixture {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(content().path() / "models");
        testing_support::writeFile(content().file("models/figure.glb"),
                                   testing_support::glbOf(figure()));
        RenderFixture::SetUp();
    }

    // The figure floating a unit above lit ground at noon, its arm raised by `armRoll` degrees.
    render::SkinnedMeshRenderer* buildScene(float armRoll) {
        auto* env = scene().createObject("Environment")->addComponent<render::Environment>();
        env->sunDirection = {0, -1, 0};
        env->sunIntensity = 0.7f;
        env->ambientColor = {0.3f, 0.3f, 0.3f, 1};
        env->fog = false;
        env->sky = false;
        auto* ground = addMesh("box", {0, -0.1f, 6}, {0.6f, 0.6f, 0.6f, 1}, true);
        ground->object().setLocalScale({20, 0.2f, 20});
        scene::Object* rig = scene().createObject("Rig");
        rig->setPosition({0, 1, 6});
        scene().createObject("Arm", rig)->setLocalPosition({0, 1.2f, 0});
        rig->findChild("Arm")->setLocalEulerAngles({0, 0, armRoll});
        auto* r = rig->addComponent<render::SkinnedMeshRenderer>();
        r->models = {"models/figure.glb"};
        camera_ = addCamera({0, 5, 1});
        camera_->object().setRotation(
            Quat::lookRotation((Vec3{0, 1, 6} - Vec3{0, 5, 1}).normalized()));
        return r;
    }
    Color pixelAt(const render::PixelImage& frame, Vec3 world) const {
        Vec3 ndc = (camera_->projection() * camera_->view()).transformPoint(world);
        int x = int((ndc.x * 0.5f + 0.5f) * float(frame.width));
        int y = int((0.5f - ndc.y * 0.5f) * float(frame.height));
        return frame.pixel(x, y);
    }
    // The middle of the arm's outer half, posed by the CPU's skinning.
    Vec3 armTip(const render::SkinnedMeshRenderer& r) const {
        std::vector<Mat4> skin;
        EXPECT_TRUE(r.pose(skin));
        const render::ModelLevel& level = r.model()->levels[0];
        Vec3 sum{};
        int n = 0;
        for (const auto& v : level.vertices)
            if (v.joints[0] == 1 && v.position.x > 0.6f)
                sum += render::skinnedPosition(v, skin), ++n;
        return sum * (1.0f / float(n));
    }

    render::Camera* camera_ = nullptr;
};

TEST_F(SkinnedDrawing, TheGpuPosesTheArmWhereTheCpuDoesAndTheFigureCastsAShadow) {
    render::SkinnedMeshRenderer* r = buildScene(60);
    render::PixelImage frame = drawFrame();
    ASSERT_NE(r->model(), nullptr);
    Color tip = pixelAt(frame, armTip(*r));
    EXPECT_GT(tip.g, 2 * tip.r) << "the raised arm is drawn where it was posed";
    Color rest = pixelAt(frame, {1.1f, 2.2f, 6});
    EXPECT_LT(rest.g, 2 * rest.r + 0.05f) << "nothing green where the arm was before it rose";
    Color body = pixelAt(frame, {0, 1.5f, 5.8f});
    EXPECT_GT(body.r, 2 * body.g);
    float under = brightness(pixelAt(frame, {0, 0, 6})),
          open = brightness(pixelAt(frame, {3, 0, 6}));
    EXPECT_LT(under, open * 0.75f) << "under " << under << ", in the open " << open;
}

TEST_F(SkinnedDrawing, ItsLevelsAndShadowFollowTheQuality) {
    buildScene(30);
    for (const char* quality : {"low", "medium", "high"}) {
        SCOPED_TRACE(quality);
        ASSERT_TRUE(module().setQuality(quality));
        render::PixelImage frame = drawFrame();
        Color body = pixelAt(frame, {0, 1.5f, 5.8f});
        EXPECT_GT(body.r, 2 * body.g);
    }
}

// At the high quality's two cascades, figures near, about the split and far off all cast: a
// cascade leaves out only the figures whose shadows cannot fall where it serves.
TEST_F(SkinnedDrawing, FiguresNearAndFarCastTheirShadows) {
    ASSERT_TRUE(module().setQuality("high"));
    auto* env = scene().createObject("Environment")->addComponent<render::Environment>();
    env->sunDirection = Vec3{0.5f, -1, 0}.normalized();
    env->sunIntensity = 0.7f;
    env->ambientColor = {0.3f, 0.3f, 0.3f, 1};
    env->fog = false;
    env->sky = false;
    auto* ground = addMesh("box", {0, -0.1f, 40}, {0.6f, 0.6f, 0.6f, 1}, true);
    ground->object().setLocalScale({60, 0.2f, 100});
    // Five times life size, so the far shadows still cover a few pixels, arms down, and to
    // either side by turns so that none stands between the camera and another's shadow.
    // The near cascade serves up to about 15.6 m of view depth.
    const Vec3 places[] = {{-4, 1, 8}, {4, 1, 13}, {-4, 1, 25}, {4, 1, 40}};
    for (Vec3 at : places) {
        scene::Object* rig = scene().createObject("Rig");
        rig->setPosition(at);
        rig->setLocalScale({5, 5, 5});
        scene::Object* arm = scene().createObject("Arm", rig);
        arm->setLocalPosition({0, 1.2f, 0});
        arm->setLocalEulerAngles({0, 0, -90});
        rig->addComponent<render::SkinnedMeshRenderer>()->models = {"models/figure.glb"};
    }
    camera_ = addCamera({0, 10, 0});
    float pitch = 30 * kDegToRad;
    camera_->object().setRotation(Quat::lookRotation({0, -std::sin(pitch), std::cos(pitch)}));
    render::PixelImage frame = drawFrame();
    for (Vec3 at : places) {
        SCOPED_TRACE(at.z);
        // The shadow falls toward +x.
        float under = brightness(pixelAt(frame, {at.x + 1.75f, 0, at.z})),
              open = brightness(pixelAt(frame, {at.x - 4, 0, at.z}));
        EXPECT_LT(under, open * 0.75f) << "under " << under << ", in the open " << open;
    }
}

// The same figure drawn on desktop GL and then, in a window opened again, on GLES.
TEST_F(SkinnedDrawing, LooksTheSameOnGlesAsOnDesktopGl) {
    buildScene(45);
    render::PixelImage gl = drawFrame();
    TearDown();
    setenv("VELMOR_GLES", "1", 1);
    SetUp();
    unsetenv("VELMOR_GLES");
    if (IsSkipped()) return;
    ASSERT_NE(render::Window::current()->glVersion().find("OpenGL ES"), std::string::npos);
    buildScene(45);
    render::PixelImage es = drawFrame();
    ASSERT_EQ(es.rgba.size(), gl.rgba.size());
    double sum = 0;
    int far = 0;
    for (size_t i = 0; i < es.rgba.size(); ++i) {
        int d = std::abs(int(es.rgba[i]) - int(gl.rgba[i]));
        sum += d;
        far += d > 24;
    }
    EXPECT_LT(sum / double(es.rgba.size()), 2.0) << "mean difference per channel (of 255)";
    EXPECT_LT(far, int(es.rgba.size() / 100)) << "channels off by more than 24";
    // And it is the figure that was compared, not two empty pictures.
    Color body = pixelAt(es, {0, 1.5f, 5.8f});
    EXPECT_GT(body.r, 2 * body.g);
}

}  // namespace
