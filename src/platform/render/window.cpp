#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/settings.h"
#include "platform/render/detail/gl_objects.h"
#include "platform/render/screen.h"
#include "platform/core/log.h"

namespace platform::render {

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

namespace {

std::unique_ptr<Window>& openedWindow() {
    static std::unique_ptr<Window> window;
    return window;
}

struct ContextVersion {
    int profile, major, minor;
    const char* name;
};

// Desktop GL first; ES 3.0 for drivers (and devices) that offer nothing else.
constexpr ContextVersion kVersions[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"},
};

// The software GL driver takes a frame's bins from the heap and frees them once the frame is
// drawn. glibc would give the freed top of the heap back to the system every frame and fault it
// in again on the next (a tenth of a city frame on the calling thread, shifting with the draw
// count); keeping a few tens of megabytes free instead costs nothing worth counting.
void keepFreedHeap() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

void requestContext(const ContextVersion& v) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, v.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A frame that fills the window is drawn straight into it, depth and all.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// render.api = "gles" asks for OpenGL ES 3.0 alone, as a phone gives it; the desktop runs the
// same shaders on it then. VELMOR_GLES=1 does the same without touching the settings file.
bool wantsEsOnly(const core::EngineSettings& settings) {
    const char* forceEs = std::getenv("VELMOR_GLES");
    return settings.render.api == "gles" || (forceEs && std::string(forceEs) == "1");
}

}  // namespace

Window::~Window() {
    if (!native_) return;
    if (native_->context) {
        SDL_GL_MakeCurrent(native_->window, native_->context);
        frame_.reset();
        SDL_GL_MakeCurrent(native_->window, nullptr);
        SDL_GL_DeleteContext(native_->context);
        detail::counted::forgetAll();
    }
    if (native_->window) SDL_DestroyWindow(native_->window);
    // The video subsystem stays up for the rest of the process: unloading the GL driver and
    // loading it again for the next window gains nothing.
}

Window* Window::current() { return openedWindow().get(); }

float Window::pixelsPerPoint() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(native_->window, &w, &h);
    return w > 0 ? float(drawableWidth_) / float(w) : 1.0f;
}

Vec2 Window::pointToPixels(Vec2 point) const {
    float s = pixelsPerPoint();
    return {point.x * s - float(area_.x), point.y * s - float(area_.y)};
}

