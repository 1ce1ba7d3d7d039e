// The park's serving points and its segments: the entry gate with its counters and queue
// surfaces, and every segment in purchase order (rides with their counters, seats and unlock
// surfaces; bridges; lands). Everything a segment shows once bought starts hidden; the park
// manager's first frame shows the bought ones and puts the next one on sale.
#include <cmath>
#include <string>

#include "content/ParkBuilder.h"
#include "park/core/SceneNames.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "park/unlocks/Bridge.h"
#include "park/unlocks/Land.h"
#include "park/money/MoneyStockPile.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/unlocks/UnlockLand.h"
#include "park/unlocks/UnlockManager.h"
#include "park/unlocks/UnlockQueue.h"

namespace content::park {

namespace L = content::layout;

namespace {
// Looks for a queue plan that names this counter. BuildCounter uses the answer to start the
// counter hidden, while BuildEntryGate and BuildRide use it to keep the counter out of the lists
// of counters available from the start.
bool IsAddedByQueue(int counterIndex) {
    for (const L::QueuePlan& q : L::kQueues)
        if (q.counter == counterIndex) return true;
    return false;
}

// A gate counter's number is its place among the entry counters; a ride counter's, its place
// in its ride's counter list. The layout lists counters in exactly those orders.
int CounterNumber(int counterIndex) {
    // Counts the earlier counters that share this one's ride value. With ride values -1, -1, -1,
    // 0, 0 the numbers are 0, 1, 2, 0, 1. Gate counters must therefore all carry the same negative
    // value, or their numbering would restart.
    int number = 0;
    for (int i = 0; i < counterIndex; ++i)
        if (L::kCounters[i].ride == L::kCounters[counterIndex].ride) ++number;
    return number;
}

// Builds two levels: an outer spot, and under it a Zone that holds the trigger and the
// UnlockManager. The manager is what gets returned and recorded, so callers that show or hide the
// whole spot must climb to the zone's parent.
UnlockManager* BuildManagerSpot(Context& ctx, int counterIndex, SceneObject* parent, TicketCounter* counter,
                                SceneObject* managerPos) {
    const L::CounterPlan& plan = L::kCounters[counterIndex];
    SceneObject* spot = Place(ctx, std::string(plan.name) + "ManagerSpot", parent, plan.managerSpot);
    SceneObject* zone = ctx.world.CreateObject("Zone", spot);
    AddZone(zone, Tags::ManagerSpot);
    auto* manager = zone->AddComponent<UnlockManager>();
    manager->Manager = ctx.assets.manager;
    manager->ManagerPos = managerPos;
    manager->ticketCounter = counter;
    // The counter's plan name doubles as the save key, so two counters must not share a name, and
    // renaming one changes the key its manager is saved under.
    manager->saveKeyString = plan.name;
    manager->UnlockFree = plan.isManagerFree;
    manager->ManagerForActivity = counterIndex == L::kActivityCounter;
    // The timed activity manager's spot comes back when its countdown ends.
    if (manager->ManagerForActivity) {
        manager->NextUnlockedSurface = spot;
        ctx.park->ActivityManager = manager;
    }
    AddLabel(ctx, zone, "HireLabel", {0.0f, 0.05f, 0.0f}, "HIRE");
    ctx.built.managerSpots[static_cast<size_t>(counterIndex)] = manager;
    return manager;
}
}  // namespace

// Builds one counter with its booth, line, money pile and manager spot, for the gate (ride is
// null) or for a ride. Place is given layout coordinates even for children, not offsets from the
// parent: the root and its ServePoint both get plan.servePoint. BuildEntryGate must have sized the
// ctx.built lists first, because the results are stored by index.
TicketCounter* BuildCounter(Context& ctx, int counterIndex, SceneObject* parent, RideManager* ride) {
    const L::CounterPlan& plan = L::kCounters[counterIndex];
    // A negative ride index marks a gate counter. It has no entry in kRides, so code that reads
    // the ride's plan has to test this first.
    const bool isGate = plan.ride < 0;
    const Vec3 booth = plan.servePoint + plan.towardLine * L::kBoothOffset;
    const Vec3 head = plan.servePoint + plan.towardLine * L::kHeadOffset;

    SceneObject* root = Place(ctx, plan.name, parent, plan.servePoint);
    Face(root, plan.towardLine);  // the seller faces the booth
    AddZone(root, "Untagged", {1.6f, 2.0f, 1.6f});  // tight, so a character passing by is not pulled in
    auto* counter = root->AddComponent<TicketCounter>();
    counter->isRide = !isGate;
    counter->rideManager = ride;
    // Gate counters carry their own selling time; a ride's counters all take the ride's, so
    // changing the counter plan's value has no effect there.
    counter->sellingTime = isGate ? plan.sellingTime : L::kRides[plan.ride].sellingTime;
    // For a gate counter this number also picks its event from gateEvents below, so it has to be
    // set before that lookup.
    counter->TicketCounterNo = CounterNumber(counterIndex);
    counter->Dollar = ctx.assets.bill;

    SceneObject* serve = Place(ctx, "ServePoint", root, plan.servePoint);
    Face(serve, plan.towardLine);
    counter->centeroftrigger = serve;
    SceneObject* managerPos = Place(ctx, "ManagerPos", root, plan.servePoint);
    Face(managerPos, plan.towardLine);

    SceneObject* marker = ctx.world.CreateObject("ZoneMarker", root);
    auto* particles = marker->AddComponent<engine::ParticleSystem>();
    particles->startColor = engine::Color::Red();  // nobody serves until the character steps in
    counter->TicketCounterParticleSystem = particles;
    counter->progressBar = AddFillBar(ctx, root, "SellBar", {0.0f, 2.6f, 0.0f});

    SceneObject* boothObject = Place(ctx, "Booth", root, booth);
    AddSolid(boothObject, {1.2f, 2.2f, 1.2f}, {0.0f, 1.1f, 0.0f});
    SceneObject* till = Place(ctx, "Till", boothObject, booth + Vec3{0.0f, 1.4f, 0.0f});
    counter->MoneyInstanterPos = till;

    // Line spots face the booth's side of the line; the visitor at the head faces the booth.
    for (int i = 0; i < L::kLineSpots; ++i) {
        // Spot 0 is the head of the line and the rest trail away along lineDirection. If the
        // spacing were 1.5, spots 0, 1 and 2 would stand 0, 1.5 and 3 from the head.
        SceneObject* spot = Place(ctx, "LineSpot" + std::to_string(i), root,
                                  head + plan.lineDirection * (L::kLineSpacing * static_cast<float>(i)));
        Face(spot, i == 0 ? -plan.towardLine : -plan.lineDirection);
        counter->BuyerLinePos.emplace_back(spot);
    }
    // The entry lies kEntryGap behind the last spot. There is one interval fewer than there are
    // spots: five spots at a spacing of 1.5 would put the last at 6, and the entry at 6 plus the
    // gap.
    const float entryDistance = L::kLineSpacing * static_cast<float>(L::kLineSpots - 1) + L::kEntryGap;
    SceneObject* entry = Place(ctx, "LineEntry", root, head + plan.lineDirection * entryDistance);
    Face(entry, -plan.lineDirection);
    counter->TicketLinePos = entry;

    if (isGate) {
        // The turnstile at the head of the line opens for each visitor let in.
        SceneObject* turnstile = Place(ctx, "Turnstile", root, head - plan.lineDirection * 1.2f);
        auto* door = turnstile->AddComponent<engine::Animator>();
        door->layers.front().defaultState = "Closed";
        counter->CounterDoor = door;

        // Visitor templates receive this same gateEvents list, so the counter's number is what
        // ties a raised event to this counter. The list needs at least as many entries as there
        // are gate counters.
        const auto& event = ctx.assets.gateEvents[static_cast<size_t>(counter->TicketCounterNo)];
        counter->FindAvailableTicketPosition = event;
        // The listener holds a handle instead of the raw pointer, so a call that arrives after the
        // counter is gone finds null and does nothing.
        event->AddListener([h = engine::Handle<TicketCounter>(counter)](SceneObject* buyer) {
            if (TicketCounter* c = h.Get()) c->AvailablitingCheck(buyer);
        });
    }

    MoneyStockPile* pile = PlacePile(ctx, std::string(plan.name) + "Pile", root, plan.pile,
                                     std::string(plan.name) + "Money");
    counter->MoneyStackPos = pile->gameObject();

    UnlockManager* spot = BuildManagerSpot(ctx, counterIndex, root, counter, managerPos);
    // The spot is a child of the root, so it needs its own switch: if just the root were hidden,
    // showing the counter would bring the manager spot back in the same moment.
    if (IsAddedByQueue(counterIndex)) {
        // The queue that adds this counter shows the counter first, then its manager spot.
        spot->gameObject()->transform().Parent()->gameObject()->SetActive(false);
        root->SetActive(false);
    }

    ctx.built.counters[static_cast<size_t>(counterIndex)] = counter;
    ctx.built.counterRoots[static_cast<size_t>(counterIndex)] = root;
    return counter;
}

// Builds the surface that sells an extra counter. The counter must already exist, because its
// root, manager spot, event and ride are read here from ctx.built; that is why callers build all
// counters of a gate or ride before its queues.
UnlockQueue* BuildQueue(Context& ctx, int queueIndex, SceneObject* parent) {
    const L::QueuePlan& plan = L::kQueues[queueIndex];
    const size_t counterIndex = static_cast<size_t>(plan.counter);
    TicketCounter* counter = ctx.built.counters[counterIndex];

    SceneObject* root = Place(ctx, plan.name, parent, plan.surface);
    SceneObject* zone = ctx.world.CreateObject("Zone", root);
    AddZone(zone, Tags::Queue);
    auto* queue = zone->AddComponent<UnlockQueue>();
    queue->QueuePrice = plan.price;
    queue->isGate = L::kCounters[counterIndex].ride < 0;
    queue->UnlockQueueObject = ctx.built.counterRoots[counterIndex];
    queue->QueueNo = plan.queueNo;
    queue->CurrentTicketCounter = counter;
    queue->CurrentTicketCounterEvent = counter->FindAvailableTicketPosition;
    // The recorded manager sits on the inner Zone; its parent is the spot that BuildCounter
    // switched off, and so the object that has to be shown again.
    queue->UnlockManagerSpot = ctx.built.managerSpots[counterIndex]->gameObject()->transform().Parent()->gameObject();
    // Null for a gate counter, which was built without a ride.
    queue->m_ridemanager = counter->rideManager;
    queue->saveKeyString = plan.saveKeyString;
    queue->saveKeyQueueName = plan.saveKeyQueueName;
    queue->progressBar = AddFillBar(ctx, zone, "ProgressBar", {0.0f, 0.05f, -1.0f});
    queue->dollarAmount = AddLabel(ctx, zone, "PriceLabel", {0.0f, 0.05f, 0.0f}, std::to_string(plan.price));

    ctx.built.queues[static_cast<size_t>(queueIndex)] = queue;
    ctx.built.queueRoots[static_cast<size_t>(queueIndex)] = root;
    return queue;
}

namespace {
// Each next queue surface is hidden until the one before it is bought.
void LinkQueues(Context& ctx) {
    // Runs once all queues exist, since it looks up both ends of a link by index. If queue 0 names
    // 1 and queue 1 names none (a negative value), 1 is hidden and 0 is left as it was built.
    for (int q = 0; q < L::kQueueCount; ++q) {
        const int next = L::kQueues[q].nextQueue;
        if (next < 0) continue;
        SceneObject* nextRoot = ctx.built.queueRoots[static_cast<size_t>(next)];
        ctx.built.queues[static_cast<size_t>(q)]->NextQueueUnlockingSurface = nextRoot;
        nextRoot->SetActive(false);
    }
}
}  // namespace

// Must run before BuildSegments: it sizes the counter and queue lists for the whole park,
// including the ride entries that BuildRide fills later. Running it afterwards would reset those
// entries to null.
void BuildEntryGate(Context& ctx) {
    ParkManager* pm = ctx.park;
    ctx.built.counters.assign(L::kCounterCount, nullptr);
    ctx.built.counterRoots.assign(L::kCounterCount, nullptr);
    ctx.built.managerSpots.assign(L::kCounterCount, nullptr);
    ctx.built.queues.assign(L::kQueueCount, nullptr);
    ctx.built.queueRoots.assign(L::kQueueCount, nullptr);

    SceneObject* gate = ctx.world.CreateObject("EntryGate");
    for (int i = 0; i < L::kCounterCount; ++i) {
        if (L::kCounters[i].ride >= 0) continue;
        TicketCounter* counter = BuildCounter(ctx, i, gate, nullptr);
        if (!IsAddedByQueue(i)) pm->EntryTicketCounters.emplace_back(counter);
    }
    // A second pass, because BuildQueue reads the finished counter. Ride queues wait for
    // BuildRide, where their counters are made.
    for (int q = 0; q < L::kQueueCount; ++q)
        if (L::kCounters[L::kQueues[q].counter].ride < 0) BuildQueue(ctx, q, gate);

    // Layout entry 0 has to be a gate counter. The two child names looked up below must match
    // those given in BuildCounter.
    SceneObject* mainCounter = ctx.built.counterRoots[0];
    pm->Gate1 = mainCounter->GetComponent<engine::BoxCollider>();
    pm->Gate1particles = mainCounter->transform().Find("ZoneMarker")->gameObject();
    pm->Gate2 = mainCounter->transform().Find("Booth")->gameObject();
    // Queue 0 and counter 2 must both belong to the gate: at this point the ride entries in these
    // lists are still null.
    pm->MainGateMainCounter2Queue = ctx.built.queues[0];
    pm->MainGateMainCounter2Camera = PlacePanCamera(ctx, "MainCounter3Camera", {-16, 8, -30},
                                                    ctx.built.counterRoots[2]);
}

namespace {
// The surface has its own pan camera, apart from the segment's showcase camera: the pan toward an
// affordable surface runs beside the showcase of the same segment, and each switches its camera
// on and off on its own timeline.
UnlockLand* BuildSurface(Context& ctx, int segment, SceneObject* parent) {
    // Serves rides, bridges and lands alike. The caller parents the surface to the segment's root,
    // and it starts hidden until the segment goes on sale.
    const L::SegmentPlan& plan = L::kSegments[segment];
    SceneObject* surface = Place(ctx, std::string(plan.rideName) + "_UnlockSurface", parent, plan.surface);
    AddZone(surface, Tags::Shop);
    auto* land = surface->AddComponent<UnlockLand>();
    land->LandPrice = plan.price;
    land->saveKeyLand = plan.saveKeyLand;
    land->rideName = plan.rideName;
    land->isRide = plan.kind == L::SegmentKind::Ride;
    // This is the position among all segments, not the index into kRides: a ride that comes after
    // one ride and one bridge gets 2, though its ride index is 1.
    land->RideNo = segment;
    land->camera = PlacePanCamera(ctx, std::string(plan.rideName) + "_SurfaceCamera", plan.camera, surface);
    land->pointingArrow = PlacePointer(ctx, "PointingArrow", surface, plan.surface);
    land->progressBar = AddFillBar(ctx, surface, "ProgressBar", {0.0f, 0.05f, -1.0f});
    land->BorderBar = AddFillBar(ctx, surface, "BorderRing", {0.0f, 0.05f, 0.0f});
    land->dollarAmount = AddLabel(ctx, surface, "PriceLabel", {0.0f, 0.06f, 0.0f}, std::to_string(plan.price));
    surface->SetActive(false);
    // BuildSegments reads this entry back to fill the list of purchasable segments.
    ctx.built.surfaces[static_cast<size_t>(segment)] = land;
    return land;
}

// Splits the ride in two. The root stays active with the RideManager, the enter and exit points
// and the unlock surface; the model holds the seats, counters and queues, and is hidden until the
// ride is bought.
SceneObject* BuildRide(Context& ctx, int segment, SceneObject* parent, SceneObject* camera) {
    const L::SegmentPlan& segmentPlan = L::kSegments[segment];
    const L::RidePlan& plan = L::kRides[segmentPlan.index];
    SceneObject* root = Place(ctx, plan.name, parent, plan.center);
    auto* ride = root->AddComponent<RideManager>();
    // Indexed by segment, so the entries of bridges and lands stay null.
    ctx.built.rides[static_cast<size_t>(segment)] = ride;
    ride->Priority = plan.priority;
    ride->RideTime = plan.rideTime;
    ride->RideTicketCounterDelay = plan.sellingTime;
    ride->RideMoney = plan.rideMoney;
    // A plan without seats is an activity, such as the candy stand: the seat loop below then adds
    // nothing and the machine is built instead.
    ride->isActivity = plan.seats == 0;
    ride->isFirstRide = segment == 0;
    ride->Camera = camera;
    ride->EnterPoint = Place(ctx, "EnterPoint", root, plan.enterPoint);
    ride->ExitPoint = Place(ctx, "ExitPoint", root, plan.exitPoint);
    FaceToward(ride->EnterPoint.Get(), plan.center);
    FaceToward(ride->ExitPoint.Get(), L::kInsideBufferCenter);

    // The model, bought or not: solid for the visitors' paths and the character.
    SceneObject* model = Place(ctx, std::string(plan.name) + "Model", root, plan.center);
    // The box is centred at half its height so that it stands on the ground: a footprint 6 high
    // gets its centre at 3.
    AddSolid(model, plan.footprint, {0.0f, plan.footprint.y * 0.5f, 0.0f});
    model->AddComponent<engine::MeshRenderer>();
    ride->Ride = model;

    for (int s = 0; s < plan.seats; ++s) {
        // Spreads the seats evenly over a full turn in radians, starting at +z. With four seats,
        // seat 0 lies at +z, seat 1 at +x, seat 2 at -z and seat 3 at -x. The division is not
        // reached when there are no seats.
        const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(plan.seats);
        Vec3 offset{std::sin(a) * plan.seatRadius, plan.seatHeight, std::cos(a) * plan.seatRadius};
        SceneObject* seat = Place(ctx, "Seat" + std::to_string(s), model, plan.center + offset);
        Face(seat, offset);  // riders look outward
        ride->RideSeats.emplace_back(seat);
    }
    for (int e = 0; e < 2; ++e) {
        SceneObject* anchor = Place(ctx, "EmojiAnchor" + std::to_string(e), model,
                                    plan.center + Vec3{e == 0 ? -2.0f : 2.0f, plan.footprint.y + 1.5f, 0.0f});
        ride->EmojisPos.emplace_back(anchor);
    }
    ride->Emojis = ctx.assets.emojis;
    ride->NpcRidingClips = {{"RiderScream", 1.2f}, {"RiderLaugh", 1.0f}, {"RiderWhoo", 0.9f}};
    auto* sound = ctx.world.CreateObject("RiderSounds", root)->AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    ride->NpcRidingAudioSource = sound;

    if (ride->isActivity) {
        SceneObject* machine = Place(ctx, "CandyMachine", model, plan.center + Vec3{0.0f, 1.0f, 0.0f});
        auto* machineAnimator = machine->AddComponent<engine::Animator>();
        machineAnimator->SetEnabled(false);  // runs only while candy is made by hand
        machine->SetActive(false);
        ride->ActivityObject = machine;
        ride->cam = PlacePanCamera(ctx, "CandyMakingCamera", plan.center + Vec3{3.0f, 3.0f, -3.0f}, machine);
        ride->MaxItemsForActivity = 20;  // chosen: a stand's shelf
    }

    // Counters refer to their ride by its index in kRides, so the comparison uses
    // segmentPlan.index and not the segment number. Being parented to the model, they appear
    // together with it.
    for (int i = 0; i < L::kCounterCount; ++i) {
        if (L::kCounters[i].ride != segmentPlan.index) continue;
        TicketCounter* counter = BuildCounter(ctx, i, model, ride);
        if (!IsAddedByQueue(i)) ride->AvailableRidesTicketCounter.emplace_back(counter);
    }
    for (int q = 0; q < L::kQueueCount; ++q)
        if (L::kCounters[L::kQueues[q].counter].ride == segmentPlan.index) BuildQueue(ctx, q, model);
    // Needs at least one counter that no queue adds, since the list is empty otherwise. The first
    // such counter's pile becomes the ride's money hub.
    ride->MoneyHub = ride->AvailableRidesTicketCounter.front()->MoneyStackPos;

    // Parented to the root, not the model: the surface has to be visible while the model is still
    // hidden.
    UnlockLand* surface = BuildSurface(ctx, segment, root);
    ride->UnlockSurface = surface->gameObject();
    model->SetActive(false);
    ctx.park->Rides.emplace_back(root);
    return root;
}

// Unlike a ride or a land, a bridge hides nothing but its surface: the deck, barrier and door are
// in place from the start, and the Bridge component gets references to them along with both
// materials.
SceneObject* BuildBridge(Context& ctx, int segment, SceneObject* parent, SceneObject* camera) {
    const L::BridgePlan& plan = L::kBridges[L::kSegments[segment].index];
    SceneObject* root = Place(ctx, plan.name, parent, plan.deck);
    auto* bridge = root->AddComponent<Bridge>();
    // The deck stays in view in its locked look; the barrier and the door close the crossing.
    SceneObject* deck = Place(ctx, "Deck", root, plan.deck);
    auto* renderer = deck->AddComponent<engine::MeshRenderer>();
    renderer->materials.push_back(ctx.assets.bridgeLocked);
    bridge->BridgeTransform = deck;
    bridge->meshRenderer = renderer;
    bridge->lockedMaterial = ctx.assets.bridgeLocked;
    bridge->unlockedMaterial = ctx.assets.bridgeUnlocked;
    bridge->Collider = PlaceSolid(ctx, "Barrier", root, plan.barrier);
    bridge->Door = PlaceSolid(ctx, "Door", root, plan.door);
    bridge->Camera = camera;
    bridge->UnlockSurface = BuildSurface(ctx, segment, root)->gameObject();
    ctx.park->Bridges.emplace_back(root);
    return root;
}

// The ground and its trees start hidden while the fences, parented to the root, stand from the
// start. The park manager has no separate list of lands, so a land is reached through the general
// segment lists.
SceneObject* BuildLand(Context& ctx, int segment, SceneObject* parent, SceneObject* camera) {
    const L::LandPlan& plan = L::kLands[L::kSegments[segment].index];
    SceneObject* root = Place(ctx, plan.name, parent, plan.plot.center);
    auto* land = root->AddComponent<Land>();
    SceneObject* ground = Place(ctx, std::string(plan.name) + "Ground", root, plan.plot.center);
    ground->AddComponent<engine::MeshRenderer>();
    // Numbers the trees, and is reset below so that the fences count from 0 as well. A tree's box
    // is 3 high and raised by 1.5, which puts its base at the plotted point.
    int n = 0;
    for (Vec3 tree : plan.trees)
        PlaceSolid(ctx, "Tree" + std::to_string(n++), ground, {tree + Vec3{0, 1.5f, 0}, {1.0f, 3.0f, 1.0f}});
    ground->SetActive(false);
    land->LandTransform = ground;
    n = 0;
    for (const L::Box& fence : plan.fences)
        land->BlockingCollider.emplace_back(PlaceSolid(ctx, "Fence" + std::to_string(n++), root, fence));
    land->Camera = camera;
    land->UnlockSurface = BuildSurface(ctx, segment, root)->gameObject();
    return root;
}
}  // namespace

// Needs the lists sized by BuildEntryGate, since the rides add their counters and queues to them.
void BuildSegments(Context& ctx) {
    ParkManager* pm = ctx.park;
    ctx.built.rides.assign(L::kSegmentCount, nullptr);
    ctx.built.surfaces.assign(L::kSegmentCount, nullptr);

    SceneObject* segments = ctx.world.CreateObject("Segments");
    // Layout order is purchase order. The three lists filled at the end of each pass grow
    // together, so index s means the same segment in all of them and in ctx.built.surfaces.
    for (int s = 0; s < L::kSegmentCount; ++s) {
        const L::SegmentPlan& plan = L::kSegments[s];
        // Made before the segment so it can look at it: aimed at the segment once it stands.
        SceneObject* camera = PlacePanCamera(ctx, std::string(plan.rideName) + "_Camera", plan.camera, nullptr);
        // Stays null unless a case below sets it, and it is dereferenced right after the switch,
        // so a new segment kind needs its own case here.
        SceneObject* segment = nullptr;
        switch (plan.kind) {
            case L::SegmentKind::Ride: segment = BuildRide(ctx, s, segments, camera); break;
            case L::SegmentKind::Bridge: segment = BuildBridge(ctx, s, segments, camera); break;
            case L::SegmentKind::Land: segment = BuildLand(ctx, s, segments, camera); break;
        }
        auto* vcam = camera->GetComponent<engine::VirtualCamera>();
        vcam->lookAt = segment;
        FaceToward(camera, segment->transform().Position());
        pm->UnlockableSegments.emplace_back(segment);
        pm->AllUnlockableSegments.emplace_back(segment);
        // The surface was recorded by BuildSurface while the segment was being built, so this has
        // to follow the switch.
        pm->PurchasableSegments.emplace_back(ctx.built.surfaces[static_cast<size_t>(s)]);
    }
    // Left until after the loop because a queue may name a next queue that a later segment builds.
    // The gate's queues are linked here too.
    LinkQueues(ctx);
}

}  // namespace content::park
