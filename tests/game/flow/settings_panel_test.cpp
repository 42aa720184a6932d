// The settings screen in a windowed engine, as a player uses it: each control puts its value in
// force at once (the look, the sound, the camera, the window, the HUD's controls, the keys), a
// key that is already taken is refused, a thumb's drag scrolls the list, and F11 changes the
// same fullscreen setting as the screen's toggle.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "game/base/game_settings.h"
#include "game/flow/key_binding.h"
#include "game/flow/settings_panel.h"
#include "game/game_components.h"
#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/app/platform_components.h"
#include "platform/app/settings.h"
#include "platform/app/settings_file.h"
#include "platform/app/standard_modules.h"
#include "platform/audio/audio_module.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/input/input.h"
#include "platform/input/mouse_capture.h"
#include "platform/render/camera.h"
#include "platform/render/render_fixture.h"
#include "platform/render/view_settings.h"
#include "platform/render/window.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/reflect.h"
#include "platform/store/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace platform;
using game::KeyBinding;

// --- Rebinding ---

struct RebindCase {
    const char* what;
    // The bindings are pairs of a key and the path of the HUD control it presses; an empty path
    // marks a key that presses nothing.
    core::Bindings before;
    const char* control;
    const char* key;
    core::Bindings after;
    // What rebind() is expected to return: the path of the control that already holds the key, or
    // empty when the key is now the control's, whether newly bound or its own from the start.
    std::string clash;
};

// Each case runs rebind() on its own copy of the bindings and checks the returned clash, the whole
// set of bindings and the key then found for the control. Comparing the whole set catches a
// refusal that still changed something, and an old key that vanished instead of staying with an
// empty path.
TEST(KeyBindingRebind, BindsAFreeKeyAndRefusesOneThatPressesAnotherControl) {
    const core::Bindings defaults = {{"mouse_left", "HUD/Fire"}, {"R", "HUD/Reload"}, {"Space", "HUD/Jump"}};
    const RebindCase cases[] = {
        {"a free key replaces the control's key, which is left bound to nothing", defaults, "HUD/Jump", "J",
         {{"mouse_left", "HUD/Fire"}, {"R", "HUD/Reload"}, {"Space", ""}, {"J", "HUD/Jump"}}, ""},
        {"a key of another control is refused and nothing changes", defaults, "HUD/Jump", "R", defaults,
         "HUD/Reload"},
        {"the control's own key is kept", defaults, "HUD/Reload", "R", defaults, ""},
        {"a key left bound to nothing is free again",
         {{"mouse_left", "HUD/Fire"}, {"R", ""}, {"T", "HUD/Reload"}}, "HUD/Fire", "R",
         {{"mouse_left", ""}, {"R", "HUD/Fire"}, {"T", "HUD/Reload"}}, ""},
        {"every key of the control gives way",
         {{"mouse_left", "HUD/Fire"}, {"F", "HUD/Fire"}}, "HUD/Fire", "G",
         {{"mouse_left", ""}, {"F", ""}, {"G", "HUD/Fire"}}, ""},
    };
    for (const RebindCase& c : cases) {
        SCOPED_TRACE(c.what);
        core::Bindings bindings = c.before;
        EXPECT_EQ(KeyBinding::rebind(bindings, c.control, c.key), c.clash);
        EXPECT_EQ(bindings, c.after);
        // After a success the lookup must give the new key, past the old ones left empty: with
        // Space emptied and J added, HUD/Jump gives J. After a refusal it must give the same key
        // as before, so R refused for HUD/Jump leaves Space.
        EXPECT_EQ(KeyBinding::keyFor(bindings, c.control), c.clash.empty() ? c.key : KeyBinding::keyFor(c.before, c.control));
    }
}

// --- The panel in play ---

// Records what game code reads in a frame, and the presses of the HUD's jump control.
struct PlaySpy : scene::Component {
    // Overwritten every frame, so it holds the look of the latest frame and not a sum. Run a
    // second frame after a mouse movement before reading it, and the movement is gone.
    Vec2 look;
    int jumps = 0;
    void frame() override { look = input::lookDelta(); }
    void jumped() { ++jumps; }
    // The scene text names this operation as "PlaySpy.jumped", so the name here and the one in
    // kScene must stay the same.
    static void describe(scene::TypeBuilder<PlaySpy>& t) { t.operation("jumped", &PlaySpy::jumped); }
};

