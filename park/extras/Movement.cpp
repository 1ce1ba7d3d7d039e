/*
 * Turns a held pointer into a point on the horizontal plane at the runner's height and steps
 * toward it. The caller owns the direction, which keeps the last point found when a frame yields
 * none.
 */
#include "park/extras/Movement.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/InputSystem.h"

namespace {
constexpr float kFacingDistance = 1.0f;
}  // namespace

void RunToPointer(engine::Transform& self, const engine::Camera* cam, engine::Vec3& direction, float speed) {
    if (cam != nullptr) {
        const engine::Ray ray = cam->ScreenPointToRay(engine::Input::PointerPosition());
        const float height = self.Position().y;
        // A ray almost parallel to the plane would divide by nearly zero.
        if (std::fabs(ray.direction.y) > 1e-6f) {
            // Distance along the ray to the plane: from height 10 with a direction y of -0.5 down
            // to height 0 it is 20. A negative result lies behind the ray's origin.
            const float along = (height - ray.origin.y) / ray.direction.y;
            if (along > 0.0f) direction = ray.origin + ray.direction * along;
        }
    }
    // The goal is on the ground whatever height the plane was at.
    const engine::Vec3 goal{direction.x, 0.0f, direction.z};
    self.SetPosition(engine::MoveTowards(self.Position(), goal, speed * engine::Time::deltaTime()));
    if (engine::Distance(self.Position(), direction) > kFacingDistance) self.LookAt(direction);
}

void Movement::Start() { Cam = engine::Camera::Main(); }

void Movement::Update() {
    if (!engine::Input::GetPointer()) return;
    RunToPointer(*transform(), Cam.Get(), direction, playerSpeed);
}
