#pragma once
// Registers every engine component type (cameras, UI, physics, navigation, animation, audio,
// rendering) under its scene-data name. Safe to call more than once.

namespace platform::app {
void registerPlatformComponents();
}
