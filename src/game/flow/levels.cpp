#include "game/flow/levels.h"

#include <string>

#include "game/base/level_start.h"
#include "game/base/level_table.h"
#include "game/base/progress_keys.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_services.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"

namespace game {

namespace store = platform::store;

void levels::start() {
    // Every button opens the first level of every city, so the order in which buttons start
    // does not matter.
    for (const CityRow& city : levelTable().cities())
        store::setInt(ProgressKeys::level(city.firstLevel), 1);
    auto* button = object().getComponent<platform::ui::Button>();
    if (!button) {
        platform::log::warning("levels: " + object().path() + " has no Button");
        return;
    }
    button->interactable = store::getInt(ProgressKeys::level(numberOfLevel)) == 1;
}

void levels::OpenLevel() {
    auto* scenes = platform::scene::sceneManager();
    if (!scenes) {
        platform::log::warning("levels: no engine to open level " + std::to_string(numberOfLevel) + " in");
        return;
    }
    startLevel(*scenes, numberofCity, numberOfLevel, CityLoad::atFrameEnd);
    platform::services::reclaimMemory();
}

void levels::describe(platform::scene::TypeBuilder<levels>& t) {
    t.field("numberofCity", &levels::numberofCity)
        .field("numberOfLevel", &levels::numberOfLevel)
        .operation("OpenLevel", &levels::OpenLevel);
}

}  // namespace game
