#pragma once
// Hands the game-services client's completions to their callers at the start of each frame.

#include "platform/core/module.h"

namespace platform::services {

class ServicesModule : public core::Module {
public:
    const char* name() const override { return "services"; }
    void beginFrame() override;
};

}  // namespace platform::services
