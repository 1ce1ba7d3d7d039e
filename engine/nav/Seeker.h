// The path requester of an object: one-shot queries through the shared grid. The result is
// handed to the caller's callback before StartPath returns and kept as the last path.
#pragma once
#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/nav/GridPlanner.h"

namespace engine {

class Seeker : public Behaviour {
public:
    using Callback = std::function<void(const NavPath&)>;

    /// Finds a path from `from` to `to` now, keeps it, then calls `callback` (if any) with it.
    /// Works whether or not this component is enabled.
    void StartPath(Vec3 from, Vec3 to, const Callback& callback = {});
    /// The points of the last path found; empty before the first query.
    [[nodiscard]] const std::vector<Vec3>& LastPath() const { return last.points; }
    /// The last path with its partial flag.
    [[nodiscard]] const NavPath& LastResult() const { return last; }

private:
    friend class PathFollower;
    /// Keeps a path the NavSystem searched for this object's follower over several frames.
    void Keep(const NavPath& path) { last = path; }

    NavPath last;
};

}  // namespace engine
