// Light and surfaces as drawn: the picture quality chosen at run time, sun shadows from merged
// and moving casters, surface patterns that read near and settle far, occlusion at the foot
// of a mesh, point lights, the sun in the sky and smoothed edges.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/environment.h"
#include "platform/render/point_light.h"
#include "platform/render/render_fixture.h"

namespace {

using namespace platform;

// Builds small scenes, draws them off screen and judges the lighting from the pixels read back.
// The fixtures share one base that sets up the sun, camera and boxes; tests then compare
// brightness at projected world points, over a square at the centre, or at fixed pixels of the 320
// × 240 frame. Checks are mostly relative, such as shaded against open ground, so they don't
// depend on exact shading values. Quality is set before the frame that is to show it.
float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

class Lighting : public testing_support::RenderFixture {
protected:
    // A sunlit scene without fog or sky, so pixels show lighting alone.
    render::Environment* addEnvironment(Vec3 sunDirection) {
        auto* env = scene().createObject("Environment")->addComponent<render::Environment>();
        env->sunDirection = sunDirection;
        env->sunIntensity = 0.7f;
        env->ambientColor = {0.3f, 0.3f, 0.3f, 1};
        env->fog = false;
        env->sky = false;
        return env;
    }
    // Remembers the camera for pixelAt, which a plain addCamera does not do. The two points must
    // differ, since their difference is normalized into the view direction.
    render::Camera* aimedCamera(Vec3 from, Vec3 at) {
        auto* cam = addCamera(from);
        cam->object().setRotation(Quat::lookRotation((at - from).normalized()));
        camera_ = cam;
        return cam;
    }
    // The pixel (top row first) where `world` lands on screen.
    Color pixelAt(const render::PixelImage& frame, Vec3 world) const {
        // Needs a camera from aimedCamera; after addCamera alone camera_ is still null here.
        Mat4 vp = camera_->projection() * camera_->view();
        Vec3 ndc = vp.transformPoint(world);
        int x = int((ndc.x * 0.5f + 0.5f) * float(frame.width));
        // Rows count downwards while y in the view counts up, hence the minus: in a 240-row frame
        // y = 0 gives row 120 and y = 1 gives row 0.
        int y = int((0.5f - ndc.y * 0.5f) * float(frame.height));
        // A point right on the edge, x = 1, would give column 320 of 320, so it is held to 319. A
        // point out of view also lands on a border pixel instead of failing.
        return frame.pixel(std::clamp(x, 0, frame.width - 1), std::clamp(y, 0, frame.height - 1));
    }
    // The box mesh is one unit on each side, so the scale is the size in scene units, and `at` is
    // the centre.
    render::MeshRenderer* addBox(Vec3 at, Vec3 size, Color c, bool isStatic, const char* material = "plain") {
        auto* r = addMesh("box", at, c, isStatic);
        r->object().setLocalScale(size);
        r->material = material;
        return r;
    }

    render::Camera* camera_ = nullptr;
};

// Lighting already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class QualitySwitching : public Lighting, public ::testing::WithParamInterface<const char*> {};

TEST_P(QualitySwitching, TakesEffectAtOnceAndStillDraws) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red(), true);
    ASSERT_TRUE(module().setQuality(GetParam()));
    EXPECT_EQ(module().quality(), GetParam());
    EXPECT_TRUE(testing_support::isReddish(drawFrame().pixel(160, 120)));
    // An unknown name changes nothing.
    EXPECT_FALSE(module().setQuality("ultra"));
    EXPECT_EQ(module().quality(), GetParam());
    // Draws again after the refused name, so a rejected switch that broke the renderer would show
    // here too.
    EXPECT_TRUE(testing_support::isReddish(drawFrame().pixel(160, 120)));
}

INSTANTIATE_TEST_SUITE_P(Names, QualitySwitching, ::testing::Values("low", "medium", "high"));

// One row per quality and kind of caster; `shadowed` is what that pair must show, and low expects
// no shadow at all.
struct ShadowCase {
    const char* quality;
    bool staticCaster;
    bool shadowed;
};

