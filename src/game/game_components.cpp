/*
 * Adds the game's component classes to the shared type registry, each under the text name that
 * scene data uses for it. Control runs once straight down the list, and nothing is created here:
 * the registry only learns which class belongs to which name. Helpers such as Crosshair,
 * DamageArcs and DeathSequence have no entry, because they are plain classes built around a
 * reference to fire rather than components a scene can name.
 */
#include "game/game_components.h"

#include "game/autoplay/autoplayer.h"
#include "game/flow/cam_res.h"
#include "game/flow/city_summary.h"
#include "game/flow/confirm_panel.h"
#include "game/flow/control_size_note.h"
#include "game/flow/frame_counter.h"
#include "game/flow/intro.h"
#include "game/flow/key_binding.h"
#include "game/flow/level_menu_link.h"
#include "game/flow/levels.h"
#include "game/flow/mission.h"
#include "game/flow/options.h"
#include "game/flow/progress_totals.h"
#include "game/flow/setting_choice.h"
#include "game/flow/setting_slider.h"
#include "game/flow/setting_toggle.h"
#include "game/flow/settings_panel.h"
#include "game/player/cartridge.h"
#include "game/player/control_layout.h"
#include "game/player/fire.h"
#include "game/player/fps_walker_enhanced.h"
#include "game/player/panel_cover.h"
#include "game/player/player_look.h"
#include "game/player/selector_movement.h"
#include "game/services/add_gps.h"
#include "game/services/banner.h"
#include "game/services/internet_checker.h"
#include "game/services/interstitial_request.h"
#include "game/services/log_in_gps.h"
#include "game/services/show_leader.h"
#include "game/services/test_gpg_menu.h"
#include "game/world/add_explosion.h"
#include "game/world/carCaller.h"
#include "game/world/city_map.h"
#include "game/world/defuse.h"
#include "game/world/dontGoThroughThings.h"
#include "game/world/end_existence.h"
#include "game/world/end_splat.h"
#include "game/world/enemy.h"
#include "game/world/hs.h"
#include "game/world/trainHit.h"
#include "game/world/truck.h"
#include "game/world/trucktrigger.h"
#include "platform/scene/reflect.h"

namespace game {

void registerComponents() {
    // Held by reference: the entries must land in the one shared registry, and a copy would be
    // lost when the function returns.
    auto& r = platform::scene::TypeRegistry::instance();
    // Game flow.
    r.add<mission>("mission");
    // The text matches the class name letter for letter, mixed capitals included. Renaming a class
    // leaves the text alone, and changing the text breaks the link to scene data that still uses
    // the old one.
    r.add<levels>("levels");
    r.add<intro>("intro");
    r.add<options>("options");
    r.add<camRes>("camRes");
    r.add<LevelMenuLink>("LevelMenuLink");
    r.add<FrameCounter>("FrameCounter");
    r.add<ConfirmPanel>("ConfirmPanel");
    r.add<CitySummary>("CitySummary");
    r.add<ProgressTotals>("ProgressTotals");
    // Settings screen.
    r.add<SettingsPanel>("SettingsPanel");
    r.add<SettingSlider>("SettingSlider");
    r.add<SettingToggle>("SettingToggle");
    r.add<SettingChoice>("SettingChoice");
    r.add<KeyBinding>("KeyBinding");
    r.add<ControlSizeNote>("ControlSizeNote");
    // Player.
    r.add<fire>("fire");
    r.add<hs>("hs");
    r.add<cartridge>("cartridge");
    r.add<FPSWalkerEnhanced>("FPSWalkerEnhanced");
    r.add<SelectorMovement>("SelectorMovement");
    r.add<PlayerLook>("PlayerLook");
    // DamageArcs looks for this component on the object that carries fire's panels. Placed on
    // another object it would not be found there, and the arcs' dots would be drawn over the
    // controls.
    r.add<ControlLayout>("ControlLayout");
    r.add<PanelCover>("PanelCover");
    r.add<Autoplayer>("Autoplayer");
    // Online services.
    r.add<InternetChecker>("InternetChecker");
    r.add<logInGPS>("logInGPS");
    r.add<addGPS>("addGPS");
    r.add<showLeader>("showLeader");
    r.add<Banner>("Banner");
    r.add<testGPGMenu>("testGPGMenu");
    r.add<InterstitialRequest>("InterstitialRequest");
    // Enemies and world.
    r.add<enemy>("enemy");
    r.add<addExplosion>("addExplosion");
    r.add<endExistence>("endExistence");
    r.add<endSplat>("endSplat");
    r.add<CityMap>("CityMap");
    // Vehicles, hazards and fast bodies.
    r.add<truck>("truck");
    r.add<trucktrigger>("trucktrigger");
    r.add<carCaller>("carCaller");
    r.add<trainHit>("trainHit");
    r.add<dontGoThroughThings>("dontGoThroughThings");
    // A further component needs its include above as well as a line here, since add takes the
    // class itself as its template argument.
    r.add<defuse>("defuse");
}

}  // namespace game
