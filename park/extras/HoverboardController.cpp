/*
 * Steers by turning the object directly but drives by force on the physics body, so losing the
 * body costs the push and not the steering.
 */
#include "park/extras/HoverboardController.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/InputSystem.h"

void HoverboardController::Start() {
    rb = gameObject()->GetComponent<engine::RigidBody>();
    if (engine::RigidBody* body = rb.Get())
        body->centerOfMass = {0.0f, -1.0f, 0.0f};
    else
        engine::Log::Warning("hoverboard", "hoverboard without a physics body; it only turns");
}

void HoverboardController::Update() { HandleInput(); }

void HoverboardController::HandleInput() {
    const float h = engine::Input::GetAxisRaw("Horizontal");
    const float v = engine::Input::GetAxisRaw("Vertical");
    engine::Transform* self = transform();
    // Multiplying on the right turns the object about its own up axis even when it is tilted. At 3
    // degrees a second and 60 frames a second, full input gives 0.05 degrees a frame.
    self->SetRotation(self->Rotation() *
                      engine::Quat::AngleAxis(h * rotationSpeed * engine::Time::deltaTime(), engine::Vec3::Up()));
    if (engine::RigidBody* body = rb.Get())
        body->AddForce(self->Forward() * (v * forwardSpeed), engine::ForceMode::Acceleration);
}
