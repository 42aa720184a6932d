/*
 * Gathers the registration functions of the engine's areas behind one call, so a new area's
 * components are added here. runProgram calls it before the game's own registrations and before a
 * scene is loaded, as scene data refers to components by name.
 */
#include "platform/app/platform_components.h"

#include "platform/anim/anim_module.h"
#include "platform/audio/audio.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics_module.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/services/ad_plugin.h"
#include "platform/services/services_panel.h"
#include "platform/ui/event_system.h"

namespace platform::app {

void registerPlatformComponents() {
    render::registerCameraComponent();
    render::registerRenderComponents();
    ui::registerUiComponents();
    physics::registerPhysicsComponents();
    nav::registerNavComponents();
    anim::registerAnimComponents();
    audio::registerAudioComponents();
    services::registerServicesComponents();
    services::registerAdComponents();
}

}  // namespace platform::app
