#pragma once
// Draws the scene's UI canvases over the 3D view, in the frame's drawing after the render
// module and before the components' gui hooks. The program adds it right after the render
// module; without a window (or when its shader fails, which is logged) it draws nothing.

#include <memory>
#include <string>

#include "platform/core/module.h"

namespace platform::ui {

class UiRenderer;

class UiModule : public core::Module {
public:
    // Builds its renderer now when a window is open.
    UiModule();
    ~UiModule() override;

    const char* name() const override { return "ui"; }
    void draw() override;

    // False without a window or when the renderer could not start (error() says why).
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<UiRenderer> renderer_;
    bool ready_ = false;
    std::string error_;
};

}  // namespace platform::ui
