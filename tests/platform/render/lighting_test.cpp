// Light and surfaces as drawn: the picture quality chosen at run time, sun shadows from merged
// and moving casters, surface patterns that read near, settle far and never
// beat against the pixels, occlusion at the foot of a mesh, light from the sky and the
// ground, point lights up close, the sun and the clouds in the sky and smoothed edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// The shadow maps leave out static cells that cannot shade the view: a tall wall behind the
// camera, in a cell of its own, still throws its long low-sun shadow across the ground in view.
TEST_F(Lighting, AStaticCasterOutOfViewStillShadesTheView) {
    ASSERT_TRUE(module().setQuality("high"));
    addEnvironment(Vec3{0, -0.5f, 1}.normalized());
    addBox({0, -0.1f, 8}, {30, 0.2f, 30}, {0.6f, 0.6f, 0.6f, 1}, true);
    addBox({0, 10, -30}, {2, 20, 1}, {0.6f, 0.6f, 0.6f, 1}, true);
    aimedCamera({0, 5, -2}, {0, 0, 6});
    render::PixelImage frame = drawFrame();
    float under = brightness(pixelAt(frame, {0, 0, 3})), open = brightness(pixelAt(frame, {4, 0, 3}));
    EXPECT_LT(under, open * 0.75f) << "in the wall's shadow " << under << ", in the open " << open;
}

// A straight shadow edge seen close up, where one shadow texel spans several pixels: filtered
// well, the edge stays a straight line; filtered poorly, it climbs the map's texel rows in steps.
class ShadowEdge : public Lighting {
  protected:
    ShadowEdge() {
        windowWidth = 1280;
        windowHeight = 720;
    }
    // The edge's row in each screen column, each the lit share of the column's pixels in the
    // band between the rows of `nearer` and `farther`, so that grain averages out.
    std::vector<float> edgeRows(const render::PixelImage& frame, Vec3 nearer, Vec3 farther) {
        int top = screenRow(farther), bottom = screenRow(nearer);
        float dark = brightness(frame.pixel(frame.width / 2, top)),
              lit = brightness(frame.pixel(frame.width / 2, bottom));
        std::vector<float> rows;
        for (int x = frame.width / 10; x < frame.width * 9 / 10; ++x) {
            float shaded = 0;
            for (int y = top; y <= bottom; ++y)
                shaded +=
                    std::clamp((lit - brightness(frame.pixel(x, y))) / (lit - dark), 0.0f, 1.0f);
            rows.push_back(float(top) + shaded);
        }
        return rows;
    }
    int screenRow(Vec3 world) const {
        Mat4 vp = camera_->projection() * camera_->view();
        return int((0.5f - vp.transformPoint(world).y * 0.5f) * float(windowHeight));
    }
};

// The steepest climb of the edge over `run` neighbouring columns, in pixels: a straight edge
// climbs evenly, one drawn in stair steps climbs a whole step at once at each step.
float steepestClimb(const std::vector<float>& rows, size_t run) {
    float steepest = 0;
    for (size_t i = 0; i + run < rows.size(); ++i)
        steepest = std::max(steepest, std::abs(rows[i + run] - rows[i]));
    return steepest;
}

TEST_F(ShadowEdge, ClimbsEvenlyWithoutStairStepsAtHighQuality) {
    ASSERT_TRUE(module().setQuality("high"));
    addEnvironment({0, -1, 0});  // noon: the map's texel rows run along the world's axes
    addBox({0, -0.1f, 8}, {30, 0.2f, 30}, {0.6f, 0.6f, 0.6f, 1}, true);
    // A slab turned a little off those rows, its near edge crossing the view at z = 4.
    auto* slab = addBox({0, 3, 6}, {12, 0.1f, 4}, {0.6f, 0.6f, 0.6f, 1}, true);
    slab->object().setEulerAngles({0, 6, 0});
    aimedCamera({0, 2, 1.5f}, {0, 0, 4});
    std::vector<float> rows = edgeRows(drawFrame(), {0, 0, 3.4f}, {0, 0, 4.6f});
    // The edge climbs about a quarter of a pixel every four columns; a step climbs several at once.
    float even = std::abs(rows.back() - rows.front()) / float(rows.size()) * 4;
    EXPECT_LT(steepestClimb(rows, 4), even + 1.3f)
        << "an even climb over four columns is " << even << " pixels";
}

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