class SunShadows : public Lighting, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(SunShadows, AFloatingSlabDarkensTheGroundUnderIt) {
    const ShadowCase& c = GetParam();
    ASSERT_TRUE(module().setQuality(c.quality));
    addEnvironment({0, -1, 0});  // noon: the shadow lies straight under the slab
    // Centred at y = -0.1 and 0.2 thick, so its top is exactly y = 0, the height of the points
    // measured below.
    addBox({0, -0.1f, 8}, {30, 0.2f, 30}, {0.6f, 0.6f, 0.6f, 1}, true);
    addBox({0, 2, 6}, {2, 0.2f, 2}, {0.6f, 0.6f, 0.6f, 1}, c.staticCaster);
    // The line of sight to (0, 0, 6) passes y = 2 at z = 2.8, short of the slab's near edge at z =
    // 5, so the camera sees the ground under the slab and not the slab itself.
    aimedCamera({0, 5, -2}, {0, 0, 6});
    render::PixelImage frame = drawFrame();
    // The slab spans x from -1 to 1, so under a vertical sun the point at x = 3.5 stays lit.
    float under = brightness(pixelAt(frame, {0, 0, 6})), open = brightness(pixelAt(frame, {3.5f, 0, 6}));
    if (c.shadowed) EXPECT_LT(under, open * 0.75f) << "under " << under << ", in the open " << open;
    else EXPECT_NEAR(under, open, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Qualities, SunShadows,
                         ::testing::Values(ShadowCase{"low", true, false}, ShadowCase{"medium", true, true},
                                           ShadowCase{"medium", false, true}, ShadowCase{"high", true, true},
                                           ShadowCase{"high", false, true}),
                         [](const auto& info) {
                             return std::string(info.param.quality) + (info.param.staticCaster ? "Static" : "Moving");
                         });

// Spread of brightness over a square of pixels around the centre.
float spread(const render::PixelImage& frame, int half) {
    // Gives the standard deviation from running sums in one pass. The square must fit the frame,
    // and `half` must be above zero or the count divides by zero.
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = frame.height / 2 - half; y < frame.height / 2 + half; ++y)
        for (int x = frame.width / 2 - half; x < frame.width / 2 + half; ++x) {
            double b = brightness(frame.pixel(x, y));
            sum += b;
            sumSq += b * b;
            ++n;
        }
    double mean = sum / n;
    // On an even area rounding can push the variance just below zero, and its square root would
    // then be NaN.
    return float(std::sqrt(std::max(0.0, sumSq / n - mean * mean)));
}

// Covers the same square as spread, so for equal `half` the two results describe the same pixels.
float meanBrightness(const render::PixelImage& frame, int half) {
    double sum = 0;
    int n = 0;
    for (int y = frame.height / 2 - half; y < frame.height / 2 + half; ++y)
        for (int x = frame.width / 2 - half; x < frame.width / 2 + half; ++x, ++n) sum += brightness(frame.pixel(x, y));
    return float(sum / n);
}

class SurfacePatterns : public Lighting, public ::testing::WithParamInterface<const char*> {
protected:
    // The game's own window size: what a pixel covers at a distance decides what may show.
    SurfacePatterns() {
        // Set in the constructor because SetUp opens the window with these values; later would
        // have no effect on it.
        windowWidth = 1280;
        windowHeight = 720;
    }
    // A wall facing the camera, `distance` metres away, filling the same part of the view at any distance.
    render::PixelImage wallAt(float distance) {
        // Size grows with distance: 24 at 20 m and 180 at 150 m look equally large, so both frames
        // compare the same part of the picture.
        float size = distance * 1.2f;
        // The earlier wall would otherwise stand in front of a farther one and hide it.
        if (wall_) wall_->object().setActive(false);
        wall_ = addBox({0, 0, distance}, {size, size, 0.2f}, {0.6f, 0.55f, 0.5f, 1}, true, GetParam());
        return drawFrame();
    }
    render::MeshRenderer* wall_ = nullptr;
};

TEST_P(SurfacePatterns, ReadAtTwentyMetresAndSettleOnTheirMeanFarAway) {
    ASSERT_TRUE(module().setQuality("high"));
    addEnvironment({1, -0.5f, 0.6f});  // from the side: no highlight on metal to confuse the spread
    addCamera();
    render::PixelImage nearFrame = wallAt(20);
    float nearSpread = spread(nearFrame, 120), nearMean = meanBrightness(nearFrame, 120);
    render::PixelImage farFrame = wallAt(150);
    float farSpread = spread(farFrame, 120), farMean = meanBrightness(farFrame, 120);
    // Measured against the mean, so dark and bright materials face the same demand: at a mean of
    // 0.5 the spread must pass 0.015.
    EXPECT_GT(nearSpread, nearMean * 0.03f) << GetParam() << " shows no pattern at 20 m";
    EXPECT_LT(farSpread, nearSpread * 0.35f) << GetParam() << " still patterned at 150 m";
    EXPECT_NEAR(farMean, nearMean, 0.06f) << GetParam() << " changes its mean colour with distance";
}

