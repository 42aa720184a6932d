/*
 * Plays clips as 16-bit mono buffers on a fixed pool of OpenAL sources, one source per voice slot.
 * The two factories open a device and a context and hand both to the object, which closes them
 * when destroyed. OpenAL calls act on whichever context is current, so the public methods that
 * make them claim theirs first, and place and bufferFor rely on their callers having done so.
 * While paused_ is set, held marks the voices that resumeAll has to play.
 */
#include "platform/audio/detail/openal_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <AL/alext.h>

#include "platform/audio/clip_library.h"

namespace platform::audio::detail {
namespace {

// Metres: full volume within the reference distance, half at twice it, silent past the max.
constexpr float kReferenceDistance = 3;
constexpr float kMaxDistance = 150;

// Mirroring z turns the scene's (1, 2, 3) into OpenAL's (1, 2, -3); positions and directions both
// pass through here, so they stay consistent.
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Clamping comes before scaling because a sample beyond 1 would not fit in 16 bits. For example
// 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767.
std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::openDevice(int voices, std::string& why,
                                                       const std::string& name) {
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device) {
        why = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        why = "the sound device refused a context";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context, false, voices));
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::openLoopback(int voices, int sampleRate,
                                                         std::string& why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "OpenAL has no ALC_SOFT_loopback extension";
        return nullptr;
    }
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopbackDevice ? openLoopbackDevice(nullptr) : nullptr;
    if (!device) {
        why = "the loopback device could not be opened";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FREQUENCY,        sampleRate,      ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,      ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        why = "the loopback device refused stereo float at " + std::to_string(sampleRate) + " Hz";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context, true, voices));
}

OpenAlOutput::OpenAlOutput(ALCdevice* device, ALCcontext* context, bool loopback, int voices)
    : device_(device), context_(context), loopback_(loopback) {
    makeCurrent();
    // With the default rolloff the gain is the reference distance over the distance: 3 / 6 = 0.5
    // at 6 m, and 1 anywhere within 3 m.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < voices; ++i) {
        Voice v;
        // Clears an older error, so that the check below speaks only of this alGenSources.
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) break;  // the device has fewer; use what we got
        alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(v.source, AL_MAX_DISTANCE, kMaxDistance);
        voices_.push_back(v);
    }
}

// Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
// The context must stop being current before it is destroyed, and the device closes last.
OpenAlOutput::~OpenAlOutput() {
    makeCurrent();
    for (auto& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlOutput::makeCurrent() const {
    // Tests may hold a loopback output next to the module's; each call claims the context.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void OpenAlOutput::setMasterVolume(float volume) {
    makeCurrent();
    alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlOutput::setListener(Vec3 position, Quat rotation) {
    makeCurrent();
    listenerPosition_ = position;
    ALfloat p[3], orientation[6];
    toAl(position, p);
    toAl(rotation * Vec3::forward(), orientation);
    toAl(rotation * Vec3::up(), orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    // A blended voice's place depends on the listener, so it has to be worked out again; at blend
    // 1 the listener cancels out.
    for (auto& v : voices_)
        if (v.spatialBlend < 1) place(v);
}

// Interpolates from the listener to the voice: one 10 m away with blend 0.5 sounds from 5 m, in
// the same direction.
void OpenAlOutput::place(Voice& v) {
    ALfloat p[3];
    toAl(listenerPosition_ + (v.position - listenerPosition_) * v.spatialBlend, p);
    alSourcefv(v.source, AL_POSITION, p);
}

// Buffers are keyed by the clip's address, so an entry has to go before its clip is freed, or a
// new clip at that address would play the old sound.
ALuint OpenAlOutput::bufferFor(const Clip& clip) {
    auto found = buffers_.find(&clip);
    if (found != buffers_.end()) return found->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    auto pcm = toPcm16(clip.samples);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                 clip.sampleRate);
    buffers_.emplace(&clip, buffer);
    return buffer;
}

void OpenAlOutput::start(int voice, const VoiceStart& start) {
    makeCurrent();
    Voice& v = voices_[size_t(voice)];
    // OpenAL rejects a new buffer on a source that is playing or paused, so it is stopped first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, ALint(bufferFor(*start.clip)));
    alSourcef(v.source, AL_GAIN, std::max(start.volume, 0.0f));
    alSourcei(v.source, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    v.position = start.position;
    v.spatialBlend = std::clamp(start.spatialBlend, 0.0f, 1.0f);
    place(v);
    // A start during a pause only marks the voice; resumeAll then plays it from the beginning.
    v.held = paused_;
    if (!paused_) alSourcePlay(v.source);
}

void OpenAlOutput::move(int voice, Vec3 position) {
    makeCurrent();
    Voice& v = voices_[size_t(voice)];
    v.position = position;
    place(v);
}

void OpenAlOutput::stop(int voice) {
    makeCurrent();
    // Clearing held keeps resumeAll from playing a voice stopped during the pause.
    voices_[size_t(voice)].held = false;
    alSourceStop(voices_[size_t(voice)].source);
}

bool OpenAlOutput::playing(int voice) const {
    makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[size_t(voice)].source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || voices_[size_t(voice)].held;
}

void OpenAlOutput::pauseAll() {
    makeCurrent();
    paused_ = true;
    for (Voice& v : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        alSourcePause(v.source);
        v.held = true;
    }
}

void OpenAlOutput::resumeAll() {
    makeCurrent();
    paused_ = false;
    for (Voice& v : voices_) {
        if (!v.held) continue;
        v.held = false;
        alSourcePlay(v.source);
    }
}

size_t OpenAlOutput::releaseBuffersExcept(const std::unordered_set<const Clip*>& inUse) {
    makeCurrent();
    size_t freed = 0;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (inUse.count(it->first)) {
            ++it;
            continue;
        }
        alDeleteBuffers(1, &it->second);
        // Reads the clip for its size, so this must run before the library forgets it; 44100
        // samples count as 88200 bytes.
        freed += it->first->samples.size() * sizeof(int16_t);
        it = buffers_.erase(it);
    }
    return freed;
}

std::vector<float> OpenAlOutput::render(int frames) {
    // Two floats per frame, so 3 frames give 6; an output that is not loopback returns them as
    // zeros.
    std::vector<float> out(size_t(std::max(frames, 0)) * 2, 0.0f);
    if (!loopback_ || frames <= 0) return out;
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    makeCurrent();
    if (renderSamples) renderSamples(device_, out.data(), frames);
    return out;
}

}  // namespace platform::audio::detail
