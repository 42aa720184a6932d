#pragma once
// The GUI's module: keeps the record of boxes to the frame that drew them, and draws this
// frame's boxes over everything else after the components' gui hooks. The program adds it to
// every engine, headless or not, after the render and UI modules; without a window (or when
// its shader fails, which is logged) it only keeps the record.

#include <memory>
#include <string>

#include "platform/core/module.h"

namespace platform::gui {

class GuiRenderer;

class GuiModule : public core::Module {
public:
    // Builds its renderer now when a window is open.
    GuiModule();
    ~GuiModule() override;

    const char* name() const override { return "gui"; }
    void beginFrame() override;
    void drawGui() override;

    // False without a window or when the renderer could not start (error() says why).
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<GuiRenderer> renderer_;
    bool ready_ = false;
    std::string error_;
};

}  // namespace platform::gui
