#include "platform/app/platform_components.h"

#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

namespace platform::app {

void registerPlatformComponents() {
    render::registerCameraComponent();
    ui::registerUiComponents();
}

}  // namespace platform::app
