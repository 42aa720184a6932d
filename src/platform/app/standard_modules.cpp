#include "platform/app/standard_modules.h"

#include <memory>

#include "platform/anim/anim_module.h"
#include "platform/app/engine.h"
#include "platform/audio/audio_module.h"
#include "platform/gui/gui_module.h"
#include "platform/input/input_module.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics_module.h"
#include "platform/render/effects_module.h"
#include "platform/render/render_module.h"
#include "platform/render/view_settings.h"
#include "platform/render/window.h"
#include "platform/services/services_module.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_module.h"

namespace platform::app {

void addStandardModules(Engine& engine, bool headless, const core::EngineSettings& settings) {
    // Window events and devices come first in the frame, so this frame's input is seen by all.
    // Drawing goes 3D view, UI, (components' gui hooks,) GUI boxes: render, ui, gui.
    if (!headless) {
        engine.addModule(
            std::make_unique<input::InputModule>(ui::EventSystem::pointerTarget(), settings.input));
        engine.addModule(std::make_unique<render::RenderModule>(settings.render.quality));
        engine.addModule(std::make_unique<ui::UiModule>());
    }
    engine.addModule(std::make_unique<gui::GuiModule>());
    engine.addModule(std::make_unique<services::ServicesModule>());
    engine.addModule(std::make_unique<render::EffectsModule>());
    engine.addModule(std::make_unique<physics::PhysicsModule>());
    // Scenes bake their navigation mesh from their static box colliders, plus any NavSurface.
    auto nav = std::make_unique<nav::NavModule>();
    nav->setGeometryCollector([](scene::Scene& scene, nav::NavGeometry& geometry) {
        nav::NavModule::collectStaticBoxColliders(scene, geometry);
        nav::NavModule::collectNavSurfaces(scene, geometry);
    });
    // A replay loads its scene again: its mesh is kept, until memory runs short.
    nav->keepLastMesh(true);
    engine.addModule(std::move(nav));
    engine.addModule(std::make_unique<anim::AnimModule>());
    engine.addModule(std::make_unique<audio::AudioModule>(
        headless ? audio::Backend::recording : audio::Backend::openal, float(settings.audio.masterVolume)));
    engine.addModule(std::make_unique<render::ViewSettings>(settings));
    // What the constructors did not take (effects volume) comes the way later changes do.
    engine.settingsChanged(settings);
}

bool windowAvailable(const core::EngineSettings& settings, std::string& problem) {
    problem = render::openWindow(settings);
    return problem.empty();
}

bool saveScreenshot(Engine&, const std::string& file) { return render::saveScreenshot(file); }

}  // namespace platform::app
