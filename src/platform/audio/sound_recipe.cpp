/*
 * Turns recipe JSON into a SoundRecipe and refuses values outside the ranges the synthesizer works
 * with. The public functions differ only in where the text comes from and how errors name it; all
 * go through readRecipe, which reads the top-level values, then each layer with its envelope,
 * repeat, tone and filters, and last checks the length and work of the whole. The synthesizer
 * divides by durations, decays, frequencies and q without testing them all, so the lower limits
 * given here keep it from dividing by zero.
 */
#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/synthesizer.h"
#include "platform/core/data_document.h"

namespace platform::audio {
namespace {

using core::DataNode;
using core::DataObject;

constexpr double kMaxSeconds = 30;
constexpr double kMaxHz = 20000;
constexpr double kMaxGain = 100;
// The synthesizer runs every layer over the whole clip and each repeat over its own length, so
// these bound the work a recipe asks for: the biggest in content/ has 10 layers and about 0.7
// million samples of work (the explosion); the limits leave room tenfold and more while a
// recipe at the limit still synthesizes in well under a second.
constexpr size_t kMaxLayers = 64;
constexpr double kMaxWorkSamples = 8'000'000;

// Samples the synthesizer renders for `r`: each layer over the whole clip (its filters and
// the mix) plus each repeat's own sound.
double workSamples(const SoundRecipe& r) {
    // A 1 s clip with one layer of 0.1 s that sounds 5 times costs 44100 + 5 * 4410 = 66150
    // samples.
    double clip = r.length() * kSampleRate;
    double work = 0;
    for (auto& l : r.layers) {
        // Taking the delay and the repeat gaps off end() leaves one sounding: the duration, plus
        // the ring of a pitched click.
        double once = l.end() - l.delay - l.repeatInterval * (l.repeatCount - 1);
        work += clip + l.repeatCount * once * kSampleRate;
    }
    return work;
}

SoundEnvelope readEnvelope(DataNode value) {
    DataObject f(value);
    SoundEnvelope e;
    std::string type = f.choice("type", {"adsr", "exp"});
    e.attack = f.number("attack", e.attack, 0, kMaxSeconds);
    // An exponential decay is required and above zero because envelopeLevel divides by it. The
    // adsr decay may be 0: the level then goes straight from attack to sustain and the dividing
    // branch is never entered.
    if (type == "exp") {
        e.shape = SoundEnvelope::Shape::exponential;
        e.decay = f.number("decay", std::nullopt, 0.0005, kMaxSeconds);
    } else {
        e.decay = f.number("decay", 0.0, 0, kMaxSeconds);
        e.sustain = f.number("sustain", 1.0, 0, 1);
        e.release = f.number("release", e.release, 0, kMaxSeconds);
    }
    // Keys count as known once they have been read, so this comes last; sustain or release beside
    // "exp" is refused because that branch does not read them.
    f.rejectUnknown();
    return e;
}

std::vector<Formant> readFormants(DataNode value) {
    if (!value.isArray() || value.empty())
        value.fail("expected a non-empty array of {\"freq\", \"q\", \"gain\"}");
    std::vector<Formant> out;
    for (DataNode item : value) {
        DataObject f(item);
        Formant formant;
        formant.freq = f.number("freq", std::nullopt, 20, kMaxHz);
        formant.q = f.number("q", 1.0, 0.1, 100);
        formant.gain = f.number("gain", 1.0, 0, kMaxGain);
        f.rejectUnknown();
        out.push_back(formant);
    }
    return out;
}

void readRepeat(DataObject& layer, SoundLayer& l) {
    if (!layer.has("repeat")) return;
    DataObject f(layer.member("repeat"));
    l.repeatCount = int(f.integer("count", 1, 1, 1000));
    l.repeatInterval = f.number("interval", std::nullopt, 0.001, kMaxSeconds);
    l.repeatDecay = f.number("decay", 1.0, 0, 10);
    f.rejectUnknown();
}

void readFilters(DataObject& f, SoundLayer& l) {
    l.highpass = f.optionalNumber("highpass", 10, kMaxHz);
    l.lowpass = f.optionalNumber("lowpass", 10, kMaxHz);
    if (f.has("band")) {
        DataNode band = f.member("band");
        if (!band.isArray() || band.size() != 2 || !band[0].isNumber() || !band[1].isNumber() ||
            band[0].number() < 10 || band[1].number() > kMaxHz || band[0].number() >= band[1].number())
            f.fail("band", "expected [low Hz, high Hz] with 10 <= low < high <= 20000");
        // A band is stored in the same two fields, so [300, 3000] becomes highpass 300 and lowpass
        // 3000; accepting both forms would silently overwrite one of them.
        if (l.highpass || l.lowpass) f.fail("band", "expected either band or highpass/lowpass");
        l.highpass = band[0].number();
        l.lowpass = band[1].number();
    }
    if (f.has("formants"))
        l.formants = readFormants(f.member("formants"));
    l.drive = f.number("drive", 0.0, 0, 100);
}

void readTone(DataObject& f, SoundLayer& l) {
    l.duration = f.number("duration", std::nullopt, 0.001, kMaxSeconds);
    std::string wave = f.choice("wave", {"sine", "square", "saw", "triangle"});
    l.wave = wave == "square" ? SoundLayer::Wave::square
             : wave == "saw"  ? SoundLayer::Wave::saw
             : wave == "triangle" ? SoundLayer::Wave::triangle
                                  : SoundLayer::Wave::sine;
    if (f.has("freq")) {
        if (f.has("from") || f.has("to")) f.fail("freq", "expected either freq or from/to");
        // A steady tone is a sweep between equal ends, so toneFrequency gives the same pitch
        // whichever curve is set.
        l.fromFreq = l.toFreq = f.number("freq", std::nullopt, 1, kMaxHz);
    } else {
        if (!f.has("from")) f.fail("freq", "expected freq (Hz), or from and to for a sweep");
        // Both ends are at least 1 Hz, which the exponential curve needs since it divides by the
        // start and raises the ratio to a power.
        l.fromFreq = f.number("from", std::nullopt, 1, kMaxHz);
        l.toFreq = f.number("to", std::nullopt, 1, kMaxHz);
    }
    l.curve = f.choice("curve", {"exp", "linear"}) == "linear" ? SoundLayer::Curve::linear
                                                               : SoundLayer::Curve::exponential;
    l.sweepTime = f.number("sweep", 0.0, 0, kMaxSeconds);
    if (f.has("vibrato")) {
        DataObject v(f.member("vibrato"));
        l.vibratoRate = v.number("rate", std::nullopt, 0.1, 100);
        // A depth of at most 0.5 keeps the pitch above zero: 440 Hz swings between 220 and 660.
        l.vibratoDepth = v.number("depth", std::nullopt, 0, 0.5);
        v.rejectUnknown();
    }
}

SoundLayer readLayer(DataNode value) {
    DataObject f(value);
    SoundLayer l;
    // choice() falls back to its first entry for an absent key, so without this test an untyped
    // layer would pass as noise.
    if (!f.has("type")) f.fail("type", "expected \"noise\", \"tone\" or \"click\" (it is required)");
    std::string type = f.choice("type", {"noise", "tone", "click"});
    l.delay = f.number("delay", 0.0, 0, kMaxSeconds);
    l.gain = f.number("gain", 1.0, 0, kMaxGain);
    readRepeat(f, l);
    if (type == "click") {
        l.type = SoundLayer::Type::click;
        l.duration = f.number("width", 0.0005, 0.00005, 0.05);
        l.clickFreq = f.number("freq", 0.0, 0, kMaxHz);
        l.clickRing = f.number("ring", l.clickRing, 0.0005, kMaxSeconds);
    } else {
        if (f.has("envelope"))
            l.envelope = readEnvelope(f.member("envelope"));
        if (type == "tone") {
            l.type = SoundLayer::Type::tone;
            readTone(f, l);
        } else {
            l.type = SoundLayer::Type::noise;
            l.duration = f.number("duration", std::nullopt, 0.001, kMaxSeconds);
            std::string color = f.choice("color", {"white", "pink", "brown"});
            l.color = color == "pink"    ? SoundLayer::NoiseColor::pink
                      : color == "brown" ? SoundLayer::NoiseColor::brown
                                         : SoundLayer::NoiseColor::white;
        }
    }
    readFilters(f, l);
    f.rejectUnknown();
    return l;
}

}  // namespace

double SoundLayer::end() const {
    // Only a pitched click adds a ring. Example: delay 0.1, width 0.0005, ring 0.02 and a count of
    // 3 every 0.2 s end at 0.1 + 0.4 + 0.0005 + 0.02 = 0.5205 s.
    double ring = type == Type::click && clickFreq > 0 ? clickRing : 0;
    return delay + repeatInterval * (repeatCount - 1) + duration + ring;
}

double SoundRecipe::length() const {
    double end = 0;
    for (auto& l : layers) end = std::max(end, l.end());
    return end + tail;
}

namespace {

SoundRecipe readRecipe(const core::DataDocument& doc) {
    DataObject f(doc.root());
    SoundRecipe r;
    r.seed = uint64_t(f.integer("seed", 1, 0, 2147483647));
    r.gain = f.number("gain", 1.0, 0, kMaxGain);
    r.peak = f.optionalNumber("peak", 0.001, 1);
    r.tail = f.number("tail", 0.0, 0, kMaxSeconds);
    DataNode layers = f.member("layers");
    if (!layers.isArray() || layers.empty()) layers.fail("expected a non-empty array of layers");
    if (layers.size() > kMaxLayers)
        layers.fail("expected at most " + std::to_string(kMaxLayers) + " layers, found " +
                    std::to_string(layers.size()));
    for (DataNode layer : layers) r.layers.push_back(readLayer(layer));
    f.rejectUnknown();
    // Each value passed its own range, but their sum can still be too long: a delay of 20 s and a
    // duration of 20 s make 40.
    if (r.length() > kMaxSeconds) f.fail("layers", "expected a clip of at most 30 seconds");
    // The length limit alone is not enough: 64 layers over 30 s would be 64 * 30 * 44100, about 85
    // million samples.
    if (workSamples(r) > kMaxWorkSamples)
        f.fail("layers", "expected at most 8000000 samples of synthesis (layers times the clip's "
                         "length, plus every repeat), found " + std::to_string(size_t(workSamples(r))));
    return r;
}

}  // namespace

SoundRecipe parseSoundRecipe(std::string_view jsonText, const std::string& fileName) {
    try {
        // The document is a temporary that lives until readRecipe returns; the recipe holds its
        // own numbers and lists, so nothing points back into it.
        return readRecipe(core::DataDocument::parse(jsonText, fileName));
    } catch (const core::DataError& e) {
        throw SoundRecipeError(e.what());
    }
}

SoundRecipe loadSoundRecipe(const std::string& path) { return loadSoundRecipe(path, path); }

SoundRecipe loadSoundRecipe(const std::string& path, const std::string& fileName) {
    try {
        return readRecipe(core::DataDocument::read(path, fileName, "sound recipe"));
    } catch (const core::DataError& e) {
        throw SoundRecipeError(e.what());
    }
}

}  // namespace platform::audio
