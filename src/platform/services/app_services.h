#pragma once
// Application services: quitting, opening a web address, reclaiming memory.

#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

// Asks the run loop to end after this frame.
void quit();
bool quitRequested();
void resetQuit();

// Opens a web address in the user's browser or store app through SDL_OpenURL: on the desktop
// xdg-open started without a shell (the address is one argument), so no character of it can
// run a command; on a phone an intent. Headless runs only record it. Addresses that are not
// http(s) are refused with a log line.
void openUrl(const std::string& url);
// Every address asked for in this process, in order (tests and the state dump read it).
const std::vector<std::string>& openedUrls();
// Whether openUrl may start a program (false when headless).
void setUrlOpening(bool launch);

// "https://HOST/store/apps/details?id=PACKAGE" with the package percent-encoded.
std::string storeDetailsUrl(std::string_view host, std::string_view package);
// Percent-encodes everything but unreserved characters (RFC 3986).
std::string percentEncode(std::string_view text);

// Asks the allocator to give unused memory back (after a heavy scene change).
void reclaimMemory();

}  // namespace platform::services
