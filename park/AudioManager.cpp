/*
 * Defines the shared instance handle and the sound calls, whose bodies are empty and change
 * nothing.
 */
#include "park/AudioManager.h"

engine::Handle<AudioManager> AudioManager::instance;

void AudioManager::Awake() {}

void AudioManager::PlayClickSound() {}

void AudioManager::PlayBoatChangingSound() {}

void AudioManager::StopBoatBgSounds() {}

void AudioManager::MuteAllSounds(bool) {}
