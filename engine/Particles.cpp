#include "engine/Particles.h"

#include "engine/World.h"

namespace engine {

void ParticleSystem::Play() {
    if (playing || !IsActiveAndEnabled()) return;
    playing = true;
    hasParticles = true;
    ++playCount;
}

void ParticleSystem::Stop() { playing = false; }

void ParticleSystem::Clear() {
    hasParticles = false;
    ++clearCount;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
    if (lifetime > 0.0f && !lifetimeStarted) {
        lifetimeStarted = true;
        World::Current().Destroy(gameObject(), lifetime);
    }
}

// Hiding drops the particles out, without counting as a Clear call.
void ParticleSystem::OnDisable() {
    playing = false;
    hasParticles = false;
}

}  // namespace engine
