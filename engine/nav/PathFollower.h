// The grid path follower: walks its object along a path from the shared grid to `destination`
// in Update, turning toward travel. Each Update, in order: search again if the path is stale,
// move (when it may), then refresh the remaining distance and the end-of-path flag. Disabled,
// it keeps both. A path is stale when the destination moved, the walkable grid changed, or
// something else moved the object since the last Update; the grid never changes on its own, so
// an unchanged path is never planned again. A stale path is searched through the NavSystem's
// per-frame budget: when the frame's searches are used up, or the search needs more cells than
// the frame has left, the follower waits in place, its flags as they were, until the system
// hands it the path in a later frame.
#pragma once
#include <limits>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/nav/GridPlanner.h"

namespace engine {

class NavSystem;
class Transform;

class PathFollower : public Behaviour {
public:
    /// The value of `destination` while none is set.
    static constexpr Vec3 kNoDestination{std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::infinity()};
    /// A destination change larger than this (units) searches a new path on the next Update.
    static constexpr float kRepathDistance = 0.01f;
    /// The object moved by something else farther than this (units, on the ground plane)
    /// between two Updates searches a new path from where it now stands.
    static constexpr float kDisplacedDistance = 0.25f;

    Vec3 destination = kNoDestination;  // world position to walk to
    float maxSpeed = 5.0f;              // units per second
    float rotationSpeed = 360.0f;       // degrees per second
    float endReachedDistance = 0.2f;    // units of remaining path that count as arrived
    float slowdownDistance = 0.6f;      // within this much remaining path the speed falls off
    bool canMove = true;

    /// True once the remaining path is within endReachedDistance; false without a destination.
    [[nodiscard]] bool reachedEndOfPath() const { return reached; }
    /// Units left along the path; infinity without a path.
    [[nodiscard]] float remainingDistance() const { return remaining; }
    /// True while a path to the current destination is held.
    [[nodiscard]] bool hasPath() const { return pathFound; }
    /// The last path ended at the reachable point closest to an unreachable destination.
    [[nodiscard]] bool isPathPartial() const { return path.partial; }
    /// Units per second moved in the last Update.
    [[nodiscard]] Vec3 velocity() const { return lastMove / lastMoveSeconds; }
    /// The points of the path being walked, start first; valid until the next search.
    [[nodiscard]] const std::vector<Vec3>& Path() const { return path.points; }
    /// True while a stale path waits for the NavSystem to search it.
    [[nodiscard]] bool pathPending() const { return searchQueued; }
    /// False while `destination` is kNoDestination (or any part of it is not finite).
    [[nodiscard]] bool HasDestination() const;
    /// Unsets the destination; the next Update drops the path and the end-of-path flag.
    void ClearDestination() { destination = kNoDestination; }

    /// Searches a path to `destination` now (through a sibling Seeker when there is one), outside
    /// the queue, and refreshes the remaining distance and the end-of-path flag.
    void SearchPath();
    /// Puts the object at `position` (on the grid's ground) and searches again from there.
    void Teleport(Vec3 position);

    void Update() override;

private:
    friend class NavSystem;
    /// Forgets a queued request the NavSystem will not serve (the follower was disabled).
    void DropSearchRequest() { searchQueued = false; }
    /// Takes the path the NavSystem searched for it from `from` to `to` on grid version `version`.
    void TakePath(const NavPath& found, Vec3 from, Vec3 to, uint64_t version);
    /// Starts walking the path just put in place, searched from `from` to `to` on grid `version`.
    void Searched(Vec3 from, Vec3 to, uint64_t version);
    /// Walks `t` (this object's transform) along the path for `dt` seconds.
    void Advance(Transform& t, float dt);
    /// No move in this Update: velocity() reads zero.
    void StandStill() {
        lastMove = {};
        lastMoveSeconds = 1.0f;
    }
    /// Points `aim` at path point nextPoint, or the last one; the path must not be empty.
    void AimAtNextPoint();
    /// The remaining distance and the end-of-path flag from where `t` stands now. Inline, in
    /// PathFollower.cpp alone: every Update ends with it.
    inline void Refresh(const Transform& t);
    [[nodiscard]] NavSystem& Nav();

    // Every field is read or written by a walking Update, so they are packed without holes:
    // the flags fill the word after canMove.
    bool pathFound = false;
    bool reached = false;
    bool searchQueued = false;
    NavPath path;
    size_t nextPoint = 1;
    // Path point nextPoint (the last one once past it), kept here so that a walker on its last
    // segment does not read the path's own memory every frame. Set whenever either changes.
    Vec3 aim;
    Vec3 searchedDestination = kNoDestination;
    float remaining = std::numeric_limits<float>::infinity();
    // The last Update's move and its seconds; velocity() divides them when asked, as few ask.
    float lastMoveSeconds = 1.0f;
    uint64_t searchedGridVersion = 0;
    Vec3 leftAt;  // where the last Update or search left the object
    Vec3 lastMove;
    NavSystem* nav = nullptr;  // this world's, resolved on first use
    // The flat length of each path segment, point k-1 to point k at index k; set per search.
    std::vector<float> segmentLengths;
};

}  // namespace engine