INSTANTIATE_TEST_SUITE_P(Materials, SurfacePatterns,
                         ::testing::Values("plaster", "stone", "concrete", "brick", "earth", "asphalt", "metal",
                                           "wood", "grass"));

TEST_F(Lighting, PlainStaysOneFlatColour) {
    addEnvironment({0.2f, -0.5f, 1});
    addCamera();
    addBox({0, 0, 20}, {24, 24, 0.2f}, {0.6f, 0.55f, 0.5f, 1}, true);
    // The limit is about one step of an 8-bit channel, 1 / 255 = 0.0039, so only rounding may vary
    // across the wall.
    EXPECT_LT(spread(drawFrame(), 40), 0.004f);
}

struct OcclusionCase {
    bool isStatic;
    float occlusion;
};

class FootOcclusion : public Lighting, public ::testing::WithParamInterface<OcclusionCase> {};

TEST_P(FootOcclusion, DarkensTheAmbientLightAtTheFootOnly) {
    const OcclusionCase& c = GetParam();
    addEnvironment({0, -0.5f, -1});  // from behind the wall: its face gets ambient light only
    aimedCamera({0, 0, 0}, {0, 0, 6});
    auto* wall = addBox({0, 0, 6}, {4, 4, 0.2f}, {0.8f, 0.8f, 0.8f, 1}, c.isStatic);
    wall->occlusion = c.occlusion;
    render::PixelImage frame = drawFrame();
    // The wall reaches from y = -2 to 2 and its near face is at z = 5.9, so the points sit on that
    // face, 0.2 from the bottom and top edges.
    float foot = brightness(pixelAt(frame, {0, -1.8f, 5.9f})), top = brightness(pixelAt(frame, {0, 1.8f, 5.9f}));
    // Keeps a black frame from passing the open cases, where foot and top would agree at zero.
    EXPECT_GT(top, 0.15f);
    // At an occlusion of 0.8 the foot must fall below 1 - 0.56 = 0.44 of the top.
    if (c.occlusion > 0) EXPECT_LT(foot, top * (1 - c.occlusion * 0.7f)) << "foot " << foot << ", top " << top;
    else EXPECT_NEAR(foot, top, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Renderers, FootOcclusion,
                         ::testing::Values(OcclusionCase{true, 0}, OcclusionCase{true, 0.8f},
                                           OcclusionCase{false, 0}, OcclusionCase{false, 0.8f}),
                         [](const auto& info) {
                             return std::string(info.param.isStatic ? "Static" : "Moving") +
                                    (info.param.occlusion > 0 ? "Occluded" : "Open");
                         });

class PointLights : public Lighting {
protected:
    void SetUp() override {
        Lighting::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the lines
        // below would use an engine that was never made.
        if (IsSkipped()) return;
        auto* env = addEnvironment({0, -1, 0});
        // With no sun and black ambient, what lights the wall can only come from the lights a test
        // adds.
        env->sunIntensity = 0;
        env->ambientColor = Color::black();
        addCamera();
        addBox({0, 0, 4}, {2, 2, 0.2f}, Color::white(), true);
    }
    render::PointLight* addLight(Vec3 at, Color c, float intensity) {
        auto* o = scene().createObject("Light");
        o->setPosition(at);
        auto* l = o->addComponent<render::PointLight>();
        l->color = c;
        l->intensity = intensity;
        // The wall's near face is at z = 3.9, so a light at z = 2.5 is 1.4 away from it, well
        // inside this range.
        l->range = 5;
        return l;
    }
};

TEST_F(PointLights, LightTheirSurroundingsWhileActive) {
    auto* light = addLight({0, 0, 2.5f}, Color::red(), 2);
    EXPECT_TRUE(testing_support::isReddish(drawFrame().pixel(160, 120)));
    light->object().setActive(false);
    EXPECT_TRUE(testing_support::isBlack(drawFrame().pixel(160, 120)));
}

// Frames without a light and frames with one are shaded differently; a light that comes on
// after dark frames, and goes again, shows at every quality.
class PointLightsAtQuality : public PointLights, public ::testing::WithParamInterface<const char*> {};

TEST_P(PointLightsAtQuality, ShowFromTheFrameTheyComeOnToTheFrameTheyGo) {
    ASSERT_TRUE(module().setQuality(GetParam()));
    EXPECT_TRUE(testing_support::isBlack(drawFrame().pixel(160, 120)));
    auto* light = addLight({0, 0, 2.5f}, Color::red(), 2);
    EXPECT_TRUE(testing_support::isReddish(drawFrame().pixel(160, 120)));
    light->object().setActive(false);
    EXPECT_TRUE(testing_support::isBlack(drawFrame().pixel(160, 120)));
}

INSTANTIATE_TEST_SUITE_P(Qualities, PointLightsAtQuality, ::testing::Values("low", "medium", "high"));

TEST_F(PointLights, TheBrightestFourAreKept) {
    // Weak lights at x = -0.3, -0.1, 0.1 and 0.3; with the red one that makes five, one more than
    // are kept.
    for (int i = 0; i < 4; ++i) addLight({float(i) * 0.2f - 0.3f, 0, 2.5f}, Color::green(), 0.1f);
    addLight({0, 0, 2.5f}, Color::red(), 2);  // listed last, but the strongest
    Color c = drawFrame().pixel(160, 120);
    // Colour tells the lights apart: red can come only from the strong one, green only from the
    // weak ones.
    EXPECT_GT(c.r, 0.35f) << "the strong light was dropped";
    EXPECT_GT(c.g, 0.02f) << "the weaker ones were all dropped";
}

TEST_F(Lighting, TheSunShowsAsADiscInTheSkyAndTheHorizonMeetsTheFog) {
    // Made directly, since addEnvironment turns off the fog and sky this test looks at.
    auto* env = scene().createObject("Environment")->addComponent<render::Environment>();
    env->sunDirection = Vec3{0, -0.5f, -1}.normalized();
    env->fogColor = {0.2f, 0.6f, 0.3f, 1};
    // sunDirection is the way the light travels, so looking against it puts the sun at the centre
    // pixel.
    auto* cam = aimedCamera({0, 0, 0}, -env->sunDirection);
    render::PixelImage frame = drawFrame();
    EXPECT_GT(brightness(frame.pixel(160, 120)), 0.95f) << "no sun disc where the sun is";
    // Level, and a quarter turn from the sun's side, so the disc stays out of the horizon colour.
    cam->object().setRotation(Quat::lookRotation({1, 0, 0}));
    frame = drawFrame();
    Color horizon = frame.pixel(160, 119);  // just above the horizon line
    EXPECT_NEAR(horizon.r, 0.2f, 0.03f);
    EXPECT_NEAR(horizon.g, 0.6f, 0.03f);
    EXPECT_NEAR(horizon.b, 0.3f, 0.03f);
}

// Pixels part way between the slanted square's red and the black around it.
int blendedEdgePixels(const render::PixelImage& frame) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            Color c = frame.pixel(x, y);
            // Full red lies above the range and black below it, so only mixed pixels count.
            if (c.r > 0.15f && c.r < 0.7f) ++n;
        }
    return n;
}

TEST_F(Lighting, HighQualitySmoothsStairStepsThatLowLeaves) {
    auto* env = addEnvironment({0, 0, 1});
    // Even ambient light gives the square one flat red, so in-between values can arise only along
    // its edges.
    env->sunIntensity = 0;
    env->ambientColor = Color::white();
    addCamera();
    auto* square = addMesh("quad", {0, 0, 3}, Color::red());
    // Tilted so that its edges cut across rows and columns; upright edges would give no stair
    // steps to smooth.
    square->object().setEulerAngles({0, 0, 20});
    ASSERT_TRUE(module().setQuality("low"));
    int low = blendedEdgePixels(drawFrame());
    ASSERT_TRUE(module().setQuality("high"));
    int high = blendedEdgePixels(drawFrame());
    EXPECT_LT(low, 5);
    EXPECT_GT(high, 100);
}

}  // namespace
