/*
 * Renders a recipe layer by layer into one mono mix in double precision. For each layer addLayer
 * sounds the repeats into a buffer as long as the clip, runs the filters and drive over it, and
 * adds the result to the mix; synthesize then scales the mix, fades its end and clamps it to
 * floats. Oscillator phase is kept per sounding, noise and filter state per layer, so layers do
 * not disturb each other, but the samples within one must be produced in order.
 */
#include "platform/audio/synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::audio {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kSampleRate;
constexpr double kLayerEndFade = 0.002;  // seconds: no layer stops with a click
constexpr double kClipEndFade = 0.003;
constexpr double kLn1000 = 6.907755278982137;  // 60 dB as a natural-log ratio

// Our own generator rather than <random>'s distributions, whose output differs between
// standard libraries.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : state_(seed) {}
    double uniform() {  // [-1, 1)
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits, which a double holds exactly, are scaled to [0, 2) and shifted down:
        // 2^52 gives 0 and the largest value lands just under 1.
        return double(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    uint64_t state_;
};

class NoiseSource {
public:
    NoiseSource(SoundLayer::NoiseColor color, uint64_t seed) : color_(color), random_(seed) {}
    double next() {
        double white = random_.uniform();
        switch (color_) {
            case SoundLayer::NoiseColor::white: return white;
            case SoundLayer::NoiseColor::pink: {
                // Paul Kellet's filter bank: within 0.05 dB of -3 dB/octave above 10 Hz.
                b_[0] = 0.99886 * b_[0] + white * 0.0555179;
                b_[1] = 0.99332 * b_[1] + white * 0.0750759;
                b_[2] = 0.96900 * b_[2] + white * 0.1538520;
                b_[3] = 0.86650 * b_[3] + white * 0.3104856;
                b_[4] = 0.55000 * b_[4] + white * 0.5329522;
                b_[5] = -0.7616 * b_[5] - white * 0.0168980;
                double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362;
                b_[6] = white * 0.115926;
                return pink * 0.11;
            }
            case SoundLayer::NoiseColor::brown:
                // A leaky integrator, so the walk stays near zero.
                b_[0] = (b_[0] + 0.02 * white) / 1.02;
                return b_[0] * 3.5;
        }
        return white;
    }

private:
    SoundLayer::NoiseColor color_;
    SplitMix random_;
    double b_[7] = {};
};

// Second-order sections from the audio EQ cookbook.
class Biquad {
public:
    enum class Kind { lowpass, highpass, bandpass };
    Biquad(Kind kind, double freq, double q) {
        // The cap sits below half the sample rate, where sin(w) and with it alpha would reach 0
        // and the filter would no longer decay.
        double w = kTwoPi * std::min(freq, 0.49 * kRate) / kRate;
        double alpha = std::sin(w) / (2 * q), c = std::cos(w);
        double a0 = 1 + alpha;
        switch (kind) {
            case Kind::lowpass: b0_ = b2_ = (1 - c) / 2, b1_ = 1 - c; break;
            case Kind::highpass: b0_ = b2_ = (1 + c) / 2, b1_ = -(1 + c); break;
            case Kind::bandpass: b0_ = alpha, b1_ = 0, b2_ = -alpha; break;
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
        a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Smooths the jump of a saw or square edge (PolyBLEP), so high notes do not alias harshly.
double polyBlep(double phase, double step) {
    // step is the phase covered by one sample, so only the samples on either side of the wrap are
    // changed. At phase 0 the result is -1, which lifts a saw from -1 to 0, the middle of its
    // jump.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

double oscillator(SoundLayer::Wave wave, double phase, double step) {
    switch (wave) {
        case SoundLayer::Wave::sine: return std::sin(kTwoPi * phase);
        case SoundLayer::Wave::saw: return 2 * phase - 1 - polyBlep(phase, step);
        case SoundLayer::Wave::square: {
            double v = phase < 0.5 ? 1 : -1;
            return v + polyBlep(phase, step) - polyBlep(std::fmod(phase + 0.5, 1.0), step);
        }
        case SoundLayer::Wave::triangle: return 1 - 4 * std::abs(phase - 0.5);
    }
    return 0;
}

double envelopeLevel(const SoundEnvelope& e, double t, double duration) {
    double level;
    if (t < e.attack) {
        level = t / e.attack;
    } else if (e.shape == SoundEnvelope::Shape::exponential) {
        level = std::exp(-kLn1000 * (t - e.attack) / e.decay);
    } else if (t < e.attack + e.decay) {
        level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
    } else {
        level = e.sustain;
    }
    // The release scales whatever level has been reached, even mid-attack. With duration 0.1,
    // release 0.05 and sustain 0.6, the level at 0.075 s is 0.6 * 0.025 / 0.05 = 0.3.
    if (e.shape == SoundEnvelope::Shape::adsr && e.release > 0 && t > duration - e.release)
        level *= std::max(0.0, (duration - t) / e.release);
    return level * std::clamp((duration - t) / kLayerEndFade, 0.0, 1.0);
}

double toneFrequency(const SoundLayer& l, double t) {
    double sweep = l.sweepTime > 0 ? l.sweepTime : l.duration;
    // Past the sweep u stays 1 and the tone holds toFreq. Halfway from 400 to 100 Hz the linear
    // curve gives 250 and the exponential one 200, an octave from each end.
    double u = std::min(t / sweep, 1.0);
    double f = l.curve == SoundLayer::Curve::linear
                   ? l.fromFreq + (l.toFreq - l.fromFreq) * u
                   : l.fromFreq * std::pow(l.toFreq / l.fromFreq, u);
    if (l.vibratoRate > 0) f *= 1 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
    return f;
}

// Rounds up, but the small offset keeps a floating-point error from adding a sample:
// 4410.0000000001 stays 4410.
size_t toSamples(double seconds) { return size_t(std::ceil(seconds * kRate - 1e-9)); }

// One sounding of a layer (before filters), added at `start` with `scale`.
void renderOnce(const SoundLayer& l, NoiseSource& noise, std::vector<double>& out, size_t start,
                double scale) {
    // Start and length are rounded up separately, so a sounding can reach past the buffer; the
    // inner min also keeps the unsigned difference from wrapping when start lies beyond the end.
    size_t n = std::min(toSamples(l.end() - l.delay - l.repeatInterval * (l.repeatCount - 1)),
                        out.size() - std::min(start, out.size()));
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double v = 0;
        switch (l.type) {
            case SoundLayer::Type::noise:
                v = noise.next() * envelopeLevel(l.envelope, t, l.duration);
                break;
            case SoundLayer::Type::tone: {
                double step = toneFrequency(l, t) / kRate;
                v = oscillator(l.wave, phase, step) * envelopeLevel(l.envelope, t, l.duration);
                // Adding up steps instead of taking frequency times t keeps the wave continuous
                // while the pitch moves; the wrap keeps phase in [0, 1), as the oscillator
                // expects.
                phase = std::fmod(phase + step, 1.0);
                break;
            }
            case SoundLayer::Type::click:
                if (t < l.duration) v = 0.5 * (1 - std::cos(kTwoPi * t / l.duration));
                if (l.clickFreq > 0)
                    v += std::sin(kTwoPi * l.clickFreq * t) * std::exp(-kLn1000 * t / l.clickRing);
                break;
        }
        out[start + i] += v * scale;
    }
}

void applyFilters(const SoundLayer& l, std::vector<double>& signal, size_t from) {
    constexpr double kButterworthQ = 0.7071067811865476;
    if (l.highpass) {
        Biquad hp(Biquad::Kind::highpass, *l.highpass, kButterworthQ);
        for (size_t i = from; i < signal.size(); ++i) signal[i] = hp.process(signal[i]);
    }
    if (l.lowpass) {
        Biquad lp(Biquad::Kind::lowpass, *l.lowpass, kButterworthQ);
        for (size_t i = from; i < signal.size(); ++i) signal[i] = lp.process(signal[i]);
    }
    if (!l.formants.empty()) {
        std::vector<Biquad> bank;
        for (auto& f : l.formants) bank.emplace_back(Biquad::Kind::bandpass, f.freq, f.q);
        for (size_t i = from; i < signal.size(); ++i) {
            double sum = 0;
            for (size_t k = 0; k < bank.size(); ++k)
                sum += bank[k].process(signal[i]) * l.formants[k].gain;
            signal[i] = sum;
        }
    }
    if (l.drive > 0) {
        // Dividing by this keeps an input of 1 at 1. At drive 2 an input of 0.5 comes out as 0.762
        // / 0.964 = 0.79.
        double norm = std::tanh(l.drive);
        for (size_t i = from; i < signal.size(); ++i)
            signal[i] = std::tanh(l.drive * signal[i]) / norm;
    }
}

void addLayer(const SoundLayer& l, uint64_t seed, std::vector<double>& mix) {
    std::vector<double> signal(mix.size(), 0.0);
    // One noise source serves all repeats, so each gets fresh noise and not a copy of the first.
    NoiseSource noise(l.color, seed);
    size_t first = toSamples(l.delay);
    double scale = 1;
    for (int k = 0; k < l.repeatCount; ++k, scale *= l.repeatDecay)
        renderOnce(l, noise, signal, toSamples(l.delay + k * l.repeatInterval), scale);
    // Everything before the delay is zero and would leave the filters at rest, so they start
    // there.
    applyFilters(l, signal, std::min(first, signal.size()));
    // The gain comes after the drive, so it sets loudness without changing the saturation; the
    // repeat scale comes before the drive and does change it.
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += signal[i] * l.gain;
}

}  // namespace

std::vector<float> synthesize(const SoundRecipe& recipe) {
    std::vector<double> mix(toSamples(recipe.length()), 0.0);
    // The layer's index enters its seed, so moving a noise layer to another place in the list
    // changes its noise.
    for (size_t i = 0; i < recipe.layers.size(); ++i)
        addLayer(recipe.layers[i], recipe.seed * 0x9E3779B97F4A7C15ull + i, mix);

    double scale = recipe.gain;
    if (recipe.peak) {
        // Measured before the end fade and the clamp. An all-zero mix is left alone, and the gain
        // still applies: gain 0.5 with peak 0.8 gives 0.4.
        double peak = 0;
        for (double v : mix) peak = std::max(peak, std::abs(v));
        if (peak > 0) scale *= *recipe.peak / peak;
    }
    std::vector<float> out(mix.size());
    size_t fade = toSamples(kClipEndFade);
    for (size_t i = 0; i < mix.size(); ++i) {
        double v = mix[i] * scale;
        size_t left = mix.size() - i;
        // 0.003 s is 133 samples, so the factor falls from 132/133 to exactly 0 on the last one.
        if (left <= fade) v *= double(left - 1) / double(fade);
        out[i] = float(std::clamp(v, -1.0, 1.0));
    }
    return out;
}

}  // namespace platform::audio
