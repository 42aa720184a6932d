#pragma once
// A button target that returns to the level-select screen (the city-completed screen uses it).

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class LevelMenuLink : public platform::scene::Component {
public:
    // Bound to a button: requests the level-select scene.
    void Open();

    static void describe(platform::scene::TypeBuilder<LevelMenuLink>& t);
};

}  // namespace game
