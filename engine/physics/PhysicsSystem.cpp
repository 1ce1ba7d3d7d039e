#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Shapes.h"

namespace engine {

namespace {
// Sub-steps of one body's motion in one fixed step, at most.
constexpr int kMaxBodySubSteps = 32;
// Push-out passes per sub-step.
constexpr int kBodyPasses = 3;
// Cells holding at most this many entries have every pair tried; fuller ones are swept.
constexpr size_t kPairsTakenDirectly = 8;

template <class T>
T* Find(uint64_t id) {
    return id == 0 ? nullptr : static_cast<T*>(registry::Lookup(id));
}

float SmallestExtent(const WorldShape& s) {
    if (s.kind == ShapeKind::Box) return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    return s.radius;
}

void Shift(WorldShape& s, Vec3 by) { s.center += by; }

// The sizes a plain collider's shape is made from; `kind` as in Entry::plainKind.
Vec3 ShapeSizes(const Collider& c, uint8_t kind) {
    // Tested in the order of how common they are: static boxes, then movers.
    if (kind == 1) return static_cast<const BoxCollider&>(c).size;
    if (kind == 4) {
        const auto& mover = static_cast<const CharacterMover&>(c);
        return {mover.radius, mover.height, 0.0f};
    }
    if (kind == 3) {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        return {capsule.radius, capsule.height, 0.0f};
    }
    if (kind == 2) return {static_cast<const SphereCollider&>(c).radius, 0.0f, 0.0f};
    return {};
}

// SameBits(ShapeSizes(c, kind), recorded) for sizes ShapeSizes recorded for the same kind, whose
// unused places are always zero: only the places in use are compared.
bool HasSizes(const Collider& c, uint8_t kind, const Vec3& recorded) {
    if (kind == 1) return SameBits(static_cast<const BoxCollider&>(c).size, recorded);
    if (kind == 4) {
        const auto& mover = static_cast<const CharacterMover&>(c);
        return SameBits(mover.radius, recorded.x) && SameBits(mover.height, recorded.y);
    }
    if (kind == 3) {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        return SameBits(capsule.radius, recorded.x) && SameBits(capsule.height, recorded.y);
    }
    if (kind == 2) return SameBits(static_cast<const SphereCollider&>(c).radius, recorded.x);
    return false;
}
}  // namespace

bool PhysicsSystem::Contact::operator<(const Contact& o) const {
    if (orderA != o.orderA) return orderA < o.orderA;
    if (orderB != o.orderB) return orderB < o.orderB;
    if (serialA != o.serialA) return serialA < o.serialA;
    return serialB < o.serialB;
}

bool PhysicsSystem::Contact::SameKey(const Contact& o) const {
    return a == o.a && b == o.b && serialA == o.serialA && serialB == o.serialB;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::AddCollider(Collider* collider) {
    assert(collider != nullptr);
    if (collider == nullptr || collider->registration.index >= 0) return;
    Entry e;
    e.collider = collider;
    e.id = collider->Id();
    e.order = collider->AttachOrder();
    e.transform = &collider->gameObject()->transform();
    e.serial = nextSerial++;
    const bool isMover = dynamic_cast<CharacterMover*>(collider) != nullptr;
    const std::type_info& type = typeid(*collider);
    e.plainKind = type == typeid(BoxCollider)       ? 1
                  : type == typeid(SphereCollider)  ? 2
                  : type == typeid(CapsuleCollider) ? 3
                  : type == typeid(CharacterMover)  ? 4
                                                    : 0;
    e.isDerivedMover = isMover && e.plainKind == 0;
    collider->registration.index = static_cast<int>(entries.size());
    collider->registration.serial = e.serial;
    int layer = collider->gameObject()->layer;
    if (LayerBit(layer) == 0)
        Log::Warning("physics", "layer " + std::to_string(layer) + " of '" + collider->gameObject()->name +
                                    "' is outside 0..31; it counts as layer 0");
    entries.push_back(e);
    grid.AddEntry();
    areRegistrationsChanged = true;
}

void PhysicsSystem::RemoveCollider(Collider* collider) {
    if (collider == nullptr) return;
    int index = collider->registration.index;
    if (index < 0 || static_cast<size_t>(index) >= entries.size() || entries[static_cast<size_t>(index)].collider != collider)
        return;
    entries[static_cast<size_t>(index)] = entries.back();
    entries[static_cast<size_t>(index)].collider->registration.index = index;
    entries.pop_back();
    grid.RemoveEntry(index);
    collider->registration.index = -1;
    areRegistrationsChanged = true;
}

void PhysicsSystem::AddBody(RigidBody* body) {
    assert(body != nullptr);
    if (body == nullptr || body->registration.index >= 0) return;
    body->registration.index = static_cast<int>(bodies.size());
    bodies.push_back(body);
    areRegistrationsChanged = true;
}

void PhysicsSystem::RemoveBody(RigidBody* body) {
    if (body == nullptr) return;
    int index = body->registration.index;
    if (index < 0 || static_cast<size_t>(index) >= bodies.size() || bodies[static_cast<size_t>(index)] != body) return;
    bodies[static_cast<size_t>(index)] = bodies.back();
    bodies[static_cast<size_t>(index)]->registration.index = index;
    bodies.pop_back();
    body->registration.index = -1;
    areRegistrationsChanged = true;
}

void PhysicsSystem::OnObjectDestroyed(SceneObject* object) {
    // Components leave in OnDisable already; this catches any that were never disabled.
    for (const auto& c : object->Components()) {
        if (auto* collider = dynamic_cast<Collider*>(c.get())) RemoveCollider(collider);
        else if (auto* body = dynamic_cast<RigidBody*>(c.get())) RemoveBody(body);
    }
}

// ---------------------------------------------------------------- the shared picture

void PhysicsSystem::EnsureFresh() {
    World* world = World::TryCurrent();
    int64_t frame = world ? world->clock.frameCount : 0;
    if (areRegistrationsChanged || frame != refreshedFrame) Refresh();
}

// Kept in line: it runs for every shape computed.
inline void PhysicsSystem::RecordShapeInputs(Entry& e) {
    ShapeInputs& in = e.inputs;
    in.center = e.collider->center;
    in.sizes = ShapeSizes(*e.collider, e.plainKind);
    in.poseVersion = e.transform->PoseVersion();
}

// Only the refresh asks, once per live entry, so it is kept in line there.
inline bool PhysicsSystem::IsShapeCurrent(const Entry& e) {
    const ShapeInputs& in = e.inputs;
    return e.plainKind != 0 && e.transform->PoseVersion() == in.poseVersion &&
           SameBits(e.collider->center, in.center) && HasSizes(*e.collider, e.plainKind, in.sizes);
}

// Kept in line: the refresh files every collider that moved.
inline void PhysicsSystem::FileEntry(size_t index) {
    const Entry& e = entries[index];
    if (e.live) grid.Place(static_cast<int>(index), e.bounds);
    else grid.Remove(static_cast<int>(index));
}

// Called from the refresh loop alone, so it is kept in line there.
inline void PhysicsSystem::RefreshEntry(Entry& e, bool carriersChanged, bool mayHaveSwitched, bool shapeCurrent) {
    const bool wasLive = e.live;
    // Which colliders are live changes only when the refresh says it may have (see Refresh).
    if (mayHaveSwitched) e.live = e.collider->IsActiveAndEnabled();
    // A collider whose shape inputs and carriers are as they were is as it was, carried or not.
    if (e.live && wasLive && !carriersChanged && shapeCurrent) return;
    // A collider carried by its own object keeps that carrier while the carriers are as they were;
    // one carried from a parent may have been moved under another.
    const bool keepsCarrier = e.live && wasLive && !carriersChanged && e.isCarriedByOwnObject;
    if (!keepsCarrier) {
        e.carrier = nullptr;
        e.body = nullptr;
        e.carrierObject = nullptr;
        e.isCarriedByOwnObject = false;
    }
    if (!e.live) {
        e.canPair = false;
        return;
    }
    // Only the carriers changed for a collider whose inputs are as they were: its shape stands.
    if (!shapeCurrent && e.plainKind == 4) {
        // A mover entry's box fields only ever hold the defaults its Shape() leaves.
        static_cast<const CharacterMover&>(*e.collider).PlaceShape(*e.transform, e.shape);
        e.bounds = e.shape.CoreBounds();
        e.canPair = CanPairTriggers(e);
        RecordShapeInputs(e);
    } else if (!shapeCurrent) {
        e.shape = e.collider->Shape();
        e.bounds = e.shape.ComputeBounds();
        e.canPair = CanPairTriggers(e);
        RecordShapeInputs(e);
    }
    if (keepsCarrier || carriers.empty()) return;
    for (const Transform* t = &e.collider->gameObject()->transform(); t != nullptr; t = t->Parent()) {
        const Carrier* found = FindCarrier(t->gameObject());
        if (found == nullptr) continue;
        e.carrier = found->carrier;
        e.body = found->body;
        e.carrierObject = t->gameObject();
        e.isCarriedByOwnObject = t->gameObject() == e.collider->gameObject();
        break;
    }
}

void PhysicsSystem::Refresh() {
    World* world = World::TryCurrent();
    // Which components are active and enabled changes only with a registration (which dirties the
    // grid) or with the world's hierarchy version (a show, hide, create or destroy).
    const uint64_t hierarchy = world ? world->HierarchyVersion() : 0;
    const bool mayHaveSwitched = areRegistrationsChanged || world == nullptr || hierarchy != refreshedHierarchy;
    bool carriersChanged = false;
    auto sameCarrier = [](const Carrier& x, const Carrier& y) {
        return x.object == y.object && x.carrier == y.carrier && x.body == y.body;
    };
    // The carriers as listed: when the list is as it was, so is its sorted copy.
    if (mayHaveSwitched) {
        // Bodies win over movers on the same object.
        listedCarriers.clear();
        for (RigidBody* b : bodies)
            if (b->IsActiveAndEnabled())
                listedCarriers.push_back({b->gameObject(), b, b, static_cast<uint32_t>(listedCarriers.size())});
        for (const Entry& e : entries)
            if (e.IsMover() && e.collider->IsActiveAndEnabled())
                listedCarriers.push_back(
                    {e.collider->gameObject(), e.collider, nullptr, static_cast<uint32_t>(listedCarriers.size())});
    }
    if (mayHaveSwitched && !std::equal(listedCarriers.begin(), listedCarriers.end(), lastListedCarriers.begin(),
                                       lastListedCarriers.end(), sameCarrier)) {
        lastListedCarriers = listedCarriers;
        carriers = listedCarriers;
        std::sort(carriers.begin(), carriers.end(), [](const Carrier& x, const Carrier& y) {
            if (x.object != y.object) return std::less<const SceneObject*>()(x.object, y.object);
            return x.rank < y.rank;
        });
        carriersChanged =
            !std::equal(carriers.begin(), carriers.end(), lastCarriers.begin(), lastCarriers.end(), sameCarrier);
        if (carriersChanged) lastCarriers = carriers;
    }

    // The grid follows registrations as they come and go; it is filed afresh only to drop the
    // cells that objects which travelled left behind.
    const bool regrid = areRegistrationsChanged && grid.HasManyStaleCells(entries.size());
    if (regrid) grid.Reset(entries.size());
    bodyColliders.clear();
    carriedEntries.clear();
    const size_t count = entries.size();  // nothing in the loop registers or unregisters
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        // The common case first: a live collider with its inputs as they were is left as it is.
        const bool shapeCurrent = e.live && IsShapeCurrent(e);
        e.isTrigger = e.collider->isTrigger;
        if (!regrid && !carriersChanged && shapeCurrent && (!mayHaveSwitched || e.collider->IsActiveAndEnabled())) {
            if (e.body != nullptr) bodyColliders.emplace_back(e.body->Id(), static_cast<int>(i));
            if (e.carrier != nullptr) carriedEntries.push_back(static_cast<int>(i));
            continue;
        }
        const bool wasLive = e.live;
        const Bounds wasBounds = e.bounds;
        RefreshEntry(e, carriersChanged, mayHaveSwitched, shapeCurrent);
        // A collider that stayed put keeps its cells.
        if (regrid || e.live != wasLive || !e.live || !SameBits(e.bounds, wasBounds)) FileEntry(i);
        if (e.live && e.body != nullptr) bodyColliders.emplace_back(e.body->Id(), static_cast<int>(i));
        if (e.live && e.carrier != nullptr) carriedEntries.push_back(static_cast<int>(i));
    }
    // Cells keep their entries in the order they were filed in, except that after registrations
    // they are in entry order, as a fresh filing would leave them.
    if (areRegistrationsChanged && !regrid) grid.SortCells();
    std::sort(bodyColliders.begin(), bodyColliders.end());
    areRegistrationsChanged = false;
    refreshedFrame = world ? world->clock.frameCount : 0;
    refreshedHierarchy = hierarchy;
}

const PhysicsSystem::Carrier* PhysicsSystem::FindCarrier(const SceneObject* object) const {
    auto it = std::lower_bound(carriers.begin(), carriers.end(), object, [](const Carrier& c, const SceneObject* o) {
        return std::less<const SceneObject*>()(c.object, o);
    });
    return it != carriers.end() && it->object == object ? &*it : nullptr;
}

void PhysicsSystem::UpdateCollider(Collider* collider) {
    if (collider == nullptr || areRegistrationsChanged) return;
    int index = collider->registration.index;
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
    Entry& e = entries[static_cast<size_t>(index)];
    if (e.collider != collider || !e.live) return;
    e.shape = collider->Shape();
    e.bounds = e.shape.ComputeBounds();
    e.canPair = CanPairTriggers(e);
    RecordShapeInputs(e);
    FileEntry(static_cast<size_t>(index));
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::PhysicsStep(float dt) {
    stats = {};
    Refresh();
    stats.colliders = entries.size();
    stats.bodies = bodies.size();
    StepBodies(dt);
    FindTriggerContacts();
    SendTriggerCalls();
    SendCollisionCalls();
}

void PhysicsSystem::StepBodies(float dt) {
    foundSolids.clear();
    bodyOrder.clear();
    for (RigidBody* b : bodies)
        if (b->IsActiveAndEnabled()) bodyOrder.push_back(b);
    std::sort(bodyOrder.begin(), bodyOrder.end(),
              [](const RigidBody* x, const RigidBody* y) { return x->AttachOrder() < y->AttachOrder(); });
    for (RigidBody* b : bodyOrder) {
        if (b->isKinematic) {
            b->ClearForces();
            continue;
        }
        ownEntries.clear();
        auto first = std::lower_bound(bodyColliders.begin(), bodyColliders.end(), std::make_pair(b->Id(), -1));
        for (auto it = first; it != bodyColliders.end() && it->first == b->Id(); ++it) ownEntries.push_back(it->second);
        StepBody(*b, dt, ownEntries);
    }
    std::sort(foundSolids.begin(), foundSolids.end());
    foundSolids.erase(std::unique(foundSolids.begin(), foundSolids.end(),
                                  [](const Contact& x, const Contact& y) { return x.SameKey(y); }),
                      foundSolids.end());
}

void PhysicsSystem::StepBody(RigidBody& body, float dt, std::vector<int>& own) {
    float mass = body.mass;
    if (!(mass > 0.0f)) {
        if (!body.hasWarnedMass)
            Log::Warning("physics", "mass of '" + body.gameObject()->name + "' must be above 0; using 1");
        body.hasWarnedMass = true;
        mass = 1.0f;
    }
    Vec3 v = body.velocity + body.pendingVelocity + body.pendingImpulse / mass;
    v += (body.pendingAcceleration + body.pendingForce / mass + (body.useGravity ? gravity : Vec3::Zero())) * dt;
    if (body.drag > 0.0f) v *= 1.0f / (1.0f + body.drag * dt);
    body.ClearForces();

    Transform& t = *body.transform();
    Vec3 start = t.Position();
    Vec3 travel = v * dt;
    float smallest = std::numeric_limits<float>::max();
    for (int k : own)
        if (!entries[static_cast<size_t>(k)].collider->isTrigger)
            smallest = std::min(smallest, SmallestExtent(entries[static_cast<size_t>(k)].shape));
    if (smallest == std::numeric_limits<float>::max()) {
        // Nothing solid to collide with: the body just moves.
        t.SetPosition(start + travel);
        body.velocity = v;
        for (int k : own) UpdateCollider(entries[static_cast<size_t>(k)].collider);
        return;
    }

    float stride = std::max(0.5f * smallest, 0.01f);
    int steps = std::clamp(static_cast<int>(std::ceil(travel.Length() / stride)), 1, kMaxBodySubSteps);
    Vec3 stepMove = travel / static_cast<float>(steps);
    Vec3 moved;
    auto shiftAll = [&](Vec3 by) {
        moved += by;
        for (int k : own) Shift(entries[static_cast<size_t>(k)].shape, by);
    };
    for (int s = 0; s < steps; ++s) {
        shiftAll(stepMove);
        for (int pass = 0; pass < kBodyPasses; ++pass) {
            bool pushed = false;
            for (int k : own) {
                Entry& me = entries[static_cast<size_t>(k)];
                if (me.collider->isTrigger) continue;
                Bounds area = me.shape.ComputeBounds().Expanded(contactOffset);
                scratchEntries.clear();
                grid.Query(area, [this](int j) { scratchEntries.push_back(j); });
                for (int j : scratchEntries) {
                    const Entry& other = entries[static_cast<size_t>(j)];
                    if (!other.live || other.collider->isTrigger || other.body == &body) continue;
                    if (!area.Intersects(other.bounds)) continue;
                    ++stats.narrowTests;
                    ShapeContact c = Separate(me.shape, other.shape);
                    if (c.separation >= contactOffset) continue;
                    foundSolids.push_back(MakeContact(me, other, c.point, c.normal));
                    if (c.separation >= 0.0f) continue;
                    shiftAll(c.normal * -c.separation);
                    float into = Dot(v, c.normal);
                    if (into < 0.0f) v -= c.normal * into;
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
    }
    t.SetPosition(start + moved);
    body.velocity = v;
    for (int k : own) UpdateCollider(entries[static_cast<size_t>(k)].collider);
}

PhysicsSystem::Contact PhysicsSystem::MakeContact(const Entry& x, const Entry& y, Vec3 point, Vec3 normalFromYToX) const {
    const Entry& a = x.order < y.order ? x : y;
    const Entry& b = x.order < y.order ? y : x;
    Contact c;
    c.a = a.id;
    c.b = b.id;
    c.orderA = a.order;
    c.orderB = b.order;
    c.serialA = a.serial;
    c.serialB = b.serial;
    c.carrierObjectA = a.carrierObject ? a.carrierObject->Id() : 0;
    c.carrierObjectB = b.carrierObject ? b.carrierObject->Id() : 0;
    c.bodyA = a.body ? a.body->Id() : 0;
    c.bodyB = b.body ? b.body->Id() : 0;
    c.point = point;
    c.normal = x.order < y.order ? normalFromYToX : -normalFromYToX;
    return c;
}

bool PhysicsSystem::CanPairTriggers(const Entry& e) {
    if (!e.live) return false;
    // Bounds holding a NaN meet nothing; they are left out so the sweep's order stays strict.
    const Bounds& b = e.bounds;
    return !std::isunordered(b.min.x, b.min.y) && !std::isunordered(b.min.z, b.max.x) &&
           !std::isunordered(b.max.y, b.max.z);
}

bool PhysicsSystem::MayTrigger(const Entry& p, const Entry& q) {
    // One side a trigger, one carried, not both of one carrier, and the boxes touch.
    return (p.isTrigger || q.isTrigger) && p.carrier != q.carrier && p.bounds.Intersects(q.bounds);
}

void PhysicsSystem::TestTriggerPair(int x, int y) {
    const Entry& p = entries[static_cast<size_t>(x)];
    const Entry& q = entries[static_cast<size_t>(y)];
    // The carried side is the one that looks; of two carried ones, the one attached first.
    const bool pLooks = q.carrier == nullptr || (p.carrier != nullptr && p.order < q.order);
    const Entry& e = pLooks ? p : q;
    const Entry& o = pLooks ? q : p;
    ++stats.narrowTests;
    if (Overlaps(e.shape, o.shape)) foundTriggers.push_back(MakeContact(e, o, e.shape.center, Vec3::Up()));
}

void PhysicsSystem::FindTriggerContacts() {
    foundTriggers.clear();
    // Every pair has a carried side, so only the cells of carried colliders are looked at.
    carried.clear();
    for (int i : carriedEntries)
        if (entries[static_cast<size_t>(i)].canPair) carried.push_back(i);
    // A pair sharing several cells is taken in its lowest one; the set is sorted at the end, so
    // the order in which pairs are met does not matter.
    grid.ForEachSharedCellOf(carried, [this](const std::vector<int32_t>& cell, uint64_t cellKey) {
        const size_t n = cell.size();
        if (n <= kPairsTakenDirectly) {
            for (size_t i = 0; i + 1 < n; ++i) {
                const int x = cell[i];
                const Entry& p = entries[static_cast<size_t>(x)];
                if (!p.canPair) continue;
                for (size_t k = i + 1; k < n; ++k) {
                    const int y = cell[k];
                    const Entry& q = entries[static_cast<size_t>(y)];
                    if (q.canPair && MayTrigger(p, q) && grid.IsFirstSharedCell(x, y, cellKey)) TestTriggerPair(x, y);
                }
            }
            return;
        }
        // A crowded cell is swept along x, so a crowd costs its neighbours, not every pair.
        sweep.clear();
        bool anyCarried = false, anyTrigger = false;
        for (int32_t j : cell) {
            const Entry& item = entries[static_cast<size_t>(j)];
            if (!item.canPair) continue;
            anyCarried = anyCarried || item.carrier != nullptr;
            anyTrigger = anyTrigger || item.isTrigger;
            sweep.push_back({item.bounds.min.x, static_cast<int>(j)});
        }
        if (!anyCarried || !anyTrigger) return;
        std::sort(sweep.begin(), sweep.end(), [](const SweepItem& a, const SweepItem& b) {
            return a.minX != b.minX ? a.minX < b.minX : a.entry < b.entry;
        });
        for (size_t i = 0; i < sweep.size(); ++i) {
            const int x = sweep[i].entry;
            const Entry& p = entries[static_cast<size_t>(x)];
            const float maxX = p.bounds.max.x;
            for (size_t k = i + 1; k < sweep.size() && sweep[k].minX <= maxX; ++k) {
                const int y = sweep[k].entry;
                if (!MayTrigger(p, entries[static_cast<size_t>(y)]) || !grid.IsFirstSharedCell(x, y, cellKey)) continue;
                TestTriggerPair(x, y);
            }
        }
    });
    // Entries too large for cells meet every other entry directly.
    const std::vector<int32_t>& large = grid.LargeEntries();
    for (size_t li = 0; li < large.size(); ++li) {
        const int x = large[li];
        const Entry& p = entries[static_cast<size_t>(x)];
        if (!p.canPair) continue;
        for (size_t lj = li + 1; lj < large.size(); ++lj) {
            const int y = large[lj];
            const Entry& q = entries[static_cast<size_t>(y)];
            if (q.canPair && MayTrigger(p, q)) TestTriggerPair(x, y);
        }
        if (p.carrier == nullptr) {
            for (int j : carried)
                if (MayTrigger(p, entries[static_cast<size_t>(j)]) && grid.IsInCells(j)) TestTriggerPair(x, j);
            continue;
        }
        for (size_t j = 0; j < entries.size(); ++j) {
            const Entry& q = entries[j];
            if (grid.IsInCells(static_cast<int>(j)) && q.canPair && MayTrigger(p, q))
                TestTriggerPair(x, static_cast<int>(j));
        }
    }
    std::sort(foundTriggers.begin(), foundTriggers.end());
}

bool PhysicsSystem::IsLive(uint64_t colliderId, uint32_t serial) const {
    const Collider* c = Find<Collider>(colliderId);
    return c != nullptr && c->registration.index >= 0 && c->registration.serial == serial && c->IsActiveAndEnabled();
}

void PhysicsSystem::SendTriggerCalls() {
    previous.swap(triggerContacts);
    triggerContacts.swap(foundTriggers);
    stats.triggerContacts = triggerContacts.size();
    // One merge of the old and new sorted lists gives every call in pair order. A pair whose
    // collider went away (hidden, disabled, destroyed or re-enabled) ends without a call.
    size_t i = 0, j = 0;
    while (i < previous.size() || j < triggerContacts.size()) {
        if (j == triggerContacts.size() || (i < previous.size() && previous[i] < triggerContacts[j])) {
            Deliver(previous[i++], Call::Exit);
        } else if (i == previous.size() || triggerContacts[j] < previous[i]) {
            Deliver(triggerContacts[j++], Call::Enter);
        } else {
            ++i;
            Deliver(triggerContacts[j++], Call::Stay);
        }
    }
    previous.clear();
}

void PhysicsSystem::SendCollisionCalls() {
    previous.swap(solidContacts);
    solidContacts.swap(foundSolids);
    stats.solidContacts = solidContacts.size();
    // The same merge as for triggers: new pairs enter, vanished pairs exit (when both still live).
    size_t i = 0, j = 0;
    while (i < previous.size() || j < solidContacts.size()) {
        if (j == solidContacts.size() || (i < previous.size() && previous[i] < solidContacts[j])) {
            DeliverCollision(previous[i++], false);
        } else if (i == previous.size() || solidContacts[j] < previous[i]) {
            DeliverCollision(solidContacts[j++], true);
        } else {
            ++i;
            ++j;
        }
    }
    previous.clear();
}

namespace {
// Calls `call` on every enabled component of `object`; components added meanwhile wait.
template <class Call>
void CallComponents(SceneObject* object, Call&& call) {
    if (object == nullptr) return;
    size_t count = object->Components().size();
    for (size_t k = 0; k < count && k < object->Components().size(); ++k) {
        Behaviour* b = object->Components()[k].get();
        if (b->IsActiveAndEnabled()) call(*b);
    }
}

// The collider's own object, then its carrier's object when that is another one.
template <class Call>
void CallSide(Collider* receiver, uint64_t carrierObjectId, Call&& call) {
    SceneObject* own = receiver->gameObject();
    CallComponents(own, call);
    if (carrierObjectId != 0 && carrierObjectId != own->Id())
        if (SceneObject* carrier = Find<SceneObject>(carrierObjectId)) CallComponents(carrier, call);
}
}  // namespace

void PhysicsSystem::Deliver(const Contact& c, Call call) {
    auto send = [call](Collider* other) {
        return [call, other](Behaviour& b) {
            switch (call) {
                case Call::Enter: b.OnTriggerEnter(other); break;
                case Call::Stay: b.OnTriggerStay(other); break;
                case Call::Exit: b.OnTriggerExit(other); break;
            }
        };
    };
    if (!IsLive(c.a, c.serialA) || !IsLive(c.b, c.serialB)) return;
    Collider* a = Find<Collider>(c.a);
    Collider* b = Find<Collider>(c.b);
    CallSide(a, c.carrierObjectA, send(b));
    if (!IsLive(c.a, c.serialA) || !IsLive(c.b, c.serialB)) return;
    CallSide(b, c.carrierObjectB, send(a));
}

void PhysicsSystem::DeliverCollision(const Contact& c, bool enter) {
    if (!IsLive(c.a, c.serialA) || !IsLive(c.b, c.serialB)) return;
    Collider* a = Find<Collider>(c.a);
    Collider* b = Find<Collider>(c.b);
    Collision forA{b, b->gameObject(), c.point, c.normal, Find<RigidBody>(c.bodyB)};
    Collision forB{a, a->gameObject(), c.point, -c.normal, Find<RigidBody>(c.bodyA)};
    CallSide(a, c.carrierObjectA, [&forA, enter](Behaviour& x) {
        if (enter) x.OnCollisionEnter(forA);
        else x.OnCollisionExit(forA);
    });
    if (!IsLive(c.a, c.serialA) || !IsLive(c.b, c.serialB)) return;
    CallSide(b, c.carrierObjectB, [&forB, enter](Behaviour& x) {
        if (enter) x.OnCollisionEnter(forB);
        else x.OnCollisionExit(forB);
    });
}

}  // namespace engine
