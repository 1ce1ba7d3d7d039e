// Routes as scene components and the follower that rides them. A SplineComputer on a route
// object holds the control points (in that object's local space; keep route objects unscaled so
// lengths read in world units). A SplineFollower moves its own transform along one in Update.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/spline/Spline.h"

namespace engine {

class SplineComputer : public Behaviour {
public:
    // Editor values; the curve is rebuilt on the next query after any of them changes.
    std::vector<Vec3> points;
    bool closed = false;
    SplineType type = SplineType::Centripetal;

    /// The curve in local space; valid until the next change of the fields above.
    [[nodiscard]] const Spline& GetSpline() const;
    /// Arc length in units.
    [[nodiscard]] float Length() const { return GetSpline().Length(); }
    /// World position `distance` units along the route (clamped when open, wrapped when closed).
    [[nodiscard]] Vec3 WorldPointAtDistance(float distance) const;
    /// Unit world direction of travel `distance` units along the route.
    [[nodiscard]] Vec3 WorldTangentAtDistance(float distance) const;

private:
    mutable Spline curve;
    mutable std::vector<Vec3> builtPoints;
    mutable bool builtClosed = false;
    mutable SplineType builtType = SplineType::Centripetal;
    mutable bool built = false;
};

class SplineFollower : public Behaviour {
public:
    // Editor values.
    Handle<SplineComputer> spline;     // the route; none: the follower stands still
    float position = 0.0f;             // share of the route travelled, 0..1
    float speed = 0.0f;                // units per second along the route
    int direction = 1;                 // +1 forward, -1 backward
    float directionDampingTime = 0.0f; // seconds over which the facing follows the route; 0 snaps

    /// Changes the route and places the transform there at once; position, speed and direction
    /// are kept. Null leaves the transform where it is.
    void SetSpline(SplineComputer* route);
    /// Sets the share travelled (clamped to 0..1, wrapped on a closed route) and places the
    /// transform there at once, facing along the route.
    void SetPosition(float share);
    /// Arc length of the route in units; 0 without one.
    [[nodiscard]] float RouteLength() const;
    /// Units travelled from the route's start: position * RouteLength().
    [[nodiscard]] float Distance() const { return position * RouteLength(); }
    /// SetPosition by units travelled.
    void SetDistance(float units);

    /// Places the transform at the current position at once.
    void OnEnable() override;
    /// Advances speed * deltaTime units in `direction`, stopping at the ends of an open route.
    void Update() override;

private:
    void Place(bool snapFacing, float dt);
    [[nodiscard]] float Bounded(float share) const;
};

}  // namespace engine
