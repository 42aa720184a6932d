// Window and device events as SDL delivers them, through the input module's frame: keys,
// fingers, mouse clicks, focus, quitting, F12 screenshots.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/input.h"
#include "platform/input/mouse_capture.h"
#include "platform/render/render_fixture.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_test_scene.h"

namespace {

using namespace platform;

// Records what game code would read during the frame.
struct FrameSpy : scene::Component {
    bool wDown = false, focusLost = false;
    float vertical = 0;
    // Stores the values while the frame runs, so that a test can check what game code saw after
    // drawFrame has returned.
    void frame() override {
        wDown = input::keyDown("W");
        vertical = input::axis("Vertical");
        focusLost = render::focusLostThisFrame();
    }
};

// The helpers only queue events with SDL; nothing reacts until the next drawFrame handles the
// queue and runs the scene. A test therefore pushes, draws, then checks. Input state and the UI
// event system are shared by the whole process, so they are reset before and after each test.
class EventPumpTest : public testing_support::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would use a scene that may not have been set up.
        if (IsSkipped()) return;
        input::State::instance().reset();
        ui::EventSystem::reset();
        spy = scene().createObject("spy")->addComponent<FrameSpy>();
        drawFrame();  // starts the spy
    }
    void TearDown() override {
        input::State::instance().reset();
        ui::EventSystem::reset();
        // Capture outlives a test as well, so it is released before the base class takes down its
        // part.
        input::setMouseCaptured(false);
        RenderFixture::TearDown();
    }
    // SDL copies the event into its queue, so a local may be passed. It returns 1 when the event
    // was queued, 0 when a filter dropped it and a negative number on error.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        // The scancode names the key's position and the sym its meaning in the current layout.
        // Both are filled in, as SDL does for a real key press.
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        push(e);
    }
    static void finger(Uint32 type, SDL_FingerID id, Vec2 pixel) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, so pixels are divided by the
        // screen size: x 80 on a screen 320 wide becomes 0.25.
        e.tfinger.x = pixel.x / float(render::Screen::width());
        e.tfinger.y = pixel.y / float(render::Screen::height());
        push(e);
    }
    static void windowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    // Stays null when the fixture was skipped.
    FrameSpy* spy = nullptr;
};

TEST_F(EventPumpTest, KeyDownReachesTheGameInTheSameFrame) {
    key(SDL_SCANCODE_W, true);
    drawFrame();
    EXPECT_TRUE(spy->wDown);
    EXPECT_EQ(spy->vertical, 1);
    // No new event is queued, so this frame shows the difference between a press, which is over,
    // and a held key, which still drives the axis at 1.
    drawFrame();
    EXPECT_FALSE(spy->wDown) << "down only in the frame it happened";
    EXPECT_EQ(spy->vertical, 1) << "held";
    key(SDL_SCANCODE_W, false);
    drawFrame();
    EXPECT_EQ(spy->vertical, 0);
}

TEST_F(EventPumpTest, FingersPressAndClickButtons) {
    auto* hud = testing_support::addCanvas(scene(), "HUD");
    auto* fire = testing_support::addButton(scene(), hud, "Fire", {80, 120});
    auto* jump = testing_support::addButton(scene(), hud, "Jump", {240, 120});
    Vec2 firePoint = testing_support::screenCentre(fire->object());
    Vec2 jumpPoint = testing_support::screenCentre(jump->object());
    finger(SDL_FINGERDOWN, 41, firePoint);
    finger(SDL_FINGERDOWN, 42, jumpPoint);
    drawFrame();
    EXPECT_EQ(fire->presses, 1);
    EXPECT_EQ(jump->presses, 1);
    // Lifts the second finger first. Only Jump may click, and Fire must stay pressed, which shows
    // that each finger is followed by its own id.
    finger(SDL_FINGERUP, 42, jumpPoint);
    drawFrame();
    EXPECT_EQ(jump->clicks, 1);
    EXPECT_EQ(fire->releases, 0);
    finger(SDL_FINGERUP, 41, firePoint);
    drawFrame();
    EXPECT_EQ(fire->clicks, 1);
}

TEST_F(EventPumpTest, BoundKeyPressesItsControl) {
    auto* hud = testing_support::addCanvas(scene(), "HUD");
    auto* jump = testing_support::addButton(scene(), hud, "Jump", {240, 120});
    // No finger or mouse event is sent, so the press and the click can come only from the key:
    // down gives the press, up the click.
    key(SDL_SCANCODE_SPACE, true);
    drawFrame();
    EXPECT_EQ(jump->presses, 1);
    key(SDL_SCANCODE_SPACE, false);
    drawFrame();
    EXPECT_EQ(jump->clicks, 1);
}

TEST_F(EventPumpTest, LosingFocusShowsForOneFrameAndReleasesKeys) {
    key(SDL_SCANCODE_W, true);
    drawFrame();
    // No key-up is sent for W, as the system may not deliver one to a window without focus; the
    // loss of focus itself has to release the key.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    drawFrame();
    EXPECT_TRUE(spy->focusLost);
    EXPECT_FALSE(render::windowFocused());
    EXPECT_FALSE(input::key("W"));
    // The window is still without focus here, but focusLost marks only the frame in which the
    // change came.
    drawFrame();
    EXPECT_FALSE(spy->focusLost);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    drawFrame();
    EXPECT_TRUE(render::windowFocused());
}

TEST_F(EventPumpTest, F11TogglesFullscreen) {
    render::Window& window = *render::Window::current();
    bool before = window.fullscreen();
    key(SDL_SCANCODE_F11, true);
    drawFrame();
    EXPECT_NE(window.fullscreen(), before);
    // The release and the next press are handled in one frame, in the order they were queued. The
    // second toggle also leaves the window in the mode it started in.
    key(SDL_SCANCODE_F11, false);
    key(SDL_SCANCODE_F11, true);
    drawFrame();
    EXPECT_EQ(window.fullscreen(), before);
}

TEST_F(EventPumpTest, ClosingTheWindowAsksToQuit) {
    // Makes sure the request seen below comes from this event and was not left by an earlier test.
    EXPECT_FALSE(render::quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    drawFrame();
    EXPECT_TRUE(render::quitRequested());
}

TEST_F(EventPumpTest, F12SavesANumberedScreenshotBesideTheLog) {
    testing_support::TempFolder logs;
    // Screenshots are saved in the log file's folder, so the log is opened in a temporary one
    // first.
    ASSERT_TRUE(log::openFile(logs.file("velmor.log")));
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red());
    key(SDL_SCANCODE_F12, true);
    drawFrame();
    // The key is let go before it goes down again, so the second press is a new one and gets the
    // next number, 2.
    key(SDL_SCANCODE_F12, false);
    key(SDL_SCANCODE_F12, true);
    drawFrame();
    log::closeFile();
    EXPECT_TRUE(std::filesystem::exists(logs.file("screenshot-1.png")));
    EXPECT_TRUE(std::filesystem::exists(logs.file("screenshot-2.png")));
    std::string error;
    auto shot = render::PixelImage::loadFile(logs.file("screenshot-1.png"), error);
    // The box lies straight ahead of the camera, so this pixel should show its red. If the file
    // could not be loaded, the printed error gives the reason.
    EXPECT_TRUE(testing_support::isReddish(shot.pixel(160, 120))) << error;
}

}  // namespace