// The ambient light a face gets from the sky above and the ground below: with sky light on, a
// floor in the shade takes the sky's blue and a ceiling the ground's warmer bounce; without it
// both stay the ambient grey.
struct SkyLightCase {
    float skyLight;
    bool tinted;
};

class SkyLight : public Lighting, public ::testing::WithParamInterface<SkyLightCase> {};

TEST_P(SkyLight, TintsFloorsWithTheSkyAndCeilingsWithTheGround) {
    auto* env = addEnvironment({0, -1, 0});
    env->sunIntensity = 0;
    env->ambientColor = {0.5f, 0.5f, 0.5f, 1};
    env->skyTopColor = {0.2f, 0.4f, 0.9f, 1};
    env->groundColor = {0.6f, 0.4f, 0.25f, 1};
    env->skyLight = GetParam().skyLight;
    aimedCamera({0, 0, 0}, {0, 0, 6});
    addBox({0, -1.5f, 6}, {8, 0.2f, 8}, Color::white(), true);
    addBox({0, 1.5f, 6}, {8, 0.2f, 8}, Color::white(), true);
    render::PixelImage frame = drawFrame();
    Color floor = pixelAt(frame, {0, -1.4f, 4}), ceiling = pixelAt(frame, {0, 1.4f, 4});
    if (GetParam().tinted) {
        EXPECT_GT(floor.b, floor.r + 0.1f) << "the floor does not take the sky's colour";
        EXPECT_GT(ceiling.r, ceiling.b + 0.04f) << "the ceiling does not take the ground's colour";
        EXPECT_GT(brightness(floor), brightness(ceiling))
            << "the ground's bounce outshines the sky";
    } else {
        EXPECT_NEAR(floor.r, floor.b, 0.01f);
        EXPECT_NEAR(ceiling.r, ceiling.b, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, SkyLight,
                         ::testing::Values(SkyLightCase{0, false}, SkyLightCase{0.7f, true},
                                           SkyLightCase{1, true}),
                         [](const auto& info) {
                             return "Amount" + std::to_string(int(info.param.skyLight * 10));
                         });

// A muzzle flash half a metre from a two-tone wall in the sun: it brightens the wall, and the
// two tones still read apart instead of both burning to the flash's flat colour.
class CloseFlash : public Lighting, public ::testing::WithParamInterface<const char*> {};

TEST_P(CloseFlash, BrightensAWallWithoutWashingItFlat) {
    ASSERT_TRUE(module().setQuality(GetParam()));
    addEnvironment({0.3f, -0.8f, 0.5f});
    aimedCamera({0, 0, 0}, {0, 0, 1});
    addBox({-0.5f, 0, 1}, {1, 2, 0.1f}, {0.6f, 0.55f, 0.5f, 1}, true);
    addBox({0.5f, 0, 1}, {1, 2, 0.1f}, {0.42f, 0.38f, 0.35f, 1}, true);
    Vec3 lightSide{-0.3f, 0, 0.9f}, darkSide{0.3f, 0, 0.9f};
    render::PixelImage before = drawFrame();
    auto* o = scene().createObject("Muzzle");
    o->setPosition({0, -0.1f, 0.5f});
    auto* flash = o->addComponent<render::PointLight>();
    flash->color = {1, 0.72f, 0.38f, 1};
    flash->intensity = 2.5f;
    flash->range = 7;
    render::PixelImage lit = drawFrame();
    Color light = pixelAt(lit, lightSide), dark = pixelAt(lit, darkSide);
    EXPECT_GT(light.r, pixelAt(before, lightSide).r + 0.1f) << "the flash lights nothing";
    EXPECT_LT(std::max({light.r, light.g, light.b}), 0.97f) << "the lighter tone burns out";
    EXPECT_GT(light.r - dark.r, 0.08f) << "the two tones wash to one colour";
    EXPECT_GT(light.g - dark.g, 0.06f) << "the two tones wash to one colour";
}

INSTANTIATE_TEST_SUITE_P(Qualities, CloseFlash, ::testing::Values("low", "high"));

// Mean brightness of bands `width` pixels wide across the middle square of the view: rows
// when `upright` is false, columns when true.
std::vector<double> bandMeans(const render::PixelImage& frame, int half, int width, bool upright) {
    std::vector<double> means;
    for (int b = -half; b + width <= half; b += width) {
        double sum = 0;
        int n = 0;
        for (int i = b; i < b + width; ++i)
            for (int j = -half; j < half; ++j, ++n) {
                int x = frame.width / 2 + (upright ? i : j), y = frame.height / 2 + (upright ? j : i);
                sum += brightness(frame.pixel(x, y));
            }
        means.push_back(sum / n);
    }
    return means;
}

// How much the bands' brightness changes, relative to the mean, when the picture moves by
// less than a pixel: a pattern drawn as it should barely changes a band sixteen pixels wide,
// one that beats against the pixel grid (moiré) swaps bright bands for dark ones.
float bandShimmer(const render::PixelImage& a, const render::PixelImage& b, bool upright) {
    std::vector<double> ma = bandMeans(a, 160, 16, upright), mb = bandMeans(b, 160, 16, upright);
    double mean = 0, sq = 0;
    for (size_t i = 0; i < ma.size(); ++i) mean += ma[i], sq += (ma[i] - mb[i]) * (ma[i] - mb[i]);
    mean /= double(ma.size());
    return float(std::sqrt(sq / double(ma.size())) / mean);
}

// Between the distance where joints are drawn sharp and the one where the pattern has settled,
// a wall that moves by under a pixel keeps its look: no bands flicker across it.
TEST_P(SurfacePatterns, DoNotShimmerOnTheWayOut) {
    ASSERT_TRUE(module().setQuality("high"));
    addEnvironment({1, -0.5f, 0.6f});
    auto* cam = addCamera();
    float pixel = 2 * std::tan(cam->fieldOfView * kDegToRad * 0.5f) / float(windowHeight);
    for (float distance : {4.0f, 7.0f, 11.0f, 16.0f, 24.0f}) {
        render::PixelImage frame = wallAt(distance);
        float step = 0.4f * pixel * distance;
        cam->object().setPosition({step, step, 0});
        render::PixelImage moved = drawFrame();
        cam->object().setPosition({});
        EXPECT_LT(bandShimmer(frame, moved, false), 0.008f) << GetParam() << " bands across at " << distance << " m";
        EXPECT_LT(bandShimmer(frame, moved, true), 0.008f) << GetParam() << " bands upright at " << distance << " m";
    }
}

double meanDifference(const render::PixelImage& a, const render::PixelImage& b) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2, ++n) sum += std::abs(brightness(a.pixel(x, y)) - brightness(b.pixel(x, y)));
    return sum / n;
}

