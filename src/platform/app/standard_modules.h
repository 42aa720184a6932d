#pragma once
// Adds the engine's modules to an engine in frame order: input and UI, physics, navigation,
// animation, audio, rendering. Headless engines get no window and record their sounds. Each
// module is handed its part of the settings as it is built.

#include <string>

#include "platform/core/settings.h"

namespace platform::app {
class Engine;
void addStandardModules(Engine& engine, bool headless, const core::EngineSettings& settings = {});
// Whether a window can be opened; when not, `problem` says why in a few words.
bool windowAvailable(const core::EngineSettings& settings, std::string& problem);
// Saves the last rendered frame as PNG; false when nothing was rendered or it cannot write.
bool saveScreenshot(Engine& engine, const std::string& file);
}  // namespace platform::app
