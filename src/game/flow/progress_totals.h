#pragma once
// The level-select screen's running account: the score ("BestScore") and the kills ("Tkilled")
// of every level finished so far.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/graphic.h"

namespace game {

class ProgressTotals : public platform::scene::Component {
  public:
    platform::scene::ComponentRef<platform::ui::Text> score;
    platform::scene::ComponentRef<platform::ui::Text> kills;

    void start() override;

    static void describe(platform::scene::TypeBuilder<ProgressTotals>& t);
};

}  // namespace game
