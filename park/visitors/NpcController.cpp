// A visitor's movement: arrival detection on the path follower's end-of-path edge, the arrival
// dispatch by state, the gate requests, standing in lines, heading to ride counters and the
// inside buffer. Scene data that is missing or out of range is logged and skipped, so a visitor
// never crashes the park and is never dropped from every list at once.
#include "park/visitors/NpcController.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "park/money/JugglerManager.h"
#include "park/core/Lists.h"
#include "park/visitors/NavmeshAi.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"

namespace {
constexpr float kEffectSpacing = 1.0f;
constexpr double kStandInLineDelay = 0.1;
constexpr double kDestinationSetterDelay = 0.5;
constexpr double kInactiveDelay = 0.1;
constexpr double kAiPauseSeconds = 0.5;
// Counted from the arrival in the buffer: the animation plays at 3 s, 13 s, 23 s and so on until
// LeaveBuffer cancels it.
constexpr double kBufferAnimationFirst = 3.0;
constexpr double kBufferAnimationRate = 10.0;
}  // namespace

void NpcController::Awake() { tr = gameObject(); }

// The flag is static and shared by the visitors, so each one that starts clears it for all of
// them.
void NpcController::Start() { isOnceForTutorial = false; }

// Compares the follower's flag with its value in the previous frame. For the readings false, true,
// true, false, true an arrival runs twice, at the second and the fifth.
void NpcController::Update() {
    engine::PathFollower* follower = mAiPath.Get();
    if (follower == nullptr) return;
    const bool reached = follower->reachedEndOfPath();
    if (reached && !isAtDestination) ArriveAtEndOfPath(*follower);
    isAtDestination = reached;
}

// Halts the visitor and snaps it to its target before the state decides what comes next. It then
// stands until canMove is set again, which EnableAiComponents does through SwitchPathFinding.
void NpcController::ArriveAtEndOfPath(engine::PathFollower& follower) {
    const engine::Vec3 here = transform()->Position();
    // The distance counts from the last effect, because lastTarget moves only when one is spawned.
    // After an effect at x = 0, an arrival at 0.6 spawns none and one at 1.2 spawns the next.
    if (engine::SceneObject* effect = endOfPathEffect.Get();
        effect != nullptr && (here - lastTarget).Length() > kEffectSpacing) {
        engine::Instantiate(effect, here, transform()->Rotation());
        lastTarget = here;
    }
    follower.canMove = false;
    if (NpcAnimationController* animation = mNpcAnimationController.Get()) animation->PlayIdleAnimation();
    if (engine::DestinationSetter* setter = mNpcDestinationSetter.Get())
        if (engine::Transform* target = setter->Target()) ChangeRotation(target);
    // Has to stay last: in GoingTowardNewQueueOfRide it joins a line at once and sets canMove
    // again, which the stop above would undo if it came afterwards.
    OnNpcReachTarget();
}

// Each walking step arms onceIdle and the first standing step spends it, so the idle pose starts
// once per stop. Code that clears onceIdle while canMove is false, as RidingSequence does, keeps
// its own pose.
void NpcController::FixedUpdate() {
    const engine::PathFollower* follower = mAiPath.Get();
    if (follower == nullptr) return;
    // A visitor standing still has played its idle pose already and needs no animation.
    if (!follower->canMove && !onceIdle) return;
    NpcAnimationController* animation = mNpcAnimationController.Get();
    if (animation == nullptr) return;
    if (follower->canMove) {
        animation->animState = NpcAnimationController::Walk;
        animation->PlayAnim();
        onceIdle = true;
    } else if (onceIdle) {
        animation->animState = NpcAnimationController::Idle;
        animation->PlayAnim();
        onceIdle = false;
    }
}

