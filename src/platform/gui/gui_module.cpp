#include "platform/gui/gui_module.h"

#include "platform/gui/gui.h"

namespace platform::gui {

void GuiModule::beginFrame() { clearRecordedBoxes(); }

}  // namespace platform::gui
