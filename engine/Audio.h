// Headless audio state: clips, sources that play them over game time, one-shot and positional
// sound records, and mixers holding named parameters in decibels. Nothing is heard; a source
// knows whether it is playing from the game time elapsed since Play, whatever the call order.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

/// A sound asset by name; an empty name means no clip.
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds at pitch 1
    bool operator==(const AudioClip&) const = default;
    [[nodiscard]] bool IsEmpty() const { return name.empty(); }
};

/// A sound played on no source at a world position.
struct PlayedClip {
    std::string name;
    Vec3 position;
    float volume = 1.0f;
    double time = 0.0;  // game seconds when it was played
};

/// Per-world audio bookkeeping: the record of sounds played at a point.
class AudioSystem : public Subsystem {
public:
    static constexpr size_t kRecordCapacity = 256;

    /// Records a positional sound; the oldest record goes once kRecordCapacity are kept.
    void RecordClipAtPoint(PlayedClip played);
    /// The kept records, oldest first.
    [[nodiscard]] const std::deque<PlayedClip>& ClipsPlayedAtPoint() const { return atPoint; }
    /// Every positional sound recorded in this world, including those no longer kept.
    [[nodiscard]] uint64_t ClipsPlayedAtPointCount() const { return atPointCount; }

private:
    std::deque<PlayedClip> atPoint;
    uint64_t atPointCount = 0;
};

/// Plays one clip at a time over game time, plus any number of overlapping one-shots. A source
/// that is disabled stops; one whose playOnAwake is set plays its clip each time it is enabled.
class AudioSource : public Behaviour {
public:
    AudioClip clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    /// Stores `v` clamped to 0..1 (a NaN stores 1).
    void SetVolume(float v);
    /// 0..1; 1 until set.
    [[nodiscard]] float Volume() const { return volume; }
    /// Playback rate; below 0 stores 0 (the clip holds still). Counts from this moment.
    void SetPitch(float p);
    /// 1 until set.
    [[nodiscard]] float Pitch() const { return pitch; }

    /// Plays `clip` from its start; refused with a warning without a clip or when not active
    /// and enabled. A clip of length 0 ends at once.
    void Play();
    /// Stops and rewinds; stopping a silent source does nothing.
    void Stop();
    /// Holds the position while playing; UnPause continues from there.
    void Pause();
    /// Continues a paused clip from where it was held; does nothing unless paused.
    void UnPause();
    /// Plays `oneShot` once over whatever is playing, at volume × volumeScale; the playing
    /// state is unchanged. Refused like Play.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    /// Plays `oneShot` on no source at `position` at `volumeScale` (clamped to 0..1); recorded
    /// in the current world's AudioSystem.
    static void PlayClipAtPoint(const AudioClip& oneShot, Vec3 position, float volumeScale = 1.0f);

    /// True from Play until length ÷ pitch game seconds have passed (never, when looping),
    /// or until Stop, Pause or disable. The clip's length is read when asked.
    [[nodiscard]] bool IsPlaying() const;
    /// Between Pause and UnPause, Play or Stop.
    [[nodiscard]] bool IsPaused() const { return state == State::Paused; }
    /// Seconds into the clip (wrapped when looping); 0 when stopped.
    [[nodiscard]] float PlaybackTime() const;

    /// Plays started since creation.
    [[nodiscard]] int PlayCount() const { return playCount; }
    /// One-shots played since creation.
    [[nodiscard]] int OneShotCount() const { return oneShotCount; }
    /// The last one-shot's clip name, empty before the first.
    [[nodiscard]] const std::string& LastOneShotName() const { return lastOneShotName; }
    /// The last one-shot's volume (volume × volumeScale, muting aside).
    [[nodiscard]] float LastOneShotVolume() const { return lastOneShotVolume; }

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    [[nodiscard]] bool CanPlay(std::string_view what, const AudioClip& c) const;
    // Clip position in ticks of clip time; runs at `pitch` ticks per game tick from the anchor.
    [[nodiscard]] int64_t Position() const;

    float volume = 1.0f;
    float pitch = 1.0f;
    State state = State::Stopped;
    int64_t anchorTicks = 0;
    int64_t anchorPosition = 0;
    int playCount = 0;
    int oneShotCount = 0;
    std::string lastOneShotName;
    float lastOneShotVolume = 0.0f;
};

/// A mixer asset: named float parameters in decibels. Not a component; share it through a
/// std::shared_ptr or an AudioMixerHolder.
class AudioMixer {
public:
    explicit AudioMixer(std::string mixerName = "Mixer") : name(std::move(mixerName)) {}
    std::string name;

    /// Makes `parameter` readable before any set, as `defaultValue` dB.
    void ExposeParameter(std::string_view parameter, float defaultValue);
    /// Stores `value` dB; false (and nothing stored) for an empty name or a non-finite value.
    bool SetFloat(std::string_view parameter, float value);
    /// Writes the value last set, or the exposed default, to `out`; false when neither exists.
    bool GetFloat(std::string_view parameter, float& out) const;
    /// Forgets the value set, so reads fall back to the exposed default; false if none was set.
    bool ClearFloat(std::string_view parameter);

private:
    struct Parameter {
        std::string name;
        bool isExposed = false;
        float defaultValue = 0.0f;
        bool isSet = false;
        float value = 0.0f;
    };
    Parameter* Find(std::string_view parameter);
    [[nodiscard]] const Parameter* Find(std::string_view parameter) const;
    std::vector<Parameter> parameters;  // in order of first use
};

/// Holds a mixer for a scene; copies share the same mixer.
class AudioMixerHolder : public Behaviour {
public:
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
};

}  // namespace engine
