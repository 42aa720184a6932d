/*
 * Reads the stored volume on each call, so a change applies from the next sound; the factor is a
 * whole number.
 */
#include "game/base/game_sound.h"

#include "game/base/progress_keys.h"
#include "platform/audio/audio.h"
#include "platform/store/prefs.h"

namespace game {

void playGameSound(const platform::scene::SoundClip& clip, platform::Vec3 position) {
    const float volume = float(platform::store::getInt(ProgressKeys::volume));
    platform::audio::playClipAtPoint(clip, position, volume);
}

}  // namespace game
