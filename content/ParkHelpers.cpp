// The park build's placing helpers, the shared assets made before any object that uses them, and
// the environment: ground, walls, rivers, light and the path-finding grid over the ground.
#include <cmath>
#include <string>

#include "content/ParkBuilder.h"
#include "content/ParkNavObstacle.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "park/money/MoneyStockPile.h"
#include "park/money/MoveAndRotate.h"
#include "park/counters/ManagerAnimationController.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "park/core/ParkManager.h"
#include "park/money/StockPileLayer.h"
#include "park/interface/WaterMotion.h"
#include "park/core/SceneNames.h"

namespace content::park {

namespace L = content::layout;

SceneObject* Place(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position) {
    SceneObject* o = ctx.world.CreateObject(name, parent);
    // World space, set after parenting, so the parent's own position is not added on top. AddLabel
    // and AddFillBar set localPosition instead.
    o->transform().SetPosition(position);
    return o;
}

void Face(SceneObject* object, Vec3 forward) {
    forward.y = 0.0f;
    // A direction straight up or down has nothing left once its height is dropped. Below 0.1 mm
    // (0.0001 squared is 1e-8) there is no heading to normalize, so the object keeps its rotation.
    if (forward.LengthSquared() < 1e-8f) return;
    object->transform().SetRotation(engine::Quat::LookRotation(forward.Normalized()));
}

// Only the heading counts: from (0, 12, -10) toward the origin the difference (0, -12, 10) becomes
// (0, 0, 10), so the object faces north and does not tilt down.
void FaceToward(SceneObject* object, Vec3 target) { Face(object, target - object->transform().Position()); }

engine::BoxCollider* AddSolid(SceneObject* object, Vec3 size, Vec3 center) {
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->center = center;
    object->AddComponent<NavObstacle>();
    return box;
}

SceneObject* PlaceSolid(Context& ctx, const std::string& name, SceneObject* parent, const L::Box& box) {
    SceneObject* o = Place(ctx, name, parent, box.center);
    // The object already stands at the box's centre, so the collider's local centre is zero;
    // passing box.center again would shift it twice.
    AddSolid(o, box.size, {});
    return o;
}

engine::BoxCollider* AddZone(SceneObject* object, std::string_view tag, Vec3 size) {
    object->tag = tag;
    auto* zone = object->AddComponent<engine::BoxCollider>();
    zone->isTrigger = true;
    zone->size = size;
    zone->center = {0.0f, size.y * 0.5f, 0.0f};
    return zone;
}

engine::Text* AddLabel(Context& ctx, SceneObject* parent, const std::string& name, Vec3 localPosition,
                       const std::string& text) {
    SceneObject* o = ctx.world.CreateObject(name, parent);
    o->transform().localPosition = localPosition;
    auto* label = o->AddComponent<engine::Text>();
    label->text = text;
    label->color = engine::Color::White();
    label->fontSize = 36;
    return label;
}

engine::Image* AddFillBar(Context& ctx, SceneObject* parent, const std::string& name, Vec3 localPosition) {
    SceneObject* o = ctx.world.CreateObject(name, parent);
    o->transform().localPosition = localPosition;
    auto* bar = o->AddComponent<engine::Image>();
    bar->sprite = {"FillBar"};
    bar->raycastTarget = false;
    bar->SetFillAmount(0.0f);
    return bar;
}

// Pass the spot being pointed at, not the marker's height: the 4 m are added here, so a target at
// y 0 gets its marker at y 4.
SceneObject* PlacePointer(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position) {
    // Floats above what it points at, high enough to be seen over a ride's roof.
    SceneObject* o = Place(ctx, name, parent, position + Vec3{0.0f, 4.0f, 0.0f});
    o->AddComponent<engine::MeshRenderer>();
    o->SetActive(false);
    return o;
}

SceneObject* PlacePanCamera(Context& ctx, const std::string& name, Vec3 position, SceneObject* lookAt) {
    SceneObject* o = Place(ctx, name, ctx.cameraRoot, position);
    auto* cam = o->AddComponent<engine::VirtualCamera>();
    cam->priority = kPanCameraPriority;
    cam->lookAt = lookAt;
    cam->fieldOfView = 50.0f;
    // FaceToward sets the heading only, so any tilt down to the target has to come from the
    // camera's own lookAt. Without a target the camera keeps its default rotation.
    if (lookAt != nullptr) FaceToward(o, lookAt->transform().Position());
    // Must start off: at priority 20 against the player camera's 10, an active pan camera would
    // take the view at once.
    o->SetActive(false);
    return o;
}

// Copies its templates and player controller from ctx, so the park manager and BuildSharedAssets
// must come first; a template made later would not reach a pile already placed.
MoneyStockPile* PlacePile(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position,
                          std::string_view saveKey) {
    SceneObject* o = Place(ctx, name, parent, position);
    engine::BoxCollider* zone = AddZone(o, "Untagged");
    auto* pile = o->AddComponent<MoneyStockPile>();
    pile->StockPileLayerTemplate = ctx.assets.pileLayer;
    pile->Dollar = ctx.assets.bill;
    // Has to be unique to this pile, since two piles with one key would overwrite each other's
    // saved bills.
    pile->saveKeyMoney = saveKey;
    pile->TPSPlayerController = ctx.park->PlayerController;
    // Earned bills appear over the pile and jump down onto it.
    SceneObject* drop = ctx.world.CreateObject("BillDrop", o);
    drop->transform().localPosition = {0.0f, 2.5f, 0.0f};
    pile->MoneyInstanterPos = drop;
    ctx.park->AllMoneyHubs.emplace_back(zone);
    return pile;
}

// Runs after the park manager exists, because the party popper is stored on it as well as in the
// assets.
void BuildSharedAssets(Context& ctx) {
    Assets& a = ctx.assets;

    a.bill = ctx.world.CreateTemplate("Bill");
    // The hover adds its offset every frame, so the bob is the sum of those offsets: at most
    // hoverHeight / sin(hoverSpeed * frame time / 2), about 0.32 m at 120 fps, 0.16 m at 60 and
    // 0.08 m at 30, with one bob a second.
    auto* flight = a.bill->AddComponent<MoveAndRotate>();
    flight->hoverHeight = 0.008f;
    // Speed also sets the height: doubling it to 12 would halve the bob at 60 fps, as 0.008 /
    // sin(0.1) is about 0.08 m.
    flight->hoverSpeed = 6.0f;
    a.bill->AddComponent<engine::MeshRenderer>()->materials.push_back(
        std::make_shared<engine::Material>(engine::Material{"Bill", {0.3f, 0.75f, 0.35f, 1.0f}, {}}));

    // Eight spots in two rows of four: one layer of a money pile, 0.16 m thick.
    a.pileLayer = ctx.world.CreateTemplate("StockPileLayer");
    auto* layer = a.pileLayer->AddComponent<StockPileLayer>();
    for (int i = 0; i < 8; ++i) {
        SceneObject* spot = ctx.world.CreateObject("Spot" + std::to_string(i), a.pileLayer);
        // Index 5 gives column 1 and the second row, so x is -0.75 + 0.5 = -0.25 and z is 0.3. The
        // y of 0.08 is the middle of the 0.16 m layer.
        spot->transform().localPosition = {-0.75f + 0.5f * static_cast<float>(i % 4), 0.08f,
                                           i < 4 ? -0.3f : 0.3f};
        layer->DollarSpots.emplace_back(spot);
    }

    a.manager = ctx.world.CreateTemplate("Manager");
    auto* managerAnimator = a.manager->AddComponent<engine::Animator>();
    managerAnimator->DeclareInteger(AnimatorParams::AnimState, 0);
    auto* managerAnimation = a.manager->AddComponent<ManagerAnimationController>();
    managerAnimation->AnimatorComponent = managerAnimator;
    ctx.world.CreateObject("ManagerModel", a.manager)->AddComponent<engine::MeshRenderer>();

    a.partyPopper = ctx.world.CreateTemplate("PartyPopper");
    a.partyPopper->AddComponent<engine::ParticleSystem>();
    ctx.park->partyPopper = a.partyPopper;

    a.arrivalEffect = ctx.world.CreateTemplate("ArrivalPuff");
    a.arrivalEffect->AddComponent<engine::ParticleSystem>()->lifetime = 1.0f;  // chosen: a short puff

    for (const char* name : {"EmojiHeart", "EmojiLaugh", "EmojiWow"}) {
        SceneObject* emoji = ctx.world.CreateTemplate(name);
        a.emojis.emplace_back(emoji->AddComponent<engine::ParticleSystem>());
    }

    // One event for each of the four gate counters in kCounters, with suffix 0 to 3; a fifth gate
    // counter would need this bound raised.
    for (int i = 0; i < 4; ++i)
        a.gateEvents.push_back(std::make_shared<engine::EventAsset>("FindAvailableTicketPosition" + std::to_string(i)));

    a.bridgeLocked = std::make_shared<engine::Material>(engine::Material{"BridgeLocked", {1, 1, 1, 0.35f}, {}});
    a.bridgeUnlocked = std::make_shared<engine::Material>(engine::Material{"BridgeWood", {0.6f, 0.42f, 0.25f, 1}, {}});
    a.candyMaterials = {
        std::make_shared<engine::Material>(engine::Material{"CandyPink", {1.0f, 0.6f, 0.8f, 1}, {}}),
        std::make_shared<engine::Material>(engine::Material{"CandyBlue", {0.55f, 0.8f, 1.0f, 1}, {}}),
        std::make_shared<engine::Material>(engine::Material{"CandyYellow", {1.0f, 0.95f, 0.55f, 1}, {}}),
    };
}

void BuildEnvironment(Context& ctx) {
    SceneObject* environment = ctx.world.CreateObject("Environment");

    SceneObject* ground = Place(ctx, "Ground", environment, L::kGround.center);
    ground->layer = L::kGroundLayer;
    // A plain collider and not AddSolid: the ground spans the whole grid, and as an obstacle it
    // could block the very cells walkers use.
    auto* groundBox = ground->AddComponent<engine::BoxCollider>();
    groundBox->size = L::kGround.size;

    SceneObject* walls = ctx.world.CreateObject("Walls", environment);
    int n = 0;
    for (const L::Box& wall : L::kWalls) PlaceSolid(ctx, "Wall" + std::to_string(n++), walls, wall);

    SceneObject* rivers = ctx.world.CreateObject("Rivers", environment);
    // One material shared by the four river boxes and WaterMotion, so moving its texture once
    // makes all the water drift together.
    auto water = std::make_shared<engine::Material>(engine::Material{"River", {0.2f, 0.5f, 0.85f, 1}, {}});
    auto* flow = rivers->AddComponent<WaterMotion>();
    flow->river = water;
    flow->offset = {0.05f, 0.02f};  // chosen: a slow drift, texture units per second
    n = 0;
    for (const L::Box& river : L::kRivers) {
        // The boxes leave the bridge gaps open: river A is solid for x -40 to 14 and 20 to 40, and
        // the 6 m between belong to NorthBridge at x 17.
        SceneObject* r = PlaceSolid(ctx, "Water" + std::to_string(n++), rivers, river);
        r->AddComponent<engine::MeshRenderer>()->materials.push_back(water);
    }

    SceneObject* sun = ctx.world.CreateObject("Directional Light");
    sun->transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.1f;
    light->color = {1.0f, 0.96f, 0.88f, 1.0f};
    ctx.park->directionallight = light;

    // The grid covers the whole ground; the scan runs before the first path query, after the
    // park manager has restored the bought segments, so it sees the park as it starts.
    const L::Box& g = L::kGround;
    // Minimum and maximum corners: x -42 to 42 and z -65 to 43. The height runs from the ground's
    // top at 0 up to 2 m, so the ground box itself lies below the area.
    engine::Bounds area{{g.center.x - g.size.x * 0.5f, 0.0f, g.center.z - g.size.z * 0.5f},
                        {g.center.x + g.size.x * 0.5f, 2.0f, g.center.z + g.size.z * 0.5f}};
    engine::NavGridOptions grid = engine::NavGridOptions::Covering(area, L::kNavCellSize);
    // A little more than the walkers' 0.35 m capsule, so a path along a wall leaves them about 5
    // cm to spare.
    grid.agentRadius = L::kNavAgentRadius;
    engine::NavSystem::Current().Configure(grid);
}

// The only link made here is from the animation driver to its animator; the other parts stay
// unconnected until WireWalker passes them to the NpcController, which the caller supplies.
WalkerParts AddWalkerParts(SceneObject* object, float speed) {
    WalkerParts parts;
    auto* animator = object->AddComponent<engine::Animator>();
    animator->DeclareInteger(AnimatorParams::State, 0);
    animator->layers.push_back({"Holding", 0.0f, {}});
    parts.animation = object->AddComponent<NpcAnimationController>();
    parts.animation->AnimatorComponent = animator;
    parts.follower = object->AddComponent<engine::PathFollower>();
    parts.follower->maxSpeed = speed;
    parts.setter = object->AddComponent<engine::DestinationSetter>();
    parts.seeker = object->AddComponent<engine::Seeker>();
    parts.mover = object->AddComponent<engine::CharacterMover>();
    parts.mover->radius = 0.35f;
    parts.mover->height = 1.8f;
    parts.mover->center = {0.0f, 0.9f, 0.0f};
    return parts;
}

// Pass the parts made on the npc's own object; parts from another would make it steer that walker
// instead. BuildSharedAssets must have run, or the arrival effect is null.
void WireWalker(Context& ctx, NpcController* npc, const WalkerParts& parts) {
    npc->mAiPath = parts.follower;
    npc->mNpcAnimationController = parts.animation;
    npc->mNpcDestinationSetter = parts.setter;
    npc->mPathRequester = parts.seeker;
    npc->mCapsuleMover = parts.mover;
    npc->endOfPathEffect = ctx.assets.arrivalEffect;
}

}  // namespace content::park