// The walker and agent go whether `on` is true or false. Clearing their handles lets a repeated
// call skip them, so this can run at each change of goal.
void NpcController::SwitchPathFinding(bool on) {
    if (NavmeshAi* walker = mNavmeshAi.Get()) engine::Destroy(walker);
    if (engine::NavAgent* agent = mNavAgent.Get()) engine::Destroy(agent);
    mNavmeshAi = nullptr;
    mNavAgent = nullptr;
    if (engine::Seeker* seeker = mPathRequester.Get()) seeker->SetEnabled(on);
    if (engine::PathFollower* follower = mAiPath.Get()) {
        follower->SetEnabled(on);
        follower->canMove = on;
    }
}

// Sets canMove at once, so code that wants the visitor to stand has to clear it after this call,
// as StartRide does for an activity.
void NpcController::EnableAiComponents() {
    SwitchPathFinding(true);
    INVOKE(EnableNpcDestinationSetter, kDestinationSetterDelay);
}

void NpcController::SetTarget(engine::Transform* target) {
    if (engine::DestinationSetter* setter = mNpcDestinationSetter.Get()) setter->SetTarget(target);
}

// Goes through all gates but stops asking once one admits: HeadToGate sets inLine, and
// GetAvailablePosition returns at once while it is set. The later gates still get their free or
// full mark refreshed.
void NpcController::BeforeEnterParkCheckGateCounter() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    park->AddGateVisitor();
    EnableAiComponents();
    const int gates = static_cast<int>(park->EntryTicketCounters.size());
    for (int i = 0; i < gates; ++i) {
        TicketCounter* gate = park->EntryTicketCounters[static_cast<size_t>(i)].Get();
        if (gate == nullptr) continue;
        if (gate->isOccupied) {
            park->MarkGateFull(i);
            continue;
        }
        park->MarkGateFree(i);
        if (!mTicketCounter) mTicketCounter = gate;
        // The request may reach another gate than i, since GetAvailablePosition draws its own from
        // the free ones.
        GetAvailablePosition(i);
        // Only an admitted visitor leaves the outside buffer; a refused one is asked again.
        if (inLine) park->RemoveFromOutsideBuffer(this);
        if (gate->isOccupied) park->MarkGateFull(i);
    }
    park->ShowTotalNpcInPark();
}

// Raises the event of the named gate directly, without the inLine check of GetAvailablePosition,
// so a visitor already in a line would ask again. An occupied gate is refused before the visitor
// is counted.
void NpcController::BeforeEnterParkCheckGateCounter(int ticketcounterNo, TicketCounter* ticketCounter) {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr || ticketCounter == nullptr) return;
    if (ticketcounterNo < 0 || ticketcounterNo >= static_cast<int>(park->EntryTicketCounters.size())) {
        engine::Log::Warning("visitor", "gate " + std::to_string(ticketcounterNo) + " is not an entry counter");
        return;
    }
    TicketCounter* gate = park->EntryTicketCounters[static_cast<size_t>(ticketcounterNo)].Get();
    if (gate == nullptr) return;
    if (gate->isOccupied) {
        park->MarkGateFull(ticketcounterNo);
        return;
    }
    park->AddGateVisitor();
    mTicketCounter = ticketCounter;
    // The event list is the visitor's own and can be shorter than the park's list of entry
    // counters, so the index is checked a second time.
    if (ticketcounterNo < static_cast<int>(FindAvailableTicketCounterList.size()) &&
        FindAvailableTicketCounterList[static_cast<size_t>(ticketcounterNo)]) {
        FindAvailableTicketCounterList[static_cast<size_t>(ticketcounterNo)]->Raise(gameObject());
    } else {
        engine::Log::Warning("visitor", gameObject()->name + " has no event for gate " + std::to_string(ticketcounterNo));
    }
    if (gate->isOccupied) {
        park->MarkGateFull(ticketcounterNo);
    } else if (inLine) {
        EnableAiComponents();
        park->RemoveFromOutsideBuffer(this);
    }
    park->MarkGateFree(ticketcounterNo);
    // MarkGateFree above runs even after the branch that marked the gate full, so the full mark
    // has to be set again here.
    if (gate->isOccupied) park->MarkGateFull(ticketcounterNo);
}

