#pragma once
// The city-completed screen's account of the city just finished: its name, and the kills and
// score its finished levels earned. The city is the one of the last level played.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/graphic.h"

namespace game {

class CitySummary : public platform::scene::Component {
  public:
    platform::scene::ComponentRef<platform::ui::Text> cityName;
    platform::scene::ComponentRef<platform::ui::Text> numbers;

    void start() override;

    static void describe(platform::scene::TypeBuilder<CitySummary>& t);
};

}  // namespace game
