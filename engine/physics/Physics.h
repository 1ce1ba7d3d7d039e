// The physics system: colliders, rigid bodies and character movers register here while enabled.
// Each fixed step it integrates the dynamic bodies (in body id order) and then sends the contact
// calls, trigger calls before collision calls, each in pair order (pairs sorted by collider ids).
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Grid.h"

namespace engine {

class CharacterMover;
class RigidBody;

constexpr uint32_t kAllLayers = 0xffffffffu;
/// The mask bit of one layer (0..31); other values give no bit.
constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

struct RaycastHit {
    Collider* collider = nullptr;  // valid until the end of the frame
    Vec3 point;
    Vec3 normal;                   // unit surface normal at the hit
    float distance = 0.0f;         // metres from the origin
};

/// A solid collider near a mover, with its shape as it stood when gathered.
struct SolidNearby {
    Collider* collider = nullptr;
    WorldShape shape;
    Bounds bounds;
};

class PhysicsSystem : public Subsystem {
public:
    /// Metres per second squared, applied to dynamic bodies that use gravity.
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Bodies closer than this (metres) to a solid count as touching it.
    float contactOffset = 0.01f;

    // A trigger pair forms when at least one side is a trigger and at least one side is carried
    // (a body or mover on its object or a parent), never two colliders of the same carrier.
    // Calls reach every enabled component of each collider's object and of its carrier's object.
    /// One fixed step of `dt` seconds: refresh, bodies, then the contact calls.
    void PhysicsStep(float dt) override;
    /// Drops any registration of the object's components that was never disabled.
    void OnObjectDestroyed(SceneObject* object) override;

    // Queries see every registered collider where it stands at the moment of the call.
    /// Colliders touching the sphere, in collider id order; pointers valid until the end of the frame.
    [[nodiscard]] std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                                       bool includeTriggers = true);
    /// The same into `out` (cleared first, capacity kept); returns the count.
    size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                         bool includeTriggers = true);
    /// True when some collider touches the sphere.
    [[nodiscard]] bool CheckSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                   bool includeTriggers = true);
    /// The nearest collider along the ray (any direction length); colliders holding the origin
    /// are skipped. Ties go to the lower collider id.
    [[nodiscard]] std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                                    uint32_t layerMask = kAllLayers, bool includeTriggers = true);

    /// Registers a collider (from its OnEnable); each registration is a new contact partner.
    void AddCollider(Collider* collider);
    /// Unregisters (from OnDisable); its contacts end without calls.
    void RemoveCollider(Collider* collider);
    /// Registers a rigid body (from its OnEnable).
    void AddBody(RigidBody* body);
    /// Unregisters a rigid body (from its OnDisable).
    void RemoveBody(RigidBody* body);

    /// For movers: solid colliders near `area` outside `ignoredRoot`'s subtree, in collider id
    /// order, as filed at the last step or the frame's first move (movers re-file as they go).
    /// The list is valid until the next call.
    const std::vector<SolidNearby>& GatherSolids(const Bounds& area, const SceneObject* ignoredRoot);
    /// Re-files a collider that has just moved, so later queries of this frame find it there.
    void UpdateCollider(Collider* collider);

    struct StepStats {
        size_t colliders = 0;
        size_t bodies = 0;
        size_t narrowTests = 0;     // exact shape tests in the last step
        size_t triggerContacts = 0;
        size_t solidContacts = 0;
    };
    /// Work counters of the last fixed step.
    [[nodiscard]] const StepStats& LastStepStats() const { return stats; }
    /// Colliders registered now.
    [[nodiscard]] size_t ColliderCount() const { return entries.size(); }

