/*
 * Models playback as arithmetic on game ticks, with no per-frame update. A source keeps an anchor,
 * which is a clip position and the tick at which it held, and Position() extrapolates from it at
 * the current pitch. Whatever changes the pitch or the playing state has to move the anchor as
 * well, or time already elapsed would be recounted. A clip that runs out leaves the state at
 * Playing, so IsPlaying() compares position with length. Mixers keep a set value apart from its
 * default.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

// Game time as game code sees it: the fixed-step time inside fixed steps, else the frame's.
int64_t NowTicks() {
    const Clock& c = World::Current().clock;
    return c.inFixedStep ? c.fixedGameTicks : c.gameTicks;
}

// Zero, negative and NaN lengths all give 0, which callers treat as a clip with nothing to play;
// 0.5 s gives 1,800,000 ticks.
int64_t LengthTicks(const AudioClip& clip) {
    return clip.length > 0.0f ? Clock::ToTicks(static_cast<double>(clip.length)) : 0;
}

}  // namespace

// ---------------------------------------------------------------- AudioSystem

void AudioSystem::RecordClipAtPoint(PlayedClip played) {
    // Counted apart from the deque, so after 300 calls the count is 300 while 256 records remain.
    ++atPointCount;
    if (atPoint.size() >= kRecordCapacity) atPoint.pop_front();
    atPoint.push_back(std::move(played));
}

// ---------------------------------------------------------------- AudioSource

void AudioSource::SetVolume(float v) { volume = std::isnan(v) ? 1.0f : Clamp01(v); }

void AudioSource::SetPitch(float p) {
    float next = (std::isnan(p) || p < 0.0f) ? 0.0f : p;
    if (state == State::Playing) {
        // Position() uses the old pitch and old anchorTicks, so it must run before either changes.
        // After 2 s at pitch 1 and 2 s at pitch 0.5, the position is 3 s.
        anchorPosition = Position();
        anchorTicks = NowTicks();
    }
    pitch = next;
}

bool AudioSource::CanPlay(std::string_view what, const AudioClip& c) const {
    const char* problem = !IsActiveAndEnabled() ? "the source is not active and enabled"
                          : c.IsEmpty()         ? "no clip"
                                                : nullptr;
    if (problem == nullptr) return true;
    Log::Warning("audio", std::string(what) + " refused on " +
                              (gameObject() ? gameObject()->name : std::string("?")) + ": " + problem);
    return false;
}

void AudioSource::Play() {
    // A refusal leaves current playback untouched; an accepted call restarts a playing or paused
    // clip from 0.
    if (!CanPlay("Play", clip)) return;
    state = State::Playing;
    anchorTicks = NowTicks();
    anchorPosition = 0;
    ++playCount;
}

void AudioSource::Stop() {
    state = State::Stopped;
    anchorPosition = 0;
}

void AudioSource::Pause() {
    // A clip that has already run out can't be paused. The position is taken while the state is
    // still Playing, since Position() extrapolates only then.
    if (!IsPlaying()) return;
    anchorPosition = Position();
    state = State::Paused;
}

void AudioSource::UnPause() {
    if (state != State::Paused) return;
    state = State::Playing;
    // Only the tick is renewed, so the time spent paused adds nothing to the held position.
    anchorTicks = NowTicks();
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot", oneShot)) return;
    ++oneShotCount;
    lastOneShotName = oneShot.name;
    // A negative scale gives 0, but there is no upper limit: volume 0.5 with scale 3 records 1.5.
    lastOneShotVolume = volume * std::max(0.0f, volumeScale);
}

void AudioSource::PlayClipAtPoint(const AudioClip& oneShot, Vec3 position, float volumeScale) {
    if (oneShot.IsEmpty()) {
        Log::Warning("audio", "PlayClipAtPoint refused: no clip");
        return;
    }
    World& w = World::Current();
    w.System<AudioSystem>().RecordClipAtPoint(
        {oneShot.name, position, Clamp01(volumeScale), Clock::ToSeconds(NowTicks())});
}

int64_t AudioSource::Position() const {
    if (state != State::Playing) return anchorPosition;
    // NowTicks() switches between two clock fields, so a reading below the anchor is held at zero
    // elapsed.
    int64_t elapsed = std::max<int64_t>(0, NowTicks() - anchorTicks);
    return anchorPosition + std::llround(static_cast<double>(elapsed) * static_cast<double>(pitch));
}

bool AudioSource::IsPlaying() const {
    if (state != State::Playing) return false;
    int64_t length = LengthTicks(clip);
    if (length == 0) return false;
    return loop || Position() < length;
}

float AudioSource::PlaybackTime() const {
    if (state == State::Stopped) return 0.0f;
    int64_t length = LengthTicks(clip);
    int64_t at = Position();
    // Tested first because the modulo below would divide by zero. At 5 s into a 2 s clip, looping
    // gives 1 s and otherwise 2 s.
    if (length == 0) at = 0;
    else if (loop) at %= length;
    else at = std::min(at, length);
    return static_cast<float>(Clock::ToSeconds(at));
}

void AudioSource::OnEnable() {
    // Checking for a clip here keeps an empty source from logging Play's refusal each time it is
    // enabled.
    if (playOnAwake && !clip.IsEmpty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

// ---------------------------------------------------------------- AudioMixer

AudioMixer::Parameter* AudioMixer::Find(std::string_view parameter) {
    // as_const selects the const overload; without it this function would call itself.
    return const_cast<Parameter*>(std::as_const(*this).Find(parameter));
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view parameter) const {
    for (const Parameter& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

void AudioMixer::ExposeParameter(std::string_view parameter, float defaultValue) {
    Parameter* p = Find(parameter);
    if (p == nullptr) {
        parameters.push_back({std::string(parameter)});
        p = &parameters.back();
    }
    p->isExposed = true;
    p->defaultValue = defaultValue;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    if (parameter.empty() || !std::isfinite(value)) {
        Log::Warning("audio", "mixer " + name + ": SetFloat('" + std::string(parameter) + "') refused");
        return false;
    }
    Parameter* p = Find(parameter);
    if (p == nullptr) {
        parameters.push_back({std::string(parameter)});
        p = &parameters.back();
    }
    // A separate flag lets 0 dB count as a set value.
    p->isSet = true;
    p->value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& out) const {
    const Parameter* p = Find(parameter);
    if (p == nullptr || !(p->isSet || p->isExposed)) return false;
    // With default -10 and set value -3 this gives -3, then -10 after ClearFloat.
    out = p->isSet ? p->value : p->defaultValue;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    Parameter* p = Find(parameter);
    if (p == nullptr || !p->isSet) return false;
    p->isSet = false;
    return true;
}

}  // namespace engine
