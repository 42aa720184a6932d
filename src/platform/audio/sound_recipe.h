#pragma once
// Sound recipes: the content/sounds/<name>.json files from which every clip is synthesized at
// load. A recipe is a list of layers mixed into one mono clip of 44.1 kHz float samples.
//
//   {
//     "seed": 7,            integer, default 1: the noise of every layer derives from it
//     "gain": 0.8,          linear factor on the mix, default 1
//     "peak": 0.9,          optional: the mix is scaled so its largest sample is this (0..1]
//     "tail": 0.1,          seconds of silence-or-ring kept after the last layer ends, default 0
//     "layers": [ LAYER, ... ]   at least one, at most 64
//   }
//
// A clip lasts at most 30 s, and a recipe may ask for at most 8 million samples of synthesis:
// every layer is run over the whole clip, and every repeat over its own sound.
//
// Every LAYER has:
//   "type"      "noise", "tone" or "click"
//   "delay"     seconds from the clip start, default 0
//   "gain"      linear, default 1
//   "repeat"    optional {"count": n >= 1, "interval": seconds > 0, "decay": factor per repeat
//               (default 1)}: the layer sounds n times
//   "envelope"  optional (noise and tone):
//                 {"type": "adsr", "attack": s, "decay": s, "sustain": 0..1, "release": s}
//                   rises over attack, falls to sustain over decay, holds, and fades to silence
//                   over the last `release` seconds of the layer;
//                 {"type": "exp", "attack": s, "decay": s}
//                   rises over attack, then falls by 60 dB every `decay` seconds.
//               Default: 2 ms attack, full sustain, 5 ms release.
//   filters, all optional and applied in this order after the envelope:
//   "highpass"  Hz;  "lowpass"  Hz;  "band"  [low Hz, high Hz] (a high-pass and a low-pass)
//   "formants"  [{"freq": Hz, "q": > 0, "gain": linear (default 1)}, ...]: parallel resonant
//               band-passes that replace the signal by their sum (vowel colour of a voice)
//   "drive"     >= 0, default 0: soft saturation tanh(drive*x)/tanh(drive) after the filters
// noise layers:
//   "duration"  seconds > 0 (required)
//   "color"     "white" (flat), "pink" (-3 dB/octave) or "brown" (-6 dB/octave); default white
// tone layers:
//   "duration"  seconds > 0 (required)
//   "wave"      "sine", "square", "saw" or "triangle"; default sine
//   "freq"      Hz, a steady tone; or "from" and "to" (Hz) for a sweep, with
//   "curve"     "exp" (even in pitch, default) or "linear" (even in Hz), and
//   "sweep"     seconds the sweep takes (default: the whole duration; then it holds `to`)
//   "vibrato"   optional {"rate": Hz, "depth": fraction of the frequency, e.g. 0.02}
// click layers (a single sharp transient):
//   "width"     seconds of the pulse, default 0.0005
//   "freq"      optional Hz: the pulse rings at this pitch ...
//   "ring"      ... falling by 60 dB in this many seconds (default 0.02)
//
// Filters keep running after a layer ends, so resonances ring into the tail. The clip ends
// with a 3 ms fade; samples are clamped to [-1, 1].

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio {

// Thrown for a recipe that cannot be used, with one line:
// "<file>: <JSON path, e.g. /layers/2/envelope/decay>: <what was expected>".
class SoundRecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SoundEnvelope {
    enum class Shape { adsr, exponential };
    Shape shape = Shape::adsr;
    double attack = 0.002;   // seconds
    double decay = 0;        // seconds (adsr: to sustain; exponential: per 60 dB)
    double sustain = 1;      // level 0..1 (adsr)
    double release = 0.005;  // seconds (adsr)
};

struct Formant {
    double freq = 0;  // Hz
    double q = 1;
    double gain = 1;
};

struct SoundLayer {
    enum class Type { noise, tone, click };
    enum class NoiseColor { white, pink, brown };
    enum class Wave { sine, square, saw, triangle };
    enum class Curve { exponential, linear };

    Type type = Type::noise;
    double delay = 0;     // seconds
    double duration = 0;  // seconds (click: the pulse width)
    double gain = 1;
    int repeatCount = 1;
    double repeatInterval = 0;  // seconds
    double repeatDecay = 1;     // gain factor from one repeat to the next
    SoundEnvelope envelope;

    NoiseColor color = NoiseColor::white;

    Wave wave = Wave::sine;
    double fromFreq = 0;  // Hz; equal to toFreq for a steady tone
    double toFreq = 0;
    Curve curve = Curve::exponential;
    double sweepTime = 0;  // seconds; 0: the whole duration
    double vibratoRate = 0;   // Hz
    double vibratoDepth = 0;  // fraction of the frequency

    double clickFreq = 0;  // Hz; 0: a plain pulse
    double clickRing = 0.02;  // seconds per 60 dB

    std::optional<double> highpass;  // Hz
    std::optional<double> lowpass;   // Hz
    std::vector<Formant> formants;
    double drive = 0;

    // Seconds from the clip start to the end of the layer's last repeat.
    double end() const;
};

struct SoundRecipe {
    uint64_t seed = 1;
    double gain = 1;
    std::optional<double> peak;
    double tail = 0;  // seconds
    std::vector<SoundLayer> layers;

    // Seconds of the whole clip: the latest layer end plus the tail.
    double length() const;
};

// Reads a recipe from JSON text; `fileName` only names the source in errors.
// Throws SoundRecipeError for bad JSON, an unknown key, a missing or out-of-range value.
SoundRecipe parseSoundRecipe(std::string_view jsonText, const std::string& fileName);
// Reads the recipe file at `path`; throws SoundRecipeError also when it cannot be read.
SoundRecipe loadSoundRecipe(const std::string& path);
// The same, naming the file `fileName` in errors ("sounds/rifle_shot.json").
SoundRecipe loadSoundRecipe(const std::string& path, const std::string& fileName);

}  // namespace platform::audio
