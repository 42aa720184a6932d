#pragma once
// Keeps the GUI's record of boxes to the frame that drew them. The program adds it to every
// engine, headless or not (the render module does the same for windowed runs).

#include "platform/app/module.h"

namespace platform::gui {

class GuiModule : public app::Module {
public:
    const char* name() const override { return "gui"; }
    void beginFrame() override;
};

}  // namespace platform::gui
