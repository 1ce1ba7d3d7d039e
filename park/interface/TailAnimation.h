// Wags its object about the local z axis: the angle follows amplitude x sin(time x frequency),
// eased toward it at lerpSpeed, leaving the x and y angles alone.
#pragma once
#include "engine/Behaviour.h"

class TailAnimation : public engine::Behaviour {
public:
    /// Degrees.
    float amplitude = 15.0f;
    /// Radians per second.
    float frequency = 1.0f;
    float lerpSpeed = 5.0f;

    void Update() override;

private:
    /// Degrees.
    float targetRotation = 0.0f;
};
