#include "park/money/MoveAndRotate.h"

#include <cmath>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

void MoveAndRotate::Start() {
    initialPosition = transform()->Position();
    initialRotation = transform()->Rotation();
    randomOffset = engine::Random::Range(0.0f, 360.0f);
    if (IsAtRest()) Sleep();
}

bool MoveAndRotate::IsAtRest() const { return !isMoveUp && !isHover && !isMoving; }

void MoveAndRotate::Update() {
    // A bill at rest on a pile neither rises, hovers nor flies: it sleeps until it is sent off.
    if (IsAtRest()) {
        Sleep();
        return;
    }
    engine::Transform* self = transform();
    const float dt = engine::Time::deltaTime();
    if (isMoveUp) self->localPosition = engine::MoveTowards(self->localPosition, randomPosition, 5.0f * dt);
    if (isHover) {
        // The offset is added to the current height every frame, so it accumulates.
        hoverY = hoverHeight * std::sin((engine::Time::time() + randomOffset) * hoverSpeed);
        newPosition = self->localPosition;
        newPosition.y += hoverY;
        self->localPosition = newPosition;
        rotationAngle = rotationSpeed * dt;
        self->localRotation = self->localRotation * engine::Quat::AngleAxis(rotationAngle, engine::Vec3::Up());
    }
    if (!isMoving) return;
    engine::SceneObject* goal = target.Get();
    if (goal == nullptr) {
        // The target went away mid-flight: nothing to reach, so the bill ends here.
        isMoving = false;
        engine::Destroy(gameObject());
        return;
    }
    const engine::Vec3 to = goal->transform().Position();
    self->SetPosition(engine::MoveTowards(self->Position(), to, moveSpeed * dt));
    if (engine::Distance(self->Position(), to) <= destroyDistance) {
        isMoving = false;
        engine::Destroy(gameObject());
    }
}

void MoveAndRotate::MoveToRandomPosition() {
    randomCircle = engine::Random::insideUnitCircle() * moveRadius;
    randomPosition = {randomCircle.x, 5.0f, randomCircle.y};
    isMoveUp = true;
    isHover = true;
    Wake();
}

void MoveAndRotate::StartMoving(engine::Transform* mTarger) {
    target = mTarger != nullptr ? mTarger->gameObject() : nullptr;
    isHover = false;
    isMoving = true;
    Wake();
}

void MoveAndRotate::ResetPositionAndRotation() {
    transform()->SetPosition(initialPosition);
    transform()->SetRotation(initialRotation);
}