// The outcome is not returned: callers read inLine afterwards to learn whether a gate took the
// visitor.
void NpcController::GetAvailablePosition(int) {
    if (aiDestination != AIDestination::TicketCounter || inLine) return;
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr || park->ticketCounterNotOccupiedlist.empty()) return;
    const int gate = park->RandomFreeGate();
    if (gate < 0 || gate >= static_cast<int>(FindAvailableTicketCounterList.size()) ||
        !FindAvailableTicketCounterList[static_cast<size_t>(gate)]) {
        engine::Log::Warning("visitor", gameObject()->name + " has no event for gate " + std::to_string(gate));
        return;
    }
    FindAvailableTicketCounterList[static_cast<size_t>(gate)]->Raise(gameObject());
}

// Joins the counter's list first, then turns the index into a spot to walk to. With 5 spots, index
// 2 leads to spot 2 and index 7 to the last one, 4. The empty list is handled apart because size()
// - 1 would wrap around.
void NpcController::JoinLine(TicketCounter& counter) {
    const int index = counter.JoinLine(gameObject());
    if (counter.BuyerLinePos.empty()) {
        engine::Log::Warning("visitor", counter.gameObject()->name + " has no line spots; " + gameObject()->name +
                                            " waits where it is");
    } else {
        size_t spot = static_cast<size_t>(index);
        if (spot >= counter.BuyerLinePos.size()) {
            engine::Log::Warning("visitor", counter.gameObject()->name + "'s line is longer than its spots; " +
                                                gameObject()->name + " waits at the last one");
            spot = counter.BuyerLinePos.size() - 1;
        }
        if (engine::SceneObject* place = counter.BuyerLinePos[spot].Get()) SetTarget(&place->transform());
    }
}

// Path following comes back on first, because the arrival at the entry spot stopped the visitor
// and the place in line is a new walk.
void NpcController::StandInParkLine() {
    EnableAiComponents();
    TicketCounter* counter = mTicketCounter.Get();
    if (counter == nullptr) {
        engine::Log::Warning("visitor", gameObject()->name + " has no gate to stand in line at");
        return;
    }
    JoinLine(*counter);
}

// An index in range can still give null, without a log line, when that slot is empty, so callers
// check the result.
TicketCounter* NpcController::RideCounter(int index) {
    RideManager* ride = CurrentAssignedRide.Get();
    if (ride == nullptr) {
        engine::Log::Warning("visitor", gameObject()->name + " has no ride to queue for");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(ride->AvailableRidesTicketCounter.size())) {
        engine::Log::Warning("visitor", ride->gameObject()->name + " has no counter " + std::to_string(index));
        return nullptr;
    }
    return ride->AvailableRidesTicketCounter[static_cast<size_t>(index)].Get();
}

void NpcController::StandInLine() { StandInLine(randomCounterNo); }

void NpcController::StandInLine(int counterNo) {
    EnableAiComponents();
    TicketCounter* counter = RideCounter(counterNo);
    if (counter == nullptr) return;
    mTicketCounter = counter;
    JoinLine(*counter);
}

// The checks come before ReservePlace, so a refused visitor holds no place and keeps its old
// target and state. The reservation ends in StartRide, which calls ReleasePlace on the counter
// that serves the visitor.
void NpcController::HeadToRideCounter(int index, ActiveState state) {
    inQueue = false;
    EnableAiComponents();
    TicketCounter* counter = RideCounter(index);
    if (counter == nullptr || !counter->HasFreePlace()) return;
    engine::SceneObject* entry = counter->TicketLinePos.Get();
    if (entry == nullptr) {
        engine::Log::Warning("visitor", counter->gameObject()->name + " has no line entry");
        return;
    }
    counter->ReservePlace();
    SetTarget(&entry->transform());
    inLine = false;
    if (engine::PathFollower* follower = mAiPath.Get()) follower->canMove = true;
    NpcActiveState = state;
}

