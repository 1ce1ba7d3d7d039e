// Runs its object toward the point under the held pointer on the ground plane, turning to face
// it while more than 1 unit away.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/camera/Camera.h"

/// One frame of the run to the held pointer: the ray from `cam` through the pointer meets the
/// horizontal plane through `self` in front of the camera at the new `direction`; `self` moves
/// straight toward (`direction` x, 0, `direction` z) by at most `speed` × frame time and turns to
/// look at `direction` while more than 1 unit from it. Without a camera only the move is made.
void RunToPointer(engine::Transform& self, const engine::Camera* cam, engine::Vec3& direction, float speed);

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
