#pragma once
// A question put before a step that cannot be undone (wiping all progress): the button that
// would take the step only opens the panel, and the panel's own confirm button takes it.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class ConfirmPanel : public platform::scene::Component {
  public:
    platform::scene::ObjectRef panel;  // hidden until asked

    void open();
    void close();

    static void describe(platform::scene::TypeBuilder<ConfirmPanel>& t);
};

}  // namespace game