private:
    // The inputs of a plain collider's shape as they stood at its last refresh: the collider's
    // own sizes and its transform's pose version. Unchanged inputs give the same shape, so a
    // collider that did not move is not computed again.
    struct ShapeInputs {
        Vec3 center;
        Vec3 sizes;
        uint32_t poseVersion = 0;
    };
    // Everything a refresh reads of an unchanged entry (collider, transform, carrier and body,
    // the inputs and the flags) fills its first cache line; the bounds, which the trigger pass
    // reads with the flags and the carrier, open the second, and the shape follows them, so a
    // collider that moved writes two more lines at most.
    struct alignas(64) Entry {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;  // the collider's object's, for its whole life
        Behaviour* carrier = nullptr;         // the body or mover that moves it; null when static
        RigidBody* body = nullptr;            // the carrier when it is a body
        // Those of `shape` whenever the entry is live (and plainKind not 0): a live entry's shape is
        // never computed without them being recorded.
        ShapeInputs inputs;
        uint8_t plainKind = 0;  // 1 box, 2 sphere, 3 capsule, 4 mover (exactly); 0 any other
        bool live = false;      // active and enabled at the last refresh
        // The collider's isTrigger at the last refresh, while live: nothing can change it between
        // a step's refresh and its trigger pass.
        bool isTrigger = false;
        bool canPair = false;  // CanPairTriggers, kept with the bounds
        Bounds bounds;
        WorldShape shape;
        // carrierObject is the collider's own object, so the carrier stands while the carriers do;
        // kept beside the shape, which the refresh of a moved collider writes anyway.
        bool isCarriedByOwnObject = false;
        uint64_t id = 0;
        uint64_t order = 0;  // the collider's attach order: pairs and queries are sorted by it
        SceneObject* carrierObject = nullptr;
        uint32_t serial = 0;
        // A mover of a type derived from CharacterMover; plainKind 4 is a CharacterMover itself.
        bool isDerivedMover = false;
        [[nodiscard]] bool IsMover() const { return plainKind == 4 || (plainKind == 0 && isDerivedMover); }
    };
    static_assert(offsetof(Entry, bounds) == 64, "an unchanged entry is read on one cache line");
    struct Contact {
        uint64_t a = 0, b = 0;            // collider ids, a the one attached first
        uint64_t orderA = 0, orderB = 0;  // their attach orders, orderA < orderB: the sort key
        uint32_t serialA = 0, serialB = 0;
        uint64_t carrierObjectA = 0, carrierObjectB = 0;  // object ids, 0 when none
        uint64_t bodyA = 0, bodyB = 0;                    // body ids, 0 when none
        Vec3 point;
        Vec3 normal;  // from b toward a
        bool operator<(const Contact& o) const;
        bool SameKey(const Contact& o) const;
    };
    enum class Call : uint8_t { Enter, Stay, Exit };

    void EnsureFresh();
    void Refresh();
    /// For a live entry: false when `e`'s shape must be computed again; true (and nothing changed) otherwise.
    [[nodiscard]] static bool IsShapeCurrent(const Entry& e);
    static void RecordShapeInputs(Entry& e);
    /// `mayHaveSwitched`: liveness may have changed since the last refresh. `shapeCurrent`: the
    /// entry was live and IsShapeCurrent held for it before this refresh.
    void RefreshEntry(Entry& e, bool carriersChanged, bool mayHaveSwitched, bool shapeCurrent);
    void FileEntry(size_t index);
    void StepBodies(float dt);
    void StepBody(RigidBody& body, float dt, std::vector<int>& own);
    void FindTriggerContacts();
    /// Whether `e` can be one side of a trigger pair at all: live, with bounds free of NaN.
    [[nodiscard]] static bool CanPairTriggers(const Entry& e);
    [[nodiscard]] static bool MayTrigger(const Entry& p, const Entry& q);
    /// The exact test of entries `x` and `y`, a pair that passed MayTrigger; a touching pair
    /// joins the found ones.
    void TestTriggerPair(int x, int y);
    void SendTriggerCalls();
    void SendCollisionCalls();
    Contact MakeContact(const Entry& x, const Entry& y, Vec3 point, Vec3 normalFromYToX) const;
    [[nodiscard]] bool IsLive(uint64_t colliderId, uint32_t serial) const;
    void Deliver(const Contact& c, Call call);
    void DeliverCollision(const Contact& c, bool enter);

    std::vector<Entry> entries;
    std::vector<RigidBody*> bodies;
    struct Carrier {
        const SceneObject* object = nullptr;
        Behaviour* carrier = nullptr;
        RigidBody* body = nullptr;
        uint32_t rank = 0;  // the order of listing, which breaks ties between carriers of one object
    };
    [[nodiscard]] const Carrier* FindCarrier(const SceneObject* object) const;
    std::vector<Carrier> listedCarriers, lastListedCarriers;  // in the order of listing
    std::vector<Carrier> carriers;  // sorted by object address, for lookups only
    std::vector<Carrier> lastCarriers;
    Grid grid;
    bool areRegistrationsChanged = true;  // a collider or body came or went since the last refresh
    int64_t refreshedFrame = -1;
    uint64_t refreshedHierarchy = 0;  // the world's hierarchy version at the last refresh
    uint32_t nextSerial = 1;

    std::vector<Contact> triggerContacts, solidContacts;  // sorted
    std::vector<Contact> foundTriggers, foundSolids, previous;
    std::vector<RigidBody*> bodyOrder;
    std::vector<std::pair<uint64_t, int>> bodyColliders;  // (body id, entry index), sorted
    std::vector<int> scratchEntries, ownEntries;
    struct SweepItem {
        float minX = 0.0f;
        int entry = 0;
    };
    std::vector<SweepItem> sweep;
    std::vector<int> carriedEntries;  // live carried entries at the last refresh
    std::vector<int> carried;         // those that can pair, for the trigger pass
    std::vector<SolidNearby> nearby;
    StepStats stats;
};

namespace Physics {
/// Facades over the current world's physics system; see PhysicsSystem.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                     bool includeTriggers = true);
bool CheckSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers, bool includeTriggers = true);
std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  uint32_t layerMask = kAllLayers, bool includeTriggers = true);
/// Metres per second squared; the current world's setting.
Vec3 Gravity();
/// Sets the current world's gravity (metres per second squared) from the next step.
void SetGravity(Vec3 value);
}  // namespace Physics

}  // namespace engine
