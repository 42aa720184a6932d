// A phone's life during Sere Kanî: the app hidden (home button, a call, the window losing the
// focus or minimised) pauses the game as the pause control would, holds the sound and
// checkpoints the store; back in front the sound returns and the menu waits for the player.
// Low memory frees what can be made again. The events arrive as SDL delivers them.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/clip_library.h"
#include "platform/core/app_events.h"
#include "platform/input/input_module.h"
#include "platform/nav/nav_module.h"
#include "platform/random/random.h"
#include "platform/render/render_fixture.h"
#include "platform/store/log_capture.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"

namespace {

using namespace platform;

SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

audio::PlayRequest sound(const char* clip, bool loop = false) {
    audio::PlayRequest request;
    request.clip = clip;
    request.loop = loop;
    return request;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = Uint8(id);
    return e;
}

// Level 1 of Sere Kanî under way in an off-screen window whose events the input module reads.
class AppLife : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<testing_support::ScopedWindow>(320, 180);
        if (!window_->error().empty()) GTEST_SKIP() << "no window here: " << window_->error();
        game_ = std::make_unique<testing_support::GameHarness>();
        game_->engine().addModule(
            std::make_unique<input::InputModule>(ui::EventSystem::pointerTarget(), core::EngineSettings::Input{}));
        random::seed(1);
        store::setInt(game::ProgressKeys::levelCity, 1);
        store::setInt(game::ProgressKeys::levelClick, 1);
        game_->load(1);
        game_->stepSeconds(3.2f);
        weapon_ = game::fire::onCamera(game_->scene().findWithTag("MainCamera"));
        ASSERT_NE(weapon_, nullptr);
        ASSERT_TRUE(weapon_->playing());
    }
    void TearDown() override {
        game_.reset();
        window_.reset();
    }
    void deliver(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        game_->step();
    }
    bool menuUp() { return game_->at("HUD/MainMenu").activeSelf(); }
    std::uintmax_t logSize() {
        std::error_code ec;
        auto size = std::filesystem::file_size(game_->prefs().path() + "-wal", ec);
        return ec ? 0 : size;
    }
    audio::AudioModule& audio() { return *audio::AudioModule::current(); }

    std::unique_ptr<testing_support::ScopedWindow> window_;
    std::unique_ptr<testing_support::GameHarness> game_;
    game::fire* weapon_ = nullptr;
};

struct Hiding {
    const char* what;
    SDL_Event away;
    SDL_Event back;
};

TEST_F(AppLife, HiddenThePauseMenuOpensSoundHoldsAndTheStoreIsCheckpointed) {
    const Hiding cases[] = {
        {"will enter background", appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
    };
    int probe = 0;
    for (const Hiding& c : cases) {
        SCOPED_TRACE(c.what);
        if (menuUp()) {
            game_->click("HUD/MainMenu/Replay");
            game_->step();
        }
        ASSERT_TRUE(weapon_->playing());
        store::setInt("appLifeProbe", ++probe);
        ASSERT_GT(logSize(), 0u) << "the write sits in the write-ahead log";

        deliver(c.away);
        EXPECT_TRUE(menuUp());
        EXPECT_EQ(game_->text("HUD/MainMenu/Replay/Label"), "continue");
        EXPECT_FLOAT_EQ(time::scale(), 0);
        EXPECT_TRUE(audio().paused());
        EXPECT_EQ(logSize(), 0u) << "checkpointed: the file alone holds every write";
        EXPECT_EQ(store::getInt("appLifeProbe"), probe);

        deliver(c.back);
        EXPECT_FALSE(audio().paused());
        EXPECT_TRUE(menuUp()) << "the menu waits for the player";
        EXPECT_FLOAT_EQ(time::scale(), 0);
    }
}

// Focus loss and then minimise are one stay in the background: the menu is not opened again
// over a menu the player is reading, and a dead player's menu stays the death menu.
TEST_F(AppLife, SeveralCausesAreOneStayAndADeathMenuIsLeftAlone) {
    deliver(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(menuUp());
    game_->click("HUD/MainMenu/Replay");
    deliver(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(menuUp()) << "still the same stay in the background";
    deliver(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(audio().paused());

    weapon_->pausedOrDead = 1;
    weapon_->Pause();
    game_->step();
    deliver(appEvent(SDL_APP_WILLENTERBACKGROUND));
    EXPECT_EQ(game_->text("HUD/MainMenu/Replay/Label"), "replay");
    deliver(appEvent(SDL_APP_DIDENTERFOREGROUND));
}

TEST_F(AppLife, LowMemoryFreesIdleSoundsAndTheKeptNavigationMeshAndSaysSo) {
    nav::NavModule& nav = *nav::NavModule::current();
    ASSERT_TRUE(nav.holdsKeptMesh());
    // A fight's worth of sounds, all over but one.
    for (const char* clip : {"rifle_shot", "reload", "empty_click", "jump", "landing"}) audio().play(sound(clip));
    game_->stepSeconds(2.0f);
    audio::VoiceHandle playing = audio().play(sound("explosion", true));
    ASSERT_TRUE(audio().isPlaying(playing));
    const int heldBefore = audio().clips().heldCount();
    ASSERT_GE(heldBefore, 6);

    testing_support::TempFolder logs;
    std::string said;
    {
        platform::testing::LogCapture capture(logs);
        log::setThreshold(log::Level::info);
        deliver(appEvent(SDL_APP_LOWMEMORY));
        log::setThreshold(log::Level::warning);
        said = capture.text();
    }
    EXPECT_FALSE(nav.holdsKeptMesh());
    EXPECT_EQ(audio().clips().heldCount(), 1) << "only the playing explosion is kept";
    EXPECT_TRUE(audio().isPlaying(playing));
    EXPECT_NE(said.find("sound clips not playing"), std::string::npos) << said;
    EXPECT_NE(said.find("navigation mesh"), std::string::npos) << said;
    EXPECT_FALSE(menuUp()) << "low memory is no reason to pause";

    // What was freed is made again when it is needed.
    EXPECT_TRUE(audio().play(sound("rifle_shot")).valid());
    game_->load(1);
    game_->step();
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_TRUE(nav.holdsKeptMesh());
}

}  // namespace
