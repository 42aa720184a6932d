// The phone's context on the desktop: the start of Sere Kanî drawn by the velmor program on
// OpenGL 3.3 core and on OpenGL ES 3.0 (render.api) gives the same picture, and the state dump
// counts the GL objects the window holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "harness/program_run.h"
#include "harness/temp_folder.h"
#include "platform/render/pixel_image.h"

namespace {

using platform::render::PixelImage;
using testing_support::ProgramRun;
using testing_support::runVelmor;

// The two contexts run the same shaders on the same software rasterizer; only the precision
// qualifiers of the ES prefix differ. Allowed: every channel of every pixel within
// kChannelTolerance, except up to kOutlierFraction of the pixels (edge pixels that the
// rasterizer may cover differently), which must still stay within kOutlierTolerance.
constexpr int kChannelTolerance = 4;        // of 255
constexpr double kOutlierFraction = 0.002;  // of the pixels
constexpr int kOutlierTolerance = 64;       // of 255

struct Difference {
    double outlierFraction = 0;
    int largest = 0;
};

Difference compare(const PixelImage& a, const PixelImage& b) {
    Difference d;
    size_t outliers = 0;
    for (size_t p = 0; p + 3 < a.rgba.size(); p += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c])));
        d.largest = std::max(d.largest, worst);
        if (worst > kChannelTolerance) ++outliers;
    }
    d.outlierFraction = double(outliers) / double(a.rgba.size() / 4);
    return d;
}

class RenderApi : public ::testing::Test {
protected:
    testing_support::TempFolder dir;

    // The off-screen display and the null sound device, as on a machine without either.
    std::string offScreen() const {
        return "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_CACHE_HOME=" + dir.file("cache") + " ";
    }

    // Level 1 after a second of play, no input, seed 1, through the context `api` asks for.
    // Returns the frame; fails the test with velmor's error output when the run fails.
    PixelImage startOfLevelOne(const std::string& api) {
        const std::string settings = dir.file(api + ".toml");
        std::ofstream(settings) << "[window]\nwidth = 480\nheight = 270\nvsync = false\n"
                                << "[render]\napi = \"" << api << "\"\n";
        const std::string shot = dir.file(api + ".png");
        const ProgramRun run = runVelmor("--prefs " + dir.file(api + ".db") + " --settings " + settings +
                                             " --level 1 --seed 1 --dt 0.0166667 --frames 60 --screenshot " + shot,
                                         offScreen());
        const std::string& errors = run.err;
        EXPECT_EQ(run.status, 0) << api << ": " << errors;
        // The log's window line names the context that was made.
        bool es = errors.find("OpenGL ES") != std::string::npos;
        EXPECT_EQ(es, api == "gles") << errors;
        std::string problem;
        PixelImage image = PixelImage::loadFile(shot, problem);
        EXPECT_FALSE(image.empty()) << api << ": " << problem << "\n" << errors;
        return image;
    }
};

TEST_F(RenderApi, SereKaniLooksTheSameOnOpenGlAndOpenGlEs) {
    PixelImage gl = startOfLevelOne("gl");
    PixelImage gles = startOfLevelOne("gles");
    ASSERT_FALSE(gl.empty());
    ASSERT_FALSE(gles.empty());
    ASSERT_EQ(gl.width, gles.width);
    ASSERT_EQ(gl.height, gles.height);

    // A picture of one colour would match trivially: the view must show a street.
    int distinct = 0;
    for (int y = 0; y < gl.height; y += 27)
        if (std::abs(gl.pixel(gl.width / 2, y).r - gl.pixel(gl.width / 2, 0).r) > 0.05f) ++distinct;
    EXPECT_GT(distinct, 2) << "the GL frame looks empty";

    Difference d = compare(gl, gles);
    EXPECT_LE(d.outlierFraction, kOutlierFraction) << "largest channel difference " << d.largest;
    EXPECT_LE(d.largest, kOutlierTolerance);
}

// A windowed run's state dump counts what its context holds, by kind; a headless one has no
// context to count.
TEST_F(RenderApi, TheStateDumpCountsTheGlObjectsOfAWindowedRun) {
    std::ofstream(dir.file("small.toml")) << "[window]\nwidth = 320\nheight = 180\nvsync = false\n";
    auto liveCounts = [&](const std::string& mode) {
        const std::string dump = dir.file(mode + ".json");
        const ProgramRun run = runVelmor(mode + " --prefs " + dir.file("p.db") + " --settings " + dir.file("small.toml") +
                                             " --level 1 --frames 5 --dump-state " + dump,
                                         offScreen());
        EXPECT_EQ(run.status, 0) << mode << ": " << run.err;
        std::ifstream in(dump);
        return nlohmann::json::parse(in, nullptr, false)["live"];
    };
    const nlohmann::json windowed = liveCounts(""), headless = liveCounts("--headless");
    for (const char* kind : {"gl.buffers", "gl.textures", "gl.framebuffers", "gl.renderbuffers", "gl.vertexArrays",
                             "gl.programs"}) {
        EXPECT_GT(windowed.value(kind, 0), 0) << kind << " in " << windowed;
        EXPECT_FALSE(headless.contains(kind)) << kind << " in " << headless;
    }
    EXPECT_EQ(windowed.value("gl.shaders", -1), 0) << windowed;
    EXPECT_GT(headless.value("objects", 0), 0) << headless;
}

}  // namespace
