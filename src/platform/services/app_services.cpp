#include "platform/services/app_services.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>

#include "platform/core/log.h"

namespace platform::services {
namespace {
struct State {
    bool quit = false;
    // Off by default, so addresses are only recorded until setUrlOpening(true) is called.
    bool launch = false;
    std::vector<std::string> urls;
};
State& state() {
    static State s;
    return s;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}
}  // namespace

void quit() {
    state().quit = true;
}
bool quitRequested() {
    return state().quit;
}
void resetQuit() {
    state().quit = false;
}

void setUrlOpening(bool launch) {
    state().launch = launch;
}
const std::vector<std::string>& openedUrls() {
    return state().urls;
}

std::string percentEncode(std::string_view text) {
    std::string out;
    char buf[4];
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += char(c);
        } else {
            // The buffer fits "%", two hex digits and the terminator. Bytes are taken as unsigned,
            // so a space gives "%20" and a two-byte UTF-8 letter gives two such groups.
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string storeDetailsUrl(std::string_view host, std::string_view package) {
    // The host is a setting; keep only a bare host name so a setting cannot add a path or scheme.
    std::string h;
    for (char c : host)
        if (isUnreserved(static_cast<unsigned char>(c)) || c == ':') h += c;
    return "https://" + h + "/store/apps/details?id=" + percentEncode(package);
}

void openUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        log::warning("refused to open a non-web address");
        return;
    }
    state().urls.push_back(url);
    log::info("open " + url);
    if (!state().launch) return;
    // The system's own opener: xdg-open on the desktop (run without a shell), an intent on a
    // phone.
    if (SDL_OpenURL(url.c_str()) != 0)
        log::warning(std::string("could not open it: ") + SDL_GetError());
}

void reclaimMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    // Other C libraries (Android's) give freed pages back on their own.
}

}  // namespace platform::services
