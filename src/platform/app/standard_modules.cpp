#include "platform/app/standard_modules.h"

#include "platform/app/engine.h"

namespace platform::app {

void addStandardModules(Engine& engine, bool headless) {
    (void)engine;
    (void)headless;
}

bool windowAvailable(const Settings&, std::string& problem) {
    problem = "the window is not built yet";
    return false;
}

bool saveScreenshot(Engine&, const std::string&) { return false; }

}  // namespace platform::app
