#pragma once
// The state dump: one JSON object with the scene, the clock, every object (path, tag,
// activation, position, text, interactable, and every component's registered fields) and the
// preference store's keys.

#include <string>

namespace platform::app {

class Engine;

std::string stateDumpJson(Engine& engine);
// Writes the dump to a file, or to standard output for "-". Returns false when it cannot.
bool writeStateDump(Engine& engine, const std::string& file);

}  // namespace platform::app