void NpcController::GoToRide() { HeadToRideCounter(randomCounterNo, GoingTowardRide); }

// The arrival finds its counter through mTicketCounter, not through `counterno`, so mTicketCounter
// has to name the same counter by then.
void NpcController::GoToRide(int counterno) { HeadToRideCounter(counterno, GoingTowardNewQueueOfRide); }

// List and state change before a point is looked up, so a visitor that gets no point still counts
// as buffered and can be sent to a ride later.
void NpcController::MoveNpcToBuffer() {
    inQueue = false;
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    park->AddToInsideBuffer(this);
    NpcActiveState = EnteringBuffer;
    if (engine::PathFollower* follower = mAiPath.Get()) follower->canMove = true;
    if (park->BufferPositions.empty()) {
        engine::Log::Warning("visitor", "the park has no inside-buffer points; " + gameObject()->name + " waits here");
    } else if (engine::SceneObject* place = park->NextBufferPosition()) {
        SetTarget(&place->transform());
    }
    inLine = false;
}

// Without the cancel, the repeating buffer animation would go on playing during the walk to the
// ride.
void NpcController::LeaveBuffer() {
    if (ParkManager* park = ParkManager::instance.Get()) park->RemoveFromInsideBuffer(this);
    CancelInvoke(INVOKE_NAME(RunBufferAnimation));
    if (NpcAnimationController* animation = mNpcAnimationController.Get()) animation->PlayIdleAnimation();
}

// Tries the counters in index order. If counter 0 is full and counter 1 has room, randomCounterNo
// becomes 1, which StandInLine reads on arrival. The place is reserved before the buffer is left,
// and when no counter fits nothing has changed.
void NpcController::GoToRideFromBuffer() {
    RideManager* ride = CurrentAssignedRide.Get();
    if (ride == nullptr) return;
    const auto& counters = ride->AvailableRidesTicketCounter;
    for (size_t k = 0; k < counters.size(); ++k) {
        TicketCounter* counter = counters[k].Get();
        if (counter == nullptr || !counter->HasFreePlace()) continue;
        engine::SceneObject* entry = counter->TicketLinePos.Get();
        if (entry == nullptr) continue;
        randomCounterNo = static_cast<int>(k);
        counter->ReservePlace();
        SetTarget(&entry->transform());
        inLine = false;
        if (engine::PathFollower* follower = mAiPath.Get()) follower->canMove = true;
        LeaveBuffer();
        EnableAiComponents();
        NpcActiveState = GoingTowardRide;
        return;
    }
}

void NpcController::MoveNpcFromBufferToRide() { MoveNpcFromBufferToRide(randomCounterNo, false); }

void NpcController::MoveNpcFromBufferToRide(int counterNumber) { MoveNpcFromBufferToRide(counterNumber, true); }

// Repeats the conditions of HeadToRideCounter ahead of LeaveBuffer; otherwise a refused visitor
// would already be out of the buffer list with no line to go to.
void NpcController::MoveNpcFromBufferToRide(int counterNumber, bool newQueue) {
    // A visitor leaves the buffer only for a counter that has a place for it.
    TicketCounter* counter = RideCounter(counterNumber);
    if (counter == nullptr || !counter->HasFreePlace() || !counter->TicketLinePos) return;
    LeaveBuffer();
    if (newQueue) {
        GoToRide(counterNumber);
    } else {
        GoToRide();
    }
    if (engine::PathFollower* follower = mAiPath.Get()) follower->canMove = true;
    EnableAiComponents();
}

