// A flying bill: rises to a random hover point, bobs and spins while hovering, and flies to a
// target, destroying itself on arrival. Each frame it rises, then hovers, then flies, in that order;
// a bill at rest on a pile sleeps (takes no per-frame call) until it is sent up or off.
#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

class MoveAndRotate : public engine::Behaviour {
public:
    float hoverHeight = 1.0f;
    float hoverSpeed = 1.0f;      // radians per second
    float moveRadius = 5.0f;
    float rotationSpeed = 60.0f;  // degrees per second

private:
    engine::Vec3 initialPosition;
    engine::Quat initialRotation;
    float randomOffset = 0.0f;  // seconds
    bool isHover = false;
    engine::Handle<engine::SceneObject> target;

public:
    float moveSpeed = 30.0f;  // units per second

private:
    float destroyDistance = 0.1f;
    bool isMoving = false;
    bool isMoveUp = false;

public:
    engine::Handle<engine::AudioSource> DollarPicking;
    engine::AudioClip audioClip;

private:
    engine::Vec3 newPosition;
    float rotationAngle = 0.0f;
    float hoverY = 0.0f;
    engine::Vec3 randomPosition;  // in the parent's space
    engine::Vec2 randomCircle;

public:
    void Start() override;
    void Update() override;

    /// Starts rising to a random point within moveRadius and hovering there.
    void MoveToRandomPosition();
    /// Flies to `mTarger`, ending the hover; destroyed on arrival.
    void StartMoving(engine::Transform* mTarger);
    /// Back to the world position and rotation of the first frame.
    void ResetPositionAndRotation();

private:
    [[nodiscard]] bool IsAtRest() const;
};