// Clouds break the sky up where it has them, drift with the wind, and thin out before the
// horizon, which stays the fog's colour.
TEST_F(Lighting, CloudsCoverTheSkyDriftAndLeaveTheHorizonToTheFog) {
    auto* env = scene().createObject("Environment")->addComponent<render::Environment>();
    env->fogColor = {0.2f, 0.6f, 0.3f, 1};
    env->wind = {900, 0, 300};
    auto* cam = aimedCamera({0, 0, 0}, Vec3{0, 1, 0.4f}.normalized());
    env->clouds = 0;
    render::PixelImage clear = drawFrame();
    env->clouds = 0.5f;
    render::PixelImage cloudy = drawFrame();
    for (int i = 0; i < 30; ++i) drawFrame();
    render::PixelImage later = drawFrame();
    EXPECT_GT(meanDifference(clear, cloudy), 0.03) << "no clouds to be seen";
    EXPECT_GT(meanDifference(cloudy, later), 0.01) << "the clouds stand still";
    env->clouds = 1;
    cam->object().setRotation(Quat::lookRotation({1, 0, 0}));
    Color horizon = drawFrame().pixel(160, 119);
    EXPECT_NEAR(horizon.r, 0.2f, 0.03f);
    EXPECT_NEAR(horizon.g, 0.6f, 0.03f);
    EXPECT_NEAR(horizon.b, 0.3f, 0.03f);
}

}  // namespace
