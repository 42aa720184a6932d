#pragma once
// A button for a setting with a few allowed values: a click moves to the next one (after the
// last, the first) and puts it in force at once.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/graphic.h"

namespace game {

class SettingChoice : public platform::scene::Component {
public:
    std::string key;  // "render.quality"
    platform::scene::ComponentRef<platform::ui::Text> valueText;

    void onEnable() override;
    void next();
    // The value in force; "" without live settings.
    std::string value() const;

    static void describe(platform::scene::TypeBuilder<SettingChoice>& t);

private:
    void show();
};

}  // namespace game
