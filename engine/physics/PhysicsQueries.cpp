/*
 * Answers sphere, ray and nearby-solid questions over the registered colliders. Sphere and ray
 * queries walk the whole entry list and ask each collider for its shape again, so they need no
 * refresh and see moves made moments ago. GatherSolids instead goes through the grid and the
 * shapes stored in the entries, which EnsureFresh must bring up to date first. The free functions
 * at the end forward to the current world's system.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace engine {

namespace {
// Entry order can't serve as result order: RemoveCollider fills a gap with the last entry.
bool ByAttachOrder(const Collider* x, const Collider* y) { return x->AttachOrder() < y->AttachOrder(); }
}  // namespace

namespace {
// Calls `hit` with every collider (as it stands now) that a sphere overlaps, after the layer and
// trigger filters; stops early when `hit` returns true, and says whether it did.
template <class Entries, class Hit>
bool VisitSphere(const Entries& entries, Vec3 center, float radius, uint32_t layerMask, bool includeTriggers,
                 Hit&& hit) {
    WorldShape probe;
    probe.kind = ShapeKind::Sphere;
    probe.center = center;
    // A radius of -2 therefore works as 2.
    probe.radius = std::fabs(radius);
    Bounds area = probe.ComputeBounds();
    for (const auto& e : entries) {
        Collider* c = e.collider;
        if (!c->IsActiveAndEnabled() || (c->isTrigger && !includeTriggers) || !c->IsInLayerMask(layerMask)) continue;
        WorldShape s = c->Shape();
        // The bounds test comes first to spare the exact one, and `hit` runs last, so it sees only
        // colliders that truly overlap.
        if (s.ComputeBounds().Intersects(area) && Overlaps(s, probe) && hit(c)) return true;
    }
    return false;
}
}  // namespace

size_t PhysicsSystem::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                    bool includeTriggers) {
    out.clear();
    // Every collider is taken where it stands now, so moves made since the last step count.
    VisitSphere(entries, center, radius, layerMask, includeTriggers, [&out](Collider* c) {
        out.push_back(c);
        return false;
    });
    std::sort(out.begin(), out.end(), ByAttachOrder);
    return out.size();
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                    bool includeTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, includeTriggers);
    return out;
}

bool PhysicsSystem::CheckSphere(Vec3 center, float radius, uint32_t layerMask, bool includeTriggers) {
    // Returning true ends the walk at the first overlap, so nothing is collected or sorted.
    return VisitSphere(entries, center, radius, layerMask, includeTriggers, [](Collider*) { return true; });
}

std::optional<RaycastHit> PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 bool includeTriggers) {
    Vec3 unit = direction.Normalized();
    // The negated comparison also turns away a NaN distance, which `maxDistance < 0` would let
    // through.
    if (unit.LengthSquared() == 0.0f || !(maxDistance >= 0.0f)) return std::nullopt;
    std::optional<RaycastHit> best;
    for (const Entry& e : entries) {
        Collider* c = e.collider;
        if (!c->IsActiveAndEnabled() || (c->isTrigger && !includeTriggers) || !c->IsInLayerMask(layerMask)) continue;
        // The ray uses the unit direction, so distances are in metres: direction (0, 0, 10) with
        // maxDistance 5 reaches 5 metres, not 50.
        std::optional<ShapeRayHit> hit = CastRay(c->Shape(), origin, unit, maxDistance);
        if (!hit) continue;
        // With a best hit at 4 m of attach order 7, another at 4 m of order 3 replaces it,
        // whichever entry comes first.
        bool closer = !best || hit->distance < best->distance ||
                      (hit->distance == best->distance && c->AttachOrder() < best->collider->AttachOrder());
        if (closer) best = RaycastHit{c, origin + unit * hit->distance, hit->normal, hit->distance};
    }
    return best;
}

const std::vector<SolidNearby>& PhysicsSystem::GatherSolids(const Bounds& area, const SceneObject* ignoredRoot) {
    // This must precede the grid query, since the grid returns entry indices that registrations
    // can shift.
    EnsureFresh();
    nearby.clear();
    scratchEntries.clear();
    grid.Query(area, [this](int j) { scratchEntries.push_back(j); });
    std::sort(scratchEntries.begin(), scratchEntries.end(),
              [this](int x, int y) { return entries[static_cast<size_t>(x)].order < entries[static_cast<size_t>(y)].order; });
    const Transform* root = ignoredRoot ? &ignoredRoot->transform() : nullptr;
    for (int j : scratchEntries) {
        const Entry& e = entries[static_cast<size_t>(j)];
        Collider* c = e.collider;
        // `live` dates from the last refresh, so the collider is asked again in case it was
        // switched off since.
        if (!e.live || c->isTrigger || !c->IsActiveAndEnabled()) continue;
        if (root != nullptr && c->gameObject()->transform().IsChildOf(root)) continue;
        // Shape and bounds are copied, so a later UpdateCollider leaves the gathered list as it
        // was.
        nearby.push_back({c, e.shape, e.bounds});
    }
    return nearby;
}

namespace Physics {
namespace {
PhysicsSystem& System() { return World::Current().System<PhysicsSystem>(); }
}  // namespace

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask, bool includeTriggers) {
    return System().OverlapSphere(center, radius, layerMask, includeTriggers);
}
bool CheckSphere(Vec3 center, float radius, uint32_t layerMask, bool includeTriggers) {
    return System().CheckSphere(center, radius, layerMask, includeTriggers);
}
std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                  bool includeTriggers) {
    return System().Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}
Vec3 Gravity() { return System().gravity; }
// StepBody reads the field for each body, so no refresh is needed after a change.
void SetGravity(Vec3 value) { System().gravity = value; }
}  // namespace Physics

}  // namespace engine
