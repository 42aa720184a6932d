#include "game/flow/levels.h"

#include <string>

#include "game/base/level_start.h"
#include "game/base/level_table.h"
#include "game/base/progress_keys.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_services.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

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
    if (store::getInt(ProgressKeys::levelFinished(numberOfLevel)) == 1) markFinished();
}

// Made here rather than in the scene: the mark follows the button wherever the screen puts it.
void levels::markFinished() {
    if (object().findChild("FinishedMark") || !object().scene()) return;
    platform::scene::Object* mark = object().scene()->createObject("FinishedMark", &object());
    auto* rect = mark->addComponent<platform::ui::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {1, 1};
    rect->sizeDelta = {26, 26};
    rect->anchoredPosition = {-2, -2};
    auto* check = mark->addComponent<platform::ui::Text>();
    check->text = "\xE2\x9C\x93";  // U+2713, a check mark
    check->color = {0.45f, 0.9f, 0.45f, 1};
    check->fontSize = 22;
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

std::string levels::validate() const {
    // Unset (0) is the scene's business; a number set must name a city and a level of the table.
    const LevelTable& table = levelTable();
    if (numberofCity != 0 && !table.isCity(numberofCity))
        return "numberofCity: expected a city from 1 to " + std::to_string(table.cities().size());
    if (numberOfLevel != 0 && !table.isLevel(numberOfLevel))
        return "numberOfLevel: expected a level from 1 to " + std::to_string(table.levelCount());
    return "";
}

void levels::describe(platform::scene::TypeBuilder<levels>& t) {
    t.field("numberofCity", &levels::numberofCity, {1, 2147483647})
        .field("numberOfLevel", &levels::numberOfLevel, {1, 2147483647})
        .operation("OpenLevel", &levels::OpenLevel);
}

}  // namespace game
