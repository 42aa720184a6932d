// The GL objects a windowed engine holds, by kind, as the render module reports them: each
// owner adds what it makes and takes it back when it goes, and no source file makes or frees
// a GL object behind the count's back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <cctype>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/texture.h"
#include "platform/render/draw2d.h"
#include "platform/render/environment.h"
#include "platform/render/render_fixture.h"

namespace {

using namespace platform;

// Draws one textured GUI box a frame; the texture goes with it.
struct BoxPainter : scene::Component {
    std::unique_ptr<gui::Texture> texture;
    void gui() override { gui::box({0, 0, 10, 10}, gui::Style{texture.get()}); }
};

class GlObjects : public testing_support::RenderFixture {
public:
    using RenderFixture::drawFrame;
    using RenderFixture::scene;

protected:
    core::LiveCounts counts() { return engine().liveCounts(); }
};

struct Owner {
    const char* what;
    // Makes the owner (drawing as needed) and returns how to let it go.
    std::function<std::function<void()>(GlObjects&)> make;
    core::LiveCounts more;  // what it holds, by kind
};

// Every count the module reports is one of these, and together they are all it reports.
constexpr const char* kKinds[] = {"gl.buffers", "gl.textures", "gl.framebuffers", "gl.renderbuffers",
                                  "gl.vertexArrays", "gl.programs", "gl.shaders"};

TEST_F(GlObjects, EachOwnerAddsWhatItHoldsAndTakesItBackWhenItGoes) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red(), true);
    drawFrame();
    const Owner owners[] = {
        {"a GPU texture",
         [](GlObjects&) {
             auto t = std::make_shared<render::GpuTexture>();
             const unsigned char white[4] = {255, 255, 255, 255};
             t->upload(1, 1, white, false);
             t->upload(1, 1, white, true);  // refilled, not made again
             return [t]() mutable { t.reset(); };
         },
         {{"gl.textures", 1}}},
        {"a quad painter",
         [](GlObjects&) {
             auto p = std::make_shared<render::QuadPainter>();
             EXPECT_EQ(p->init(), "");
             return [p]() mutable { p.reset(); };
         },
         {{"gl.buffers", 2}, {"gl.vertexArrays", 1}, {"gl.programs", 1}}},
        {"a GUI texture drawn in a box",
         [](GlObjects& f) {
             auto* painter = f.scene().createObject("Boxes")->addComponent<BoxPainter>();
             painter->texture = std::make_unique<gui::Texture>(2, 2);
             f.drawFrame();
             return [&f, painter] {
                 painter->object().remove();
                 f.drawFrame();
             };
         },
         {{"gl.textures", 1}}},
    };
    for (const Owner& owner : owners) {
        SCOPED_TRACE(owner.what);
        const core::LiveCounts before = counts();
        auto release = owner.make(*this);
        const core::LiveCounts held = counts();
        for (const char* kind : kKinds) {
            ASSERT_TRUE(held.count(kind)) << kind;
            const long more = owner.more.count(kind) ? owner.more.at(kind) : 0;
            EXPECT_EQ(held.at(kind) - before.at(kind), more) << kind;
        }
        release();
        EXPECT_EQ(counts(), before);
    }
}

// The renderer's own objects: a quality with shadows and smoothing holds a shadow map and a
// smoothing target more than one without, and going back frees them.
TEST_F(GlObjects, QualitiesHoldTheirTargetsAndFreeThemWhenLeft) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red(), true);
    scene().createObject("Sky")->addComponent<render::Environment>();
    ASSERT_TRUE(module().setQuality("low"));
    drawFrame();
    const core::LiveCounts low = counts();
    ASSERT_TRUE(module().setQuality("high"));
    drawFrame();
    const core::LiveCounts high = counts();
    EXPECT_GT(high.at("gl.framebuffers"), low.at("gl.framebuffers"));
    EXPECT_GT(high.at("gl.textures"), low.at("gl.textures"));
    ASSERT_TRUE(module().setQuality("low"));
    drawFrame();
    EXPECT_EQ(counts(), low);
}

// A call of one of GL's object makers or freers on this line: the name as a word of its own,
// then "(" after any blanks.
bool callsGlObjectFunction(const std::string& line) {
    static const char* const kNames[] = {
        "glGenBuffers",      "glGenTextures",      "glGenFramebuffers", "glGenRenderbuffers",
        "glGenVertexArrays", "glGenQueries",       "glGenSamplers",     "glCreateProgram",
        "glCreateShader",    "glDeleteBuffers",    "glDeleteTextures",  "glDeleteFramebuffers",
        "glDeleteRenderbuffers", "glDeleteVertexArrays", "glDeleteQueries", "glDeleteSamplers",
        "glDeleteProgram",   "glDeleteShader"};
    auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const char* name : kNames) {
        const std::string word(name);
        for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
            if (at > 0 && wordChar(line[at - 1])) continue;
            size_t next = at + word.size();
            while (next < line.size() && (line[next] == ' ' || line[next] == '\t')) ++next;
            if (next < line.size() && line[next] == '(') return true;
        }
    }
    return false;
}

TEST(GlObjectSources, TheScanFindsADirectCallAndNothingElse) {
    EXPECT_TRUE(callsGlObjectFunction("    glGenBuffers(1, &vbo);"));
    EXPECT_TRUE(callsGlObjectFunction("glDeleteProgram (program_);"));
    EXPECT_FALSE(callsGlObjectFunction("    counted::genBuffers(1, &vbo);"));
    EXPECT_FALSE(callsGlObjectFunction("// glGenBuffers and glDeleteBuffers are counted"));
    EXPECT_FALSE(callsGlObjectFunction("myglGenBuffers(1, &vbo);"));
}

// GL objects are made and freed in the counting wrapper alone.
TEST(GlObjectSources, NoFileMakesOrFreesAGlObjectPastTheCount) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(VELMOR_SOURCE_DIR) / "src";
    const fs::path wrapper = src / "platform" / "render" / "detail" / "gl_objects.cpp";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path() == wrapper) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (callsGlObjectFunction(line))
                found.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(n) + ": " + line);
    }
    EXPECT_TRUE(found.empty()) << "use render/detail/gl_objects.h:\n" << testing::PrintToString(found);
}

}  // namespace
