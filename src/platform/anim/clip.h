#pragma once
// Animation clips: keyframed local positions and rotations of named nodes under an animated
// object. Clips are data in content/clips/<name>.json:
//
//   {
//     "length": 1.2,            // seconds, above 0
//     "loop": true,             // optional, default false: hold the last pose and stop
//     "tracks": [
//       { "node": "Body/LeftArm",                   // path of names below the animated object;
//                                                   // "" is the animated object itself
//         "position": [[0, 0, 1.4, 0], [0.6, 0, 1.5, 0.1]],   // [time, x, y, z], metres
//         "rotation": [[0, 0, 0, 0], [0.6, -40, 0, 0]] }      // [time, x, y, z], Euler degrees
//     ]
//   }
//
// A track may have either list or both, and "optional": true when some objects that play the
// clip lack its node (a rifle one kind of fighter does not carry): it is then skipped quietly; keys
// are in time order, times from 0 to length. Values are local to the node's parent. Between keys
// values move linearly (angles too, so 0 to 360 is a full turn); before the first key and after the
// last the nearest key holds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform::anim {

struct ClipKey {
    float time = 0;  // seconds from the clip's start
    Vec3 value;      // metres or Euler degrees
};

struct ClipTrack {
    std::string node;
    std::vector<ClipKey> position;
    std::vector<ClipKey> rotation;
    bool optional = false;  // a missing node is no fault
};

class Clip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;

    // Reads a clip from JSON text. `file` names it in errors. On bad input returns nothing and
    // sets `error` to "<file>: <JSON pointer>: expected ...", e.g.
    // "clips/wave.json: /tracks/0/rotation/1: expected [time, x, y, z]".
    static std::optional<Clip> parse(std::string_view json, const std::string& name,
                                     const std::string& file, std::string& error);
    // The same from the file at `path`.
    static std::optional<Clip> read(const std::string& path, const std::string& name,
                                    const std::string& file, std::string& error);

    // The value of a key list at `time` seconds; `fallback` when the list is empty.
    static Vec3 sample(const std::vector<ClipKey>& keys, float time, Vec3 fallback);
};

}  // namespace platform::anim
