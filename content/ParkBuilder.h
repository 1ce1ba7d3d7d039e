// Shared state of one park build: the shared assets (templates, event assets, materials, clips)
// and the objects one part of the build makes and another wires, plus the small helpers every
// part uses to place objects, zones, solids, labels and cameras. Only the park builder uses it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ParkLayout.h"
#include "engine/Audio.h"
#include "engine/Events.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/core/GameClasses.h"

namespace engine {
class CharacterMover;
class DestinationSetter;
class PathFollower;
class Seeker;
class BoxCollider;
}

namespace content::park {

using engine::SceneObject;
using engine::Vec3;

/// Assets shared by many objects, made once at the start of the build.
struct Assets {
    SceneObject* bill = nullptr;           // flying bill template (MoveAndRotate)
    SceneObject* pileLayer = nullptr;      // money-pile layer template with 8 spots
    SceneObject* manager = nullptr;        // hired manager template
    SceneObject* partyPopper = nullptr;    // completion effect template
    SceneObject* arrivalEffect = nullptr;  // a visitor's end-of-path effect template
    std::vector<engine::Handle<engine::ParticleSystem>> emojis;  // rider emoji templates
    // One gate event per possible gate counter, by TicketCounterNo; visitors raise them.
    std::vector<std::shared_ptr<engine::EventAsset>> gateEvents;
    std::shared_ptr<engine::Material> bridgeLocked;
    std::shared_ptr<engine::Material> bridgeUnlocked;
    std::vector<std::shared_ptr<engine::Material>> candyMaterials;
    std::shared_ptr<engine::AudioMixer> mixer;
};

/// What the parts of the build hand to each other.
struct Built {
    std::vector<TicketCounter*> counters;  // by index into layout::kCounters
    std::vector<SceneObject*> counterRoots;
    std::vector<UnlockManager*> managerSpots;  // by counter
    std::vector<UnlockQueue*> queues;          // by index into layout::kQueues
    std::vector<SceneObject*> queueRoots;
    std::vector<RideManager*> rides;           // by segment number; null for bridges and lands
    std::vector<UnlockLand*> surfaces;         // by segment number
    MoneyStockPile* mainPile = nullptr;
    SceneObject* investorPointer = nullptr;
    std::vector<SceneObject*> powerUpZones;
    SceneObject* parkSign = nullptr;
};

struct Context {
    engine::World& world;
    ParkManager* park = nullptr;
    SceneObject* cameraRoot = nullptr;  // every virtual camera of the park
    Assets assets;
    Built built;
};

// Placing.
/// A new object named `name` under `parent` at world position `position`.
SceneObject* Place(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position);
/// Turns `object` so its +z points along `forward` (ground plane).
void Face(SceneObject* object, Vec3 forward);
/// Turns `object` toward `target` on the ground plane.
void FaceToward(SceneObject* object, Vec3 target);

// Colliders.
/// A solid box of `size` centred at `center` (local), kept in step with the path-finding grid.
engine::BoxCollider* AddSolid(SceneObject* object, Vec3 size, Vec3 center);
/// A solid box placed in world space as an object of its own.
SceneObject* PlaceSolid(Context& ctx, const std::string& name, SceneObject* parent, const layout::Box& box);
/// A trigger box standing on the ground (bottom at the object's origin), tagged `tag`.
engine::BoxCollider* AddZone(SceneObject* object, std::string_view tag, Vec3 size = layout::kZoneSize);

// World-space widgets on surfaces, counters and zones.
engine::Text* AddLabel(Context& ctx, SceneObject* parent, const std::string& name, Vec3 localPosition,
                       const std::string& text);
/// A fill image starting empty.
engine::Image* AddFillBar(Context& ctx, SceneObject* parent, const std::string& name, Vec3 localPosition);
/// A hidden marker over `position`: the onboarding's and the surfaces' pointers.
SceneObject* PlacePointer(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position);

// Cameras.
/// Priority of the player's follow camera; every pan camera outranks it while switched on.
constexpr int kPlayerCameraPriority = 10;
constexpr int kPanCameraPriority = 20;
/// A pan camera at `position` looking at `lookAt`, switched off until the game pans to it.
SceneObject* PlacePanCamera(Context& ctx, const std::string& name, Vec3 position, SceneObject* lookAt);

// Money.
/// A money pile at `position` saving its bills under `saveKey`; its zone joins AllMoneyHubs.
MoneyStockPile* PlacePile(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position,
                          std::string_view saveKey);

// Walkers.
/// The moving parts of a visitor-like walker, added to `object` in this order: animator ("State"
/// and the holding layer), animation driver, grid path follower at `speed` m/s, destination
/// setter, seeker, capsule mover. WireWalker hands them to its NpcController.
struct WalkerParts {
    NpcAnimationController* animation = nullptr;
    engine::PathFollower* follower = nullptr;
    engine::DestinationSetter* setter = nullptr;
    engine::Seeker* seeker = nullptr;
    engine::CharacterMover* mover = nullptr;
};
WalkerParts AddWalkerParts(SceneObject* object, float speed);
void WireWalker(Context& ctx, NpcController* npc, const WalkerParts& parts);

// The parts of the build, in the order BuildParkScene runs them.
void BuildCentralManagers(Context& ctx);
void BuildSharedAssets(Context& ctx);
void BuildEnvironment(Context& ctx);
void BuildEntryGate(Context& ctx);
void BuildSegments(Context& ctx);
void BuildZones(Context& ctx);
void BuildJuggler(Context& ctx);
void BuildVisitors(Context& ctx);
void BuildPlayer(Context& ctx);
void BuildOnboarding(Context& ctx);
void BuildMainCamera(Context& ctx);

// Built the same way for the gate and the rides.
/// A ticket counter with its booth, line, zone, marker, bar, pile and manager spot.
TicketCounter* BuildCounter(Context& ctx, int counterIndex, SceneObject* parent, RideManager* ride);
/// A queue surface that adds counter kQueues[queueIndex].counter.
UnlockQueue* BuildQueue(Context& ctx, int queueIndex, SceneObject* parent);

}  // namespace content::park
