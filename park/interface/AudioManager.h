// The park's sound holder: the audio sources and clips other components play, the button sounds,
// and the global mute, which sets the mixer's "MasterVolume" to -80 dB or 0 dB.
#pragma once
#include <memory>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/WorldLocal.h"

class AudioManager : public engine::Behaviour {
public:
    /// The holder, set when created; none before that or once it is destroyed.
    inline static engine::WorldInstance<AudioManager> instance;
    engine::Handle<engine::AudioSource> UnlockingLandSource;
    engine::Handle<engine::AudioSource> DollarPickupOnce;
    engine::Handle<engine::AudioSource> NpcEarningDollar;
    /// Also the source DollarThrowingSingleShot is played on.
    engine::Handle<engine::AudioSource> DollarThrowing;
    /// The source of the button sounds.
    engine::Handle<engine::AudioSource> UIBtnAudioSource;
    engine::Handle<engine::AudioSource> BoatAmbienceAudioSource;
    engine::Handle<engine::AudioSource> BoatBgAudioSource;
    engine::Handle<engine::AudioSource> BoatNPCSittingAudioSource;
    engine::AudioClip DollarThrowingSingleShot;
    engine::AudioClip BoatChangingClip;
    engine::AudioClip UIMainClip;
    /// The game's mixer; its exposed "MasterVolume" (dB) is the master volume.
    std::shared_ptr<engine::AudioMixer> _audioMixer;

    void Awake() override;

    /// Plays the general click once on the button source, over whatever it plays.
    void PlayClickSound();
    /// Plays the ship-change sound once on the button source.
    void PlayBoatChangingSound();
    /// Stops the boat ambience, then the boat background sound.
    void StopBoatBgSounds();
    /// "MasterVolume" = -80 dB when `mute`, else 0 dB.
    void MuteAllSounds(bool mute);
};