// A camera for the field of view, the spy, the HUD and the settings panel. The override on the
// HUD's Jump button points its press at the spy, which lets a test count jumps without a player in
// the scene.
constexpr const char* kScene = R"({"objects": [
  {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Spy", "components": [{"type": "PlaySpy"}]},
  {"prefab": "hud", "overrides": {"Jump": {"components": {"Button": {
      "onPress": [{"target": "Spy", "call": "PlaySpy.jumped"}]}}}}},
  {"prefab": "settings_panel"}
]})";

// Runs a real engine and window with the settings kept in this fixture. Tests act through pointer
// events or SDL events, let a frame pass, then read the result from the settings, the scene, the
// renderer or the audio, so the whole path from control to effect is covered.
class SettingsPanelInPlay : public ::testing::Test {
protected:
    // The order matters: the window comes first, since the engine draws into it; component types
    // are registered before the scene text that names them is loaded; and the settings are filled
    // in and published as the live ones before the engine and its modules are built on them.
    void SetUp() override {
        log::setThreshold(log::Level::error);
        // The size is part of the tests: the control size cases rely on what a window of 800 x 360
        // can hold, and the drag test on the list being too long for it.
        window_ = std::make_unique<testing_support::ScopedWindow>(800, 360);
        if (!window_->error().empty()) GTEST_SKIP() << "no GL context here: " << window_->error();
        app::registerPlatformComponents();
        game::registerComponents();
        scene::TypeRegistry::instance().add<PlaySpy>("PlaySpy");
        input::State::instance().reset();
        ui::EventSystem::reset();

        settings_.input.bindings = game::defaultBindings();
        core::addEngineSettings(table_, settings_);
        // The game's settings are one object shared by the whole process, unlike settings_, so
        // they are put back to defaults here and again in TearDown; otherwise one test's HUD would
        // carry over into the next.
        game::gameSettings().hud = {};
        game::addGameSettings(table_, game::gameSettings());
        // Both this file and the preferences store live in the fixture's temporary folder, so a
        // run starts with neither and leaves the player's own alone.
        file_ = std::make_unique<app::SettingsFile>(table_, temp_.file("settings.toml"));
        // The live settings hold pointers to this fixture's members. Change settings_ in place,
        // and keep it alive for as long as the engine may read it.
        live_ = {&settings_, &table_, [this] {
                     file_->save();
                     return std::string();
                 }};
        core::setLiveSettings(&live_);

        prefs_ = std::make_shared<store::PrefStore>(store::PrefStore::open(temp_.file("prefs.db")));
        engine_ = std::make_unique<app::Engine>(prefs_, VELMOR_SOURCE_CONTENT_DIR);
        app::addStandardModules(*engine_, /*headless=*/false, settings_);
        auto& loader = scene::loaderFor(engine_->contentDir());
        engine_->setScene(loader.loadSceneText(kScene, "(inline settings test)", "test", 99));
        frame();
        // A player at a keyboard, unless the case is about one without: the key rows are listed.
        if (keyboardAtHand()) key(SDL_SCANCODE_K);
        // The panel starts each test open and already drawn once, so rows have their places before
        // a test presses them. A test about play has to close it first.
        panel().open();
        frame();
    }
    // Also runs after a skip in SetUp, when there is no engine; resetting an empty pointer does
    // nothing. The engine goes before the window so that what it holds in the GL context is
    // released while the context exists, and the live settings are cleared before the members they
    // point to are destroyed.
    void TearDown() override {
        game::gameSettings().hud = {};
        input::setMouseCaptured(false);
        engine_.reset();
        core::setLiveSettings(nullptr);
        window_.reset();
        input::State::instance().reset();
        ui::EventSystem::reset();
        log::setThreshold(log::Level::info);
    }

