#include "engine/nav/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/Seeker.h"

namespace engine {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Inside the slowdown distance the speed never falls below this share of maxSpeed, so the
// follower still arrives in finite time.
constexpr float kMinSlowdownFactor = 0.1f;

float FlatDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

[[gnu::always_inline]] inline void PathFollower::Refresh(const Transform& t) {
    if (!pathFound || path.points.empty()) {
        remaining = kInfinity;
        reached = false;
        return;
    }
    // The path's segments summed in path order, as their lengths were measured at the search.
    const size_t count = path.points.size();
    const size_t next = std::min(nextPoint, count - 1);
    float left = FlatDistance(t.Position(), aim);
    for (size_t k = next + 1; k < count; ++k) left += segmentLengths[k];
    remaining = left;
    reached = left <= std::max(0.0f, endReachedDistance);
}

bool PathFollower::HasDestination() const {
    // v * 0 is a zero for a finite v and NaN for an infinite or NaN one, so the sum is zero
    // exactly when all three are finite; one test in place of three.
    return destination.x * 0.0f + destination.y * 0.0f + destination.z * 0.0f == 0.0f;
}

void PathFollower::Update() {
    if (!HasDestination()) {
        path.Clear();
        pathFound = false;
        searchedDestination = kNoDestination;
        StandStill();
        Refresh(*transform());
        return;
    }
    if (searchQueued) {
        StandStill();  // waits for its answer where it stands
        return;
    }
    // The destination is finite here, so the searched one with the same bits is 0 away; a
    // position with the bits it was left at is 0 away too (or NaN away, equally not displaced).
    const bool moved = !SameBits(destination, searchedDestination) &&
                       (!std::isfinite(searchedDestination.x) ||
                        Distance(destination, searchedDestination) > kRepathDistance);
    const bool gridChanged = Nav().GridVersion() != searchedGridVersion;
    Transform* t = transform();
    const Vec3 at = t->Position();
    const bool displaced = !SameBits(at, leftAt) && FlatDistance(at, leftAt) > kDisplacedDistance;
    if (moved || gridChanged || displaced) {
        if (!Nav().RequestSearch(*this)) {
            searchQueued = true;
            StandStill();
            return;
        }
    }
    StandStill();
    if (canMove && pathFound) Advance(*t, Time::deltaTime());
    Refresh(*t);
    leftAt = t->Position();
}

NavSystem& PathFollower::Nav() {
    if (nav == nullptr) nav = &NavSystem::Current();
    return *nav;
}

void PathFollower::SearchPath() {
    const Vec3 from = transform()->Position();
    if (!HasDestination()) {
        path.Clear();
    } else if (Seeker* seeker = GetComponent<Seeker>()) {
        seeker->StartPath(from, destination);
        path = seeker->LastResult();
    } else {
        Nav().FindPath(from, destination, path);
    }
    // The search may have applied queued grid changes; this path already sees them.
    Searched(from, destination, Nav().GridVersion());
}

void PathFollower::TakePath(const NavPath& found, Vec3 from, Vec3 to, uint64_t version) {
    path.points.assign(found.points.begin(), found.points.end());
    path.partial = found.partial;
    if (Seeker* seeker = GetComponent<Seeker>()) seeker->Keep(path);
    Searched(from, to, version);
}

void PathFollower::Searched(Vec3 from, Vec3 to, uint64_t version) {
    searchQueued = false;
    searchedDestination = to;
    searchedGridVersion = version;
    leftAt = from;  // moved since by something else, it searches again
    nextPoint = 1;
    pathFound = !path.IsEmpty();
    const std::vector<Vec3>& p = path.points;
    segmentLengths.resize(p.size());
    for (size_t k = 1; k < p.size(); ++k) segmentLengths[k] = FlatDistance(p[k - 1], p[k]);
    if (pathFound) AimAtNextPoint();
    Refresh(*transform());
}

void PathFollower::Teleport(Vec3 position) {
    if (auto ground = Nav().GroundHeight()) position.y = *ground;
    transform()->SetPosition(position);
    StandStill();
    SearchPath();
}

void PathFollower::Advance(Transform& t, float dt) {
    if (!(dt > 0.0f)) return;
    float speed = std::max(0.0f, maxSpeed);
    if (slowdownDistance > 0.0f && remaining < slowdownDistance)
        speed *= std::max(kMinSlowdownFactor, remaining / slowdownDistance);
    float step = speed * dt;

    const Vec3 start = t.Position();
    const Quat facing = t.Rotation();  // read before the move, which leaves it as it is
    Vec3 pos = start;
    while (step > 0.0f && nextPoint < path.points.size()) {
        const Vec3 corner = aim;
        const float d = FlatDistance(pos, corner);
        if (d <= step) {
            pos.x = corner.x;
            pos.z = corner.z;
            step -= d;
            ++nextPoint;
            AimAtNextPoint();
        } else {
            const float k = step / d;
            pos.x += (corner.x - pos.x) * k;
            pos.z += (corner.z - pos.z) * k;
            step = 0.0f;
        }
    }
    if (auto ground = Nav().GroundHeight()) pos.y = *ground;
    t.SetPosition(pos);

    const Vec3 travel{pos.x - start.x, 0.0f, pos.z - start.z};
    lastMove = travel;
    lastMoveSeconds = dt;
    if (travel.LengthSquared() > 1e-12f && rotationSpeed > 0.0f)
        t.SetRotation(RotateTowards(facing, Quat::LookRotationFlat(travel.x, travel.z), rotationSpeed * dt));
}

void PathFollower::AimAtNextPoint() { aim = path.points[std::min(nextPoint, path.points.size() - 1)]; }


}  // namespace engine
