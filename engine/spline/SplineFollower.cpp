/*
 * Keeps a route's curve in step with its editable fields and moves a transform along it. Update
 * turns speed into a share of the route length, Bounded clamps or wraps that share, and Place
 * writes position and facing. The setters and OnEnable use Place too, but snap the facing.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

const Spline& SplineComputer::GetSpline() const {
    // Compared with the raw points last built from, not curve.Points(): the curve drops repeated
    // neighbours, so that comparison could differ on every query and rebuild each time.
    if (!built || builtClosed != closed || builtType != type || builtPoints != points) {
        builtPoints = points;
        builtClosed = closed;
        builtType = type;
        built = true;
        curve.SetPoints(points, closed, type);
    }
    return curve;
}

Vec3 SplineComputer::WorldPointAtDistance(float distance) const {
    return transform()->TransformPoint(GetSpline().EvaluateAtDistance(distance));
}

Vec3 SplineComputer::WorldTangentAtDistance(float distance) const {
    return transform()->Rotation() * GetSpline().TangentAtDistance(distance);
}

float SplineFollower::RouteLength() const {
    const SplineComputer* route = spline.Get();
    return route ? route->Length() : 0.0f;
}

float SplineFollower::Bounded(float share) const {
    const SplineComputer* route = spline.Get();
    if (!std::isfinite(share)) return 0.0f;
    if (route != nullptr && route->closed) {
        float wrapped = share - std::floor(share);
        // A tiny negative share such as -1e-9 rounds to exactly 1 after the subtraction; it
        // becomes 0 so the result stays below 1.
        return wrapped >= 1.0f ? 0.0f : wrapped;
    }
    return std::clamp(share, 0.0f, 1.0f);
}

void SplineFollower::SetSpline(SplineComputer* route) {
    spline = route;
    position = Bounded(position);
    Place(true, 0.0f);
}

void SplineFollower::SetPosition(float share) {
    position = Bounded(share);
    Place(true, 0.0f);
}

void SplineFollower::SetDistance(float units) {
    float length = RouteLength();
    SetPosition(length > 0.0f ? units / length : 0.0f);
}

void SplineFollower::OnEnable() { Place(true, 0.0f); }

void SplineFollower::Update() {
    float length = RouteLength();
    if (length <= 0.0f) return;
    float dt = Time::deltaTime();
    float sign = direction < 0 ? -1.0f : 1.0f;
    // At speed 5 on a 20 unit route, a 0.1 s frame adds 0.025 to the share.
    position = Bounded(position + sign * speed * dt / length);
    Place(false, dt);
}

void SplineFollower::Place(bool snapFacing, float dt) {
    const SplineComputer* route = spline.Get();
    if (route == nullptr || route->GetSpline().Points().empty()) return;
    float distance = position * route->Length();
    Transform* self = transform();
    self->SetPosition(route->WorldPointAtDistance(distance));

    Vec3 facing = route->WorldTangentAtDistance(distance) * (direction < 0 ? -1.0f : 1.0f);
    // A route with a single point has no tangent, so the follower moves there and keeps its
    // rotation.
    if (facing.LengthSquared() <= 0.0f) return;
    Quat target = Quat::LookRotation(facing);
    if (snapFacing || directionDampingTime <= 0.0f) {
        self->SetRotation(target);
        return;
    }
    // Exponential smoothing: the facing covers 63% of the remaining turn per damping time,
    // independent of the frame rate.
    float follow = 1.0f - std::exp(-dt / directionDampingTime);
    self->SetRotation(Slerp(self->Rotation(), target, follow));
}

}  // namespace engine
