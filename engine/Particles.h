// Headless particle effects: whether an effect is emitting, its start colour, and counts of what
// was asked of it. No particles exist; an effect plays until stopped, and hiding its object
// stops and clears it.
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace engine {

class ParticleSystem : public Behaviour {
public:
    /// Colour given to particles emitted from now on.
    Color startColor = Color::White();
    /// Plays each time the effect is enabled.
    bool playOnAwake = true;
    /// Seconds of game time after which a one-shot effect destroys its own object, counted from
    /// its first enable; 0 keeps it until something else removes it.
    float lifetime = 0.0f;

    /// Starts emitting; ignored while playing or when not active and enabled.
    void Play();
    /// Stops emitting; particles already out stay until Clear.
    void Stop();
    /// Removes the particles already out; emission is unchanged.
    void Clear();
    /// Emitting: from Play until Stop or hide.
    [[nodiscard]] bool IsPlaying() const { return playing; }
    /// Whether particles may still be out: played since the last Clear (or hide).
    [[nodiscard]] bool HasParticles() const { return hasParticles; }
    /// Plays started since creation.
    [[nodiscard]] int PlayCount() const { return playCount; }
    /// Clear calls since creation (hiding does not count).
    [[nodiscard]] int ClearCount() const { return clearCount; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool playing = false;
    bool hasParticles = false;
    bool lifetimeStarted = false;
    int playCount = 0;
    int clearCount = 0;
};

}  // namespace engine