    // SetUp asks this after construction is complete, so an override in a derived fixture is the
    // one that answers.
    virtual bool keyboardAtHand() const { return true; }
    // A fixed step of a sixtieth of a second, whatever the real time taken, keeps the results
    // independent of the machine's speed.
    void frame() { engine_->frame(1.0f / 60.0f); }
    // Throws on a missing path, which the test framework reports as a failure with the path in it,
    // where a null would crash the run. The helpers below build on it but do not check for a
    // missing component.
    scene::Object& at(const std::string& path) {
        scene::Object* o = engine_->scene()->find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    game::SettingsPanel& panel() { return *at("Settings").getComponent<game::SettingsPanel>(); }
    PlaySpy& spy() { return *at("Spy").getComponent<PlaySpy>(); }
    ui::RectTransform& rect(const std::string& path) { return *at(path).getComponent<ui::RectTransform>(); }

    // A pointer down on a row's control at `fraction` of its width from the centre, then up.
    void slide(const std::string& row, float fraction) {
        // The place on the track is 0.5 + fraction: -0.5 is the left end, 0 the middle and 0.3
        // gives 0.8 of the range. The pointer number only has to be the same for the press and the
        // release.
        scene::Object& control = at("Settings/Panel/" + row + "/Control");
        ASSERT_TRUE(ui::EventSystem::press(control, {fraction, 0}, 77)) << row;
        ui::EventSystem::release(77, true);
        frame();
    }
    void click(const std::string& row) {
        ASSERT_TRUE(ui::EventSystem::click(at("Settings/Panel/" + row + "/Control"), 78)) << row;
        frame();
    }
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // failure. A failed assertion leaves this helper but not the test that called it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Scancode code) {
        // Down and up get a frame each, so the game sees the key held for one frame and then
        // released. Queued together, both would arrive within a single frame.
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            push(e);
            frame();
        }
    }
    // The look a captured mouse moving by these pixels gives in the next frame.
    Vec2 mouseLook(int x, int y) {
        input::setMouseCaptured(true);
        SDL_Event e{};
        // Device 0 is an ordinary mouse; SDL gives mouse events made from touches a special number
        // of their own. Capture is on only for this one frame, so the pointer is free again for
        // the panel.
        e.type = SDL_MOUSEMOTION;
        e.motion.which = 0;
        e.motion.xrel = x;
        e.motion.yrel = y;
        push(e);
        frame();
        input::setMouseCaptured(false);
        return spy().look;
    }
    // A finger down at a screen point, moved by `travel` pixels, and lifted, a frame each.
    void thumb(Vec2 from, Vec2 travel) {
        const Uint32 types[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP};
        for (Uint32 type : types) {
            // The finger goes down at `from`, while the motion and the lift are both at the end
            // point. The same touch and finger numbers in all three events make them one gesture.
            Vec2 p = type == SDL_FINGERDOWN ? from : from + travel;
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 7;
            // SDL gives finger positions and movements as fractions of the window from 0 to 1, so
            // pixels are divided by the screen size. On an 800 pixel wide screen x = 200 is sent
            // as 0.25. Y grows downwards, so a negative travel is a drag up.
            e.tfinger.x = p.x / float(render::Screen::width());
            e.tfinger.y = p.y / float(render::Screen::height());
            if (type == SDL_FINGERMOTION) {
                e.tfinger.dx = travel.x / float(render::Screen::width());
                e.tfinger.dy = travel.y / float(render::Screen::height());
            }
            push(e);
            frame();
        }
    }
    Vec2 centreOf(const std::string& path) { return rect(path).screenRect().center(); }
    // Reads the file afresh at each call and gives an empty string if it does not exist. The tests
    // close the panel before they look for a value here.
    std::string savedFile() {
        std::ifstream in(temp_.file("settings.toml"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Every value back to its default, in force.
    void restoreDefaults() {
        // Fresh engine settings are given the game's default keys, as in SetUp, and then copied
        // into settings_ rather than replacing it, because the live settings point there. The
        // change notice and the frame put the values in force.
        core::EngineSettings defaults;
        defaults.input.bindings = game::defaultBindings();
        settings_ = defaults;
        game::gameSettings().hud = {};
        core::settingsChanged();
        frame();
    }

    core::EngineSettings settings_;

private:
    std::unique_ptr<testing_support::ScopedWindow> window_;
    testing_support::TempFolder temp_;
    core::SettingsTable table_;
    std::unique_ptr<app::SettingsFile> file_;
    core::LiveSettings live_;
    std::shared_ptr<store::PrefStore> prefs_;
    std::unique_ptr<app::Engine> engine_;
};

// The cases share one engine and run in order, each from the defaults: use() works a control and
// check() looks at the effect, with at most a frame between. A check that closes the panel must
// open it again, since the next case needs it.
TEST_F(SettingsPanelInPlay, EachControlTakesHoldAtOnce) {
    // Mouse events move in window points and the look is counted in pixels, so the expected looks
    // are multiplied by this; on a high density display it is more than 1.
    const float pixel = render::Window::current()->pixelsPerPoint();
    struct Case {
        const char* what;
        std::function<void()> use;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"look sensitivity turns the mouse look", [&] { slide("Sensitivity", 0.3f); },  // 0.8 of 0.02..0.6
         [&] {
             // 0.8 of the way from 0.02 to 0.6 is 0.484, and the slider settles on 0.48. Ten
             // points of mouse movement then give a look of 10 x 0.48 = 4.8, before the pixel
             // factor.
             EXPECT_DOUBLE_EQ(settings_.input.lookSensitivity, 0.48);
             EXPECT_NEAR(mouseLook(10, 0).x, 4.8f * pixel, 1e-3f);
         }},
        {"invert look flips the mouse's pitch", [&] { click("InvertLook"); },
         [&] { EXPECT_NEAR(mouseLook(0, 10).y, -1.5f * pixel, 1e-3f); }},
        {"master volume scales the sound", [&] { slide("MasterVolume", -0.5f); },
         [&] {
             // The left end of the track is silence. The next case expects a gain of 0.5 from the
             // effects slider alone, which holds because the master volume is back at its default
             // by then.
             EXPECT_FLOAT_EQ(audio::AudioModule::current()->masterVolume(), 0);
             EXPECT_FLOAT_EQ(audio::AudioModule::current()->outputGain(), 0);
         }},
        {"effects volume scales the sound on top of the master", [&] { slide("EffectsVolume", 0); },
         [&] { EXPECT_FLOAT_EQ(audio::AudioModule::current()->outputGain(), 0.5f); }},
        {"field of view moves the main camera", [&] { slide("FieldOfView", 0.25f); },  // 0.75 of 40..100
         [&] { EXPECT_FLOAT_EQ(render::Camera::main()->fieldOfView, 85); }},
        {"fullscreen switches the window", [&] { click("Fullscreen"); },
         [&] { EXPECT_TRUE(render::Window::current()->fullscreen()); }},
        {"quality goes to the renderer", [&] { click("Quality"); },
         [&] { EXPECT_EQ(core::findModule<render::ViewSettings>()->quality(), "low"); }},
        {"left-handed mirrors the HUD's controls", [&] { click("LeftHanded"); },
         [&] {
             // Mirroring swaps the side a control is anchored to and the sign of its offset. Fire
             // moves from the right edge (1) to the left (0) with a positive offset inwards, and
             // the joystick goes the other way with a negative one.
             EXPECT_EQ(rect("HUD/Fire").anchorMin.x, 0);
             EXPECT_EQ(rect("HUD/Fire").anchoredPosition.x, 95);
             EXPECT_EQ(rect("HUD/Joystick").anchorMin.x, 1);
             EXPECT_EQ(rect("HUD/Joystick").anchoredPosition.x, -115);
             // The ammunition read-out changes sides too, clear of the joystick.
             EXPECT_EQ(rect("HUD/AmmoStrip").anchorMin.x, 0);
             EXPECT_EQ(rect("HUD/AmmoStrip").anchoredPosition.x, 155);
         }},
        // To 1.6: this 800 x 360 window holds no more than 1.65.
        {"control size scales the HUD's controls", [&] { slide("ControlSize", 0.25f); },
         [&] {
             // Fire is 115 wide at size 1, so 115 x 1.6 = 184. The knob inside the joystick grows
             // by the same factor, 72 x 1.6 = 115.2.
             EXPECT_FLOAT_EQ(rect("HUD/Fire").sizeDelta.x, 184);
             EXPECT_FLOAT_EQ(rect("HUD/Joystick/Knob").sizeDelta.x, 115.2f);
             EXPECT_FLOAT_EQ(rect("HUD/AmmoStrip").sizeDelta.x, 200) << "a read-out keeps its size";
         }},
        {"a size the window cannot hold comes down, and the screen says so",
         [&] { slide("ControlSize", 0.5f); },
         [&] {
             // The right end of the track asks for more than fits, and the controls stop at 1.65:
             // 115 x 1.65 = 189.75. Moving the slider back to a size that fits must clear the
             // note.
             EXPECT_FLOAT_EQ(rect("HUD/Fire").sizeDelta.x, 115 * 1.65f);
             EXPECT_EQ(at("Settings/Panel/ControlSize/ReducedNote").getComponent<ui::Text>()->text,
                       "Reduced to fit this screen");
             slide("ControlSize", -0.25f);
             EXPECT_EQ(at("Settings/Panel/ControlSize/ReducedNote").getComponent<ui::Text>()->text, "")
                 << "a size that fits needs no note";
         }},
        {"hit markers go off", [&] { click("HitMarkers"); },
         [&] {
             EXPECT_FALSE(game::gameSettings().hud.hitMarkers);
             EXPECT_EQ(at("Settings/Panel/HitMarkers/Control/Label").getComponent<ui::Text>()->text, "off");
             panel().close();
             EXPECT_NE(savedFile().find("hit_markers = false"), std::string::npos) << savedFile();
             panel().open();
         }},
        {"the damage direction goes off", [&] { click("DamageDirection"); },
         [&] { EXPECT_FALSE(game::gameSettings().hud.damageDirection); }},
        {"control opacity fades the HUD's controls", [&] { slide("ControlOpacity", -0.5f); },
         [&] {
             // The low end of the track leaves an alpha of 0.1, not 0, so the controls stay
             // faintly visible.
             EXPECT_FLOAT_EQ(at("HUD/Fire").getComponent<ui::Image>()->color.a, 0.1f);
             EXPECT_FLOAT_EQ(at("HUD/Joystick/Knob").getComponent<ui::Image>()->color.a, 0.1f);
         }},
        {"a rebound key presses the control, the old one no longer does",
         [&] {
             // The click makes the row wait for a key, and the next key pressed becomes the
             // binding.
             click("JumpKey");
             key(SDL_SCANCODE_J);
         },
         [&] {
             EXPECT_EQ(at("Settings/Panel/JumpKey/Control/Label").getComponent<ui::Text>()->text, "J");
             // Jumps are compared with a count taken here, so the spy need not start from zero.
             const int before = spy().jumps;
             key(SDL_SCANCODE_J);
             EXPECT_EQ(spy().jumps, before) << "keys press no control while the screen is open";
             panel().close();
             key(SDL_SCANCODE_J);
             EXPECT_EQ(spy().jumps, before + 1);
             key(SDL_SCANCODE_SPACE);
             EXPECT_EQ(spy().jumps, before + 1);
             panel().open();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.use();
        c.check();
        restoreDefaults();
    }
    // The defaults came back the same way.
    EXPECT_FALSE(render::Window::current()->fullscreen());
    EXPECT_EQ(rect("HUD/Fire").anchorMin.x, 1);
    EXPECT_FLOAT_EQ(render::Camera::main()->fieldOfView, 60);
}

// The refused key must leave three things as they were: the label, which goes from its prompt back
// to Space, the bindings of both controls, and what Space does in play. The notice is what tells
// the player why nothing changed.
TEST_F(SettingsPanelInPlay, AKeyOfAnotherControlIsRefusedAndTheClashShown) {
    click("JumpKey");
    EXPECT_EQ(at("Settings/Panel/JumpKey/Control/Label").getComponent<ui::Text>()->text, "press a key");
    key(SDL_SCANCODE_R);
    EXPECT_EQ(at("Settings/Panel/JumpKey/Control/Label").getComponent<ui::Text>()->text, "Space");
    EXPECT_EQ(at("Settings/Panel/Notice").getComponent<ui::Text>()->text,
              "R is already bound to Reload; not changed");
    EXPECT_EQ(KeyBinding::keyFor(settings_.input.bindings, "HUD/Jump"), "Space");
    EXPECT_EQ(KeyBinding::keyFor(settings_.input.bindings, "HUD/Reload"), "R");
    // Space still jumps, once the screen is closed.
    const int before = spy().jumps;
    key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(spy().jumps, before);
    panel().close();
    key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(spy().jumps, before + 1);
}

TEST_F(SettingsPanelInPlay, AThumbsDragScrollsTheListByWholeLinesAndTapsNothing) {
    game::SettingsPanel& list = panel();
    ASSERT_GT(list.lines(), list.visibleLines()) << "this screen shows the list in part";
    ASSERT_EQ(list.firstLine(), 0);
    // The height of a row with its gap is in canvas units; the scale factor turns it into the
    // screen pixels that thumb() takes.
    const float line = (list.rowHeight + list.spacing) * at("Settings").getComponent<ui::Canvas>()->scaleFactor();
    // Up by two lines and a little, from a button: the list follows, the button does not click.
    thumb(centreOf("Settings/Panel/LeftHanded/Control"), {0, -2.2f * line});
    EXPECT_EQ(list.firstLine(), 2);
    EXPECT_FALSE(settings_.input.leftHanded);
    EXPECT_FALSE(KeyBinding::keyFor(settings_.input.bindings, "HUD/Jump").empty());
    // A row scrolled out of the list takes no tap where it would be.
    const Vec2 gone = centreOf("Settings/Panel/InvertLook/Control");
    EXPECT_NE(ui::EventSystem::controlAt(gone), &at("Settings/Panel/InvertLook/Control"));
    // Down from a row's label, further than the list goes: it stops at the top.
    thumb(centreOf("Settings/Panel/FireKey/Label"), {0, 9 * line});
    EXPECT_EQ(list.firstLine(), 0);
    // A tap is still a tap.
    thumb(centreOf("Settings/Panel/InvertLook/Control"), {0, 1});
    // One pixel of movement is too little to count as a drag, so the toggle still flips.
    EXPECT_TRUE(settings_.input.invertLook);
    // On a slider, a drag along the track sets the value; one up the screen scrolls and leaves
    // the value as it was before the finger came down on the track.
    const double volume = settings_.audio.masterVolume;
    const ui::Rect track = rect("Settings/Panel/MasterVolume/Control").screenRect();
    // The finger lands at a quarter of the track, a place that would set the volume to 0.25. Once
    // the drag turns out to be a scroll, the earlier value must be back.
    thumb({track.x + track.width * 0.25f, track.center().y}, {0, -1.2f * line});
    EXPECT_EQ(list.firstLine(), 1);
    EXPECT_DOUBLE_EQ(settings_.audio.masterVolume, volume);
    // The scroll moved the row, so its rectangle is read again. The finger then starts at 0.1 of
    // the track and travels 0.4 of it, ending at 0.5; the 2 pixels of vertical drift must not turn
    // that into a scroll.
    const ui::Rect moved = rect("Settings/Panel/MasterVolume/Control").screenRect();
    thumb({moved.x + moved.width * 0.1f, moved.center().y}, {moved.width * 0.4f, 2});
    EXPECT_EQ(list.firstLine(), 1);
    EXPECT_DOUBLE_EQ(settings_.audio.masterVolume, 0.5);
}

// An input script's drag goes the way a finger does: once the list has taken it, later steps of
// the drag named by the button it began on move the list, and the release taps nothing.
TEST_F(SettingsPanelInPlay, AScriptedDragFromAToggleScrollsAndFlipsNothing) {
    game::SettingsPanel& list = panel();
    ASSERT_EQ(list.firstLine(), 0);
    scene::Object& toggle = at("Settings/Panel/LeftHanded/Control");
    constexpr int kScriptPointer = 900;
    // The offsets are from the toggle's centre and here y grows upwards, unlike in thumb(). The
    // first step, at 0, presses the toggle and the later ones carry the pointer up and away from
    // it.
    for (float up : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) ui::EventSystem::moveTo(toggle, {0, up}, kScriptPointer);
    ui::EventSystem::release(kScriptPointer, true);
    frame();
    EXPECT_GT(list.firstLine(), 0) << "the list followed the drag";
    EXPECT_FALSE(settings_.input.leftHanded) << "the drag tapped the toggle it began on";
}

// F11 and the toggle are used in turn, with the panel open and closed, so a key handler that kept
// its own idea of the state would soon disagree. The setting, the window and the label are
// compared along the way, and the saved file after two of the closings.
TEST_F(SettingsPanelInPlay, F11ChangesTheFullscreenSettingAsTheToggleDoes) {
    auto shown = [&] { return at("Settings/Panel/Fullscreen/Control/Label").getComponent<ui::Text>()->text; };
    ASSERT_EQ(shown(), "off");
    key(SDL_SCANCODE_F11);
    EXPECT_TRUE(settings_.window.fullscreen);
    EXPECT_TRUE(render::Window::current()->fullscreen());
    EXPECT_EQ(shown(), "on") << "the open panel's toggle shows it";
    panel().close();
    EXPECT_NE(savedFile().find("fullscreen = true"), std::string::npos) << savedFile();
    // With the panel closed, as in play; the toggle then flips it back.
    key(SDL_SCANCODE_F11);
    EXPECT_FALSE(settings_.window.fullscreen);
    EXPECT_FALSE(render::Window::current()->fullscreen());
    panel().open();
    frame();
    EXPECT_EQ(shown(), "off");
    click("Fullscreen");
    EXPECT_TRUE(render::Window::current()->fullscreen());
    key(SDL_SCANCODE_F11);
    EXPECT_FALSE(settings_.window.fullscreen) << "F11 starts from the toggle's value";
    EXPECT_EQ(shown(), "off");
    panel().close();
    EXPECT_NE(savedFile().find("fullscreen = false"), std::string::npos) << savedFile();
}

// A phone: touch controls on and no keyboard in the run. The key rows wait for a keyboard.
class SettingsPanelOnAPhone : public SettingsPanelInPlay {
protected:
    // SetUp then sends no key, so the run starts with no sign of a keyboard.
    bool keyboardAtHand() const override { return false; }
    // Tells whether the panel counts the row as shown, and checks on the way that the row's object
    // is active exactly when it does. A hidden row left active would still be drawn over the
    // others.
    bool listed(const std::string& row) {
        scene::Object& o = at("Settings/Panel/" + row);
        const auto shown = panel().shownRows();
        const bool inList = std::find(shown.begin(), shown.end(), &o) != shown.end();
        EXPECT_EQ(inList, o.activeInHierarchy()) << row << ": listed and drawn disagree";
        return inList;
    }
    void mouseButton(Uint8 button) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.which = 0;
            e.button.button = button;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            push(e);
            frame();
        }
    }
};

// Goes through the states in an order that cannot be changed freely: once a key has been pressed
// the key rows are listed even with touch controls on, so the checks without a keyboard come
// first.
TEST_F(SettingsPanelOnAPhone, KeyRowsWaitForAKeyAndADesktopWithoutTouchShowsThem) {
    const char* keyRows[] = {"FireKey", "ZoomKey", "ReloadKey", "CrouchKey", "JumpKey", "PauseKey"};
    // The length of the full list, measured while touch controls are off and the key rows are
    // therefore listed. It is the yardstick for the shorter list below and for the list after a
    // key press.
    const int allLines = [&] {
        settings_.input.touchControls = false;
        core::settingsChanged();
        frame();
        return panel().lines();
    }();
    for (const char* row : keyRows) EXPECT_TRUE(listed(row)) << "without touch controls: " << row;

    settings_.input.touchControls = true;
    core::settingsChanged();
    frame();
    for (const char* row : keyRows) EXPECT_FALSE(listed(row)) << "touch, no keyboard: " << row;
    EXPECT_TRUE(listed("LeftHanded")) << "the other rows stay";
    EXPECT_LT(panel().lines(), allLines) << "the list closes up over the rows left out";
    // The last row scrolled to is the last one shown, not a hidden key row's place.
    panel().scrollToLine(99);
    frame();
    EXPECT_EQ(panel().firstLine(), panel().lines() - panel().visibleLines());

    mouseButton(SDL_BUTTON_RIGHT);
    for (const char* row : keyRows) EXPECT_FALSE(listed(row)) << "a mouse button is no keyboard: " << row;

    key(SDL_SCANCODE_K);
    for (const char* row : keyRows) EXPECT_TRUE(listed(row)) << "after a key: " << row;
    // The list is back to its full length without touch controls being switched off, so the key
    // press alone brought the rows back.
    EXPECT_EQ(panel().lines(), allLines);
    click("JumpKey");
    EXPECT_EQ(at("Settings/Panel/JumpKey/Control/Label").getComponent<ui::Text>()->text, "press a key");
}

}  // namespace
