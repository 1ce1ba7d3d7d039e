// Button sounds play as one-shots so quick presses overlap; the mute is a fixed mixer level,
// never a remembered one, so unmuting always comes back to full volume.
#include "park/interface/AudioManager.h"

#include "engine/Log.h"
#include "park/core/SceneNames.h"


namespace {
constexpr const char* kLogTag = "audio";
constexpr float kMutedDecibels = -80.0f;
constexpr float kFullDecibels = 0.0f;

void PlayOnce(engine::AudioSource* source, const engine::AudioClip& clip, const char* what) {
    if (source == nullptr) {
        engine::Log::Warning(kLogTag, std::string("no button source for the ") + what + " sound");
        return;
    }
    source->PlayOneShot(clip);
}
}  // namespace

void AudioManager::Awake() { instance = this; }

void AudioManager::PlayClickSound() { PlayOnce(UIBtnAudioSource.Get(), UIMainClip, "click"); }

void AudioManager::PlayBoatChangingSound() { PlayOnce(UIBtnAudioSource.Get(), BoatChangingClip, "ship-change"); }

void AudioManager::StopBoatBgSounds() {
    if (engine::AudioSource* ambience = BoatAmbienceAudioSource.Get()) ambience->Stop();
    if (engine::AudioSource* background = BoatBgAudioSource.Get()) background->Stop();
}

void AudioManager::MuteAllSounds(bool mute) {
    if (!_audioMixer) {
        engine::Log::Warning(kLogTag, "no mixer; the mute setting has no effect");
        return;
    }
    if (!_audioMixer->SetFloat(MixerParams::MasterVolume, mute ? kMutedDecibels : kFullDecibels))
        engine::Log::Warning(kLogTag, "mixer has no \"MasterVolume\" parameter");
}