// Getting into a line takes two arrivals. The first, at the line's entry, switches to InQueue and
// joins the line, which sets a new target; the second, at the spot itself, sets inQueue.
void NpcController::OnNpcReachTarget() {
    switch (NpcActiveState) {
        case GoingTowardsParkTicketCounter:
            NpcActiveState = InQueue;
            INVOKE(StandInParkLine, kStandInLineDelay);
            break;
        case GoingTowardRide:
            NpcActiveState = InQueue;
            INVOKE(StandInLine, kStandInLineDelay);
            break;
        case GoingTowardNewQueueOfRide: {
            NpcActiveState = InQueue;
            const RideManager* ride = CurrentAssignedRide.Get();
            // Without a ride the index is -1, which RideCounter logs and refuses, so the visitor
            // joins no line.
            StandInLine(ride != nullptr ? park_lists::IndexOf(ride->AvailableRidesTicketCounter, mTicketCounter) : -1);
            break;
        }
        case EnteringBuffer:
            INVOKE_REPEATING(RunBufferAnimation, kBufferAnimationFirst, kBufferAnimationRate);
            break;
        case ExitingPark: {
            if (ParkManager* park = ParkManager::instance.Get()) park->RemoveVisitor(this);
            engine::Destroy(gameObject());
            break;
        }
        case InQueue:
            inQueue = true;
            break;
        case JokerOnTargetReach:
            if (JugglerManager* juggler = JugglerManager::instance.Get()) juggler->MoveTowardRandomTargetPoint();
            break;
        // For InRide this covers the walk to the ride's EnterPoint: RidingSequence runs on its own
        // timer and does not wait for the arrival.
        case OutsidePark:
        case InRide:
        case InBuffer:
            break;
    }
}

// Setting inLine is what marks the admission: both gate checks read it right after raising the
// event.
void NpcController::HeadToGate(TicketCounter* gate, engine::Transform* entry) {
    SetTarget(entry);
    inLine = true;
    NpcActiveState = GoingTowardsParkTicketCounter;
    mTicketCounter = gate;
}

void NpcController::AssignRide(RideManager* ride) { CurrentAssignedRide = ride; }

void NpcController::AssignCounter(TicketCounter* counter) { mTicketCounter = counter; }

// The type has to be stored first, since RidesCounterManager reads it. The total reflects the
// rides open at this moment.
void NpcController::AssignType(NpcType type) {
    npcType = type;
    RidesCounterManager();
}

void NpcController::ChangeRotation(engine::Transform* target) {
    if (target == nullptr) return;
    transform()->SetPosition(target->Position());
    transform()->SetRotation(target->Rotation());
}

void NpcController::DisableAiComponents(engine::Transform* target) { ChangeRotation(target); }

// Also clears canMove through SwitchPathFinding, so the next physics step with onceIdle armed
// plays the idle pose.
void NpcController::DisableAi() {
    SwitchPathFinding(false);
    if (engine::DestinationSetter* setter = mNpcDestinationSetter.Get()) setter->SetEnabled(false);
}

void NpcController::DelayedInActivate() {
    INVOKE(InactiveAI, kInactiveDelay);
}

void NpcController::InactiveAI() {
    if (engine::CharacterMover* capsule = mCapsuleMover.Get()) capsule->SetEnabled(false);
    if (engine::Seeker* seeker = mPathRequester.Get()) seeker->SetEnabled(false);
    SetEnabled(false);
}

// The follower is looked up again after the wait, because it may be gone by then. canMove is left
// as it was.
engine::Sequence NpcController::DisableAiPathForAMoment() {
    if (engine::PathFollower* follower = mAiPath.Get()) follower->SetEnabled(false);
    co_await engine::WaitForSeconds(kAiPauseSeconds);
    if (engine::PathFollower* follower = mAiPath.Get()) follower->SetEnabled(true);
}

void NpcController::EnableNpcDestinationSetter() {
    if (engine::DestinationSetter* setter = mNpcDestinationSetter.Get()) setter->SetEnabled(true);
}

void NpcController::RunBufferAnimation() {
    if (NpcAnimationController* animation = mNpcAnimationController.Get()) animation->PlayBufferAnimation();
}
