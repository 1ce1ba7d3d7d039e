// Runs its object toward the point under the held pointer on the ground plane, turning to face
// it while more than 1 unit away.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/camera/Camera.h"

class Movement : public engine::Behaviour {
public:
    /// Metres per second.
    float playerSpeed = 0.0f;

    void Start() override;
    void Update() override;

private:
    engine::Handle<engine::Camera> Cam;
    /// The point to run to.
    engine::Vec3 direction;
};
