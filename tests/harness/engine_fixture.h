#pragma once
// An engine with an empty scene built in code: for engine tests that need objects and
// components but no content beyond the UI's font.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/scene/scene.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        std::ofstream(content_.file("build.json")) << R"({"scenes": []})";
        std::filesystem::create_directory_symlink(VELMOR_SOURCE_CONTENT_DIR "/fonts", content_.file("fonts"));
        engine_ = std::make_unique<platform::app::Engine>(nullptr, content_.path().string());
        engine_->setScene(std::make_unique<platform::scene::Scene>("test", 0));
    }
    ~EngineFixture() override { engine_.reset(); }

    platform::app::Engine& engine() { return *engine_; }
    platform::scene::Scene& scene() { return *engine_->scene(); }
    template <class T> T* addToNewObject(const std::string& name) {
        return scene().createObject(name)->addComponent<T>();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine_->frame(dt);
    }
    void stepSeconds(float s) { step(int(s / dt + 0.5f)); }
    float dt = 1.0f / 60.0f;
    TempFolder content_;

private:
    std::unique_ptr<platform::app::Engine> engine_;
};

}  // namespace testing_support
