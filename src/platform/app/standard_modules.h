#pragma once
// Adds the engine's modules to an engine in frame order: input and UI, physics, navigation,
// animation, audio, rendering. Headless engines get no window and record their sounds.

#include <string>

namespace platform::app {
class Engine;
struct Settings;
void addStandardModules(Engine& engine, bool headless);
// Whether a window can be opened; when not, `problem` says why in a few words.
bool windowAvailable(const Settings& settings, std::string& problem);
// Saves the last rendered frame as PNG; false when nothing was rendered or it cannot write.
bool saveScreenshot(Engine& engine, const std::string& file);
}  // namespace platform::app
