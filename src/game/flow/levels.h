#pragma once
// One level-select button. On start it unlocks the first level of every city and enables its
// own button only when its level is unlocked, marked in its corner once finished; pressed, it
// starts its level.

#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class levels : public platform::scene::Component {
  public:
    int32_t numberofCity = 0;   // 1-4: the level's city, also its scene's build index
    int32_t numberOfLevel = 0;  // 1-20

    // Writes the unlock flag of every city's first level, then sets the Button on this object
    // interactable exactly when "level" + numberOfLevel reads 1; a finished level gets the
    // child "FinishedMark", a check in the button's top right corner.
    void start() override;
    // Bound to the button: builds the city scene, then stores the chosen city and level; the
    // city becomes current at the end of the frame, and unused memory is given back. A broken
    // city scene throws platform::scene::LoadError before anything is stored.
    void OpenLevel();
    std::string validate() const override;

    static void describe(platform::scene::TypeBuilder<levels>& t);

  private:
    void markFinished();
};

}  // namespace game