Vec2 Window::fractionToPixels(Vec2 fraction) const {
    return {fraction.x * float(drawableWidth_) - float(area_.x), fraction.y * float(drawableHeight_) - float(area_.y)};
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(native_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning(std::string("cannot change fullscreen mode: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    refreshSize();
}

void Window::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    float ppp = pixelsPerPoint();
    SDL_SetWindowSize(native_->window, int(float(width) / ppp), int(float(height) / ppp));
    refreshSize();
}

void Window::setVsync(bool on) {
    // Adaptive sync first when vsync is wanted; some drivers refuse every interval.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0)
        log::debug(std::string("swap interval not changed: ") + SDL_GetError());
}

bool Window::refreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    if (w <= 0 || h <= 0 || (w == drawableWidth_ && h == drawableHeight_)) return false;
    drawableWidth_ = w;
    drawableHeight_ = h;
    area_ = Screen::letterbox(w, h);
    pixelWidth_ = area_.width;
    pixelHeight_ = area_.height;
    Screen::setSize(pixelWidth_, pixelHeight_);
    bool fills = area_.x == 0 && area_.y == 0 && pixelWidth_ == w && pixelHeight_ == h;
    // SDL's off-screen video driver keeps the window's GL surface at the size it was made with.
    if (firstDrawableWidth_ == 0) firstDrawableWidth_ = w, firstDrawableHeight_ = h;
    const char* driver = SDL_GetCurrentVideoDriver();
    bool fixedSurface = driver && std::string_view(driver) == "offscreen";
    bool surfaceFits = !fixedSurface || (firstDrawableWidth_ == w && firstDrawableHeight_ == h);
    std::string error = frame_->resize(pixelWidth_, pixelHeight_, fills && surfaceFits && windowHasDepth_);
    if (!error.empty()) log::error(error);
    return true;
}

void Window::focusChanged(bool focused) {
    if (focused_ && !focused) focusLostThisFrame_ = true;
    focused_ = focused;
}

void Window::present() {
    frame_->present(drawableWidth_, drawableHeight_);
    SDL_GL_SwapWindow(native_->window);
    frame_->bind();
}

std::string openWindow(const core::EngineSettings& settings) {
    if (openedWindow()) return {};
    constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    if (SDL_WasInit(kSubsystems) != kSubsystems && SDL_InitSubSystem(kSubsystems) != 0)
        return std::string("no display to open a window on: ") + SDL_GetError();
    // Holds the GL driver for the process; otherwise closing a window unloads it.
    static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverHeld;
    keepFreedHeap();
    auto window = std::unique_ptr<Window>(new Window());
    window->native_ = std::make_unique<Window::Native>();
    auto& native = *window->native_;
    // A phone keeps the game in landscape, turning it with the device between the two sides.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.window.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string failures;
    bool esOnly = wantsEsOnly(settings);
    for (const ContextVersion& v : kVersions) {
        if (esOnly && v.profile != SDL_GL_CONTEXT_PROFILE_ES) continue;
        requestContext(v);
        native.window = SDL_CreateWindow("Velmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         settings.window.width, settings.window.height, flags);
        if (!native.window) {
            failures += std::string(failures.empty() ? "" : "; ") + v.name + ": " + SDL_GetError();
            continue;
        }
        native.context = SDL_GL_CreateContext(native.window);
        if (native.context) break;
        failures += std::string(failures.empty() ? "" : "; ") + v.name + ": " + SDL_GetError();
        SDL_DestroyWindow(native.window);
        native.window = nullptr;
    }
    if (!native.context) {
        window->native_.reset();
        if (esOnly) return "cannot open a window with OpenGL ES 3.0 (render.api = \"gles\"): " + failures;
        return "cannot open a window with OpenGL: " + failures;
    }
    SDL_GL_MakeCurrent(native.window, native.context);
    int depthBits = 0;
    window->windowHasDepth_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits >= 16;
    window->fullscreen_ = settings.window.fullscreen;
    window->setVsync(settings.window.vsync);
    if (!window->refreshSize()) {
        window.reset();
        return "the window has no drawable area";
    }
    window->glVersion_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::string band;
    if (window->pixelHeight() != window->drawableHeight())
        band = " (a landscape band of the " + std::to_string(window->drawableWidth()) + " x " +
               std::to_string(window->drawableHeight()) + " portrait window)";
    log::info("window: " + std::to_string(window->pixelWidth()) + " x " + std::to_string(window->pixelHeight()) +
              " pixels" + band + ", " + window->glVersion_ + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    openedWindow() = std::move(window);
    // A new window starts at its settings' size: a resolution asked for while no window was
    // open (a headless run before it) is not meant for this one.
    Resolution stale;
    Screen::takePendingResolution(stale);
    return {};
}

void closeWindow() { openedWindow().reset(); }

bool windowFocused() {
    Window* w = Window::current();
    return !w || w->focused();
}

bool focusLostThisFrame() {
    Window* w = Window::current();
    return w && w->focusLostThisFrame();
}

bool quitRequested() {
    Window* w = Window::current();
    return w && w->quitRequested();
}

PixelImage lastFrame() {
    Window* w = Window::current();
    return w ? w->frame().read() : PixelImage{};
}

bool saveScreenshot(const std::string& path) {
    std::string error;
    PixelImage image = lastFrame();
    if (image.empty()) error = path + ": no frame to save (no window, or nothing drawn yet)";
    else if (image.savePng(path, error)) {
        log::info("screenshot saved: " + path);
        return true;
    }
    log::error("screenshot " + error);
    return false;
}

}  // namespace platform::render
