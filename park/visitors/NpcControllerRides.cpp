// A visitor being served: the entry and ride money by tag, the weighted ride choice, riding on
// the next seat of its counter or holding a candy at the activity, then the next ride, the
// inside buffer or the exit. The first rider to finish before the tutorial is over ends it.
#include <algorithm>
#include <string>
#include <typeindex>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "park/visitors/RideChoice.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "services/Advertising.h"
#include "park/core/SceneNames.h"

namespace {
constexpr double kWalkToSeatSeconds = 1.5;
constexpr int kVipMultiplier = 5;
constexpr int kTripleMoney = 3;

bool TripleMoneyRuns() {
    const UIManager* ui = UIManager::instance.Get();
    const TimerManager* timers = ui != nullptr ? ui->PowerUpTimerManager.Get() : nullptr;
    return timers != nullptr && timers->is130x;
}

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

// With RideMoney 4, an NPC pays 4 bills, or 12 while triple money runs, and a VIP pays 20 either
// way because StartRide passes false for `vipTriples`. At the gate that flag is true, so a VIP
// pays 5 or 15 and an NPC 1 or 3. Other tags pay nothing.
void NpcController::PayAt(TicketCounter& counter, int bills, int vipBills, bool vipTriples) {
    const bool triple = TripleMoneyRuns();
    if (CompareTag(Tags::NPC)) {
        counter.GenerateMoney(triple ? kTripleMoney * bills : bills);
    } else if (CompareTag(Tags::VIP)) {
        counter.GenerateMoney(triple && vipTriples ? kTripleMoney * vipBills : vipBills);
    }
}

// Falls back to the inside buffer when there is no ride, no counter or no line entry. GoToRide
// takes its counter from randomCounterNo, not from the pointer checked here, so the two have to
// agree.
void NpcController::SendOnward() {
    RideManager* ride = CurrentAssignedRide.Get();
    if (ride == nullptr || ride->AvailableRidesTicketCounter.empty()) {
        if (ride != nullptr) engine::Log::Warning("visitor", ride->gameObject()->name + " has no counter; visitor waits");
        EnableAiComponents();
        MoveNpcToBuffer();
        return;
    }
    const TicketCounter* counter = ride_choice::PickCounter(*ride, randomCounterNo);
    if (counter != nullptr && counter->TicketLinePos) {
        GoToRide();
    } else {
        EnableAiComponents();
        MoveNpcToBuffer();
    }
}

// The visitor gives up its spot and its reserved place at the gate before it is sent on;
// EntrySpotIsEmpty follows once it has its next goal.
void NpcController::EnterPark(TicketCounter* ticketCounter) {
    if (ticketCounter == nullptr) return;
    mTicketCounter = ticketCounter;
    PayAt(*ticketCounter, 1, kVipMultiplier, true);
    EnableAiComponents();
    ticketCounter->LeaveLine(gameObject());
    ticketCounter->ReleasePlace();
    ticketCounter->OpenLine();
    CurrentAssignedRide = ChooseRide();
    SendOnward();
    ticketCounter->EntrySpotIsEmpty();
}

// The ride chosen by the visitor wins over the one the counter serves, which is the fallback.
// Whether this is an activity is read from the counter's ride, mRideManager. With neither ride
// set, the visit still counts as one taken, because NextRide raises RidesTaken.
void NpcController::StartRide(TicketCounter* ticketCounter) {
    if (ticketCounter == nullptr) return;
    mTicketCounter = ticketCounter;
    mRideManager = ticketCounter->rideManager;
    ticketCounter->ReleasePlace();
    ticketCounter->LeaveLine(gameObject());
    NpcActiveState = InRide;
    RideManager* ride = CurrentAssignedRide ? CurrentAssignedRide.Get() : mRideManager.Get();
    if (ride == nullptr) {
        engine::Log::Warning("visitor", ticketCounter->gameObject()->name + " serves no ride; " + gameObject()->name +
                                            " moves on");
        NextRide();
        return;
    }
    CurrentAssignedRide = ride;
    PayAt(*ticketCounter, ride->RideMoney, kVipMultiplier * ride->RideMoney, false);
    // Sets canMove, so the activity branch below can stop the visitor only after this call.
    EnableAiComponents();
    if (mRideManager && mRideManager->isActivity) {
        HoldThings();
        // The candy is held standing at the counter.
        if (engine::PathFollower* follower = mAiPath.Get()) follower->canMove = false;
        StartSequence(ActivitySequence(), "ActivitySequence");
        return;
    }
    if (engine::SceneObject* entry = ride->EnterPoint.Get()) SetTarget(&entry->transform());
    StartSequence(RidingSequence(), "RidingSequence");
}

// The handles are read after the walk, since the counter or ride may have gone in the meantime.
// EndRide also runs in that case, so the visitor moves on instead of staying in InRide.
engine::Sequence NpcController::RidingSequence() {
    co_await engine::WaitForSeconds(kWalkToSeatSeconds);
    TicketCounter* counter = mTicketCounter.Get();
    RideManager* ride = CurrentAssignedRide.Get();
    RideManager* serving = mRideManager.Get();
    if (counter == nullptr || ride == nullptr) {
        engine::Log::Warning("visitor", gameObject()->name + " lost its ride before sitting down");
        EndRide();
        co_return;
    }
    // Read before TakeSeat below, so the count does not include this visitor's own seat.
    if (serving != nullptr && counter->OccupiedTotalSeats >= 1) serving->InstantiateEmojis();
    if (serving != nullptr) serving->PlayNpcSoundsWhileRiding();
    const int seats = static_cast<int>(ride->RideSeats.size());
    const int seatIndex = counter->TakeSeat(seats);
    engine::SceneObject* seat = seats > 0 ? ride->RideSeats[static_cast<size_t>(seatIndex)].Get() : nullptr;
    if (seat != nullptr) {
        transform()->SetParent(&seat->transform(), true);
    } else {
        engine::Log::Warning("visitor", ride->gameObject()->name + " has no seat " + std::to_string(seatIndex) +
                                            "; the visitor rides standing");
    }
    if (NpcAnimationController* animation = mNpcAnimationController.Get()) animation->PlaySitAnimation();
    if (engine::CharacterMover* capsule = mCapsuleMover.Get()) capsule->SetEnabled(false);
    if (engine::PathFollower* follower = mAiPath.Get()) {
        // Stopped, with the one-off idle already spent, so neither the walk nor the idle
        // animation of the physics step replaces the seated one during the ride.
        follower->canMove = false;
        follower->SetEnabled(false);
    }
    onceIdle = false;
    // The parent was set with the world position kept, so zeroing the local pose is what puts the
    // visitor exactly on the seat, wherever its walk ended.
    if (seat != nullptr) {
        transform()->localPosition = {0.0f, 0.0f, 0.0f};
        transform()->localRotation = engine::Quat::Identity();
    }
    co_await engine::WaitForSeconds(ride->RideTime);
    EndRide();
}

engine::Sequence NpcController::ActivitySequence() {
    const RideManager* ride = CurrentAssignedRide.Get();
    co_await engine::WaitForSeconds(ride != nullptr ? ride->RideTime : 0.0f);
    EndActivity();
}

// weightedRides and weights are filled side by side, so the index drawn from one fits the other.
// The current ride is left out: if it is the only one open, the result is null and SendOnward
// picks the buffer. CurrentAssignedRide must therefore still hold the old ride during this call.
RideManager* NpcController::ChooseRide() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr || park->AvailableRidesInPark.empty()) return nullptr;
    weightedRides.clear();
    weights.clear();
    for (const auto& ride : park->AvailableRidesInPark) {
        if (!ride || ride == CurrentAssignedRide) continue;
        weightedRides.push_back(ride);
        weights.push_back(ride_choice::RideWeight(ride->Priority));
    }
    if (weightedRides.empty()) return nullptr;
    return weightedRides[static_cast<size_t>(WeightedRandom(weights))].Get();
}

int NpcController::WeightedRandom(const std::vector<float>& candidateWeights) {
    return ride_choice::WeightedIndex(candidateWeights, engine::Random::value());
}

// With c open rides, Elite gets c + 1 up to 11 and UpperAverage c + 1 up to 4, so 2 rides give 3
// to both. For c = 0, 1, 2, 3, Middle gets 0, 1, 1, 2 and Average 0, 1, 1, 3, both flat from there
// on. A total above c means riding something again, which ChooseRide allows for any ride but the
// current one.
void NpcController::RidesCounterManager() {
    const ParkManager* park = ParkManager::instance.Get();
    const int c = park != nullptr ? static_cast<int>(park->AvailableRidesInPark.size()) : 0;
    switch (npcType) {
        case Elite:
            totalRides = std::min(c + 1, 11);
            break;
        case UpperAverage:
            totalRides = std::min(c + 1, 4);
            break;
        case Middle:
            totalRides = c >= 3 ? 2 : (c == 2 ? 1 : c);
            break;
        case Low:
            totalRides = std::min(c, 1);
            break;
        case Vip:
            totalRides = std::min(c, 11);
            break;
        case Average:
        default:
            totalRides = c >= 3 ? 3 : (c == 2 ? 1 : c);
            break;
    }
}

// With totalRides 2, the first call raises RidesTaken to 1 and picks another ride; the second
// raises it to 2 and heads for the exit. The check comes after a ride, so even a total of 0 does
// not prevent the first one.
void NpcController::NextRide() {
    RidesTaken += 1;
    transform()->SetParent(nullptr, true);
    if (RidesTaken < totalRides) {
        CurrentAssignedRide = ChooseRide();
        SendOnward();
        return;
    }
    EnableAiComponents();
    if (ParkManager* park = ParkManager::instance.Get()) {
        if (engine::SceneObject* exit = park->ExitPos.Get()) {
            SetTarget(&exit->transform());
        } else {
            engine::Log::Warning("visitor", "the park has no exit; " + gameObject()->name + " stays");
        }
    }
    // Makes the next arrival take the visitor off the park's list and destroy it.
    NpcActiveState = ExitingPark;
    inLine = false;
}

void NpcController::HoldThings() {
    engine::SceneObject* rig = RigObject.Get();
    if (rig == nullptr) return;
    // Types are compared exactly, so a class derived from a listed one stays. The outer loop runs
    // over the types, which removes the joints before the rigid bodies they are attached to.
    for (const std::type_index& type : componentsToRemoveTypes)
        for (engine::Behaviour* part : rig->GetComponentsInChildren<engine::Behaviour>(true))
            if (std::type_index(typeid(*part)) == type) engine::Destroy(part);
    rig->SetActive(true);
    if (engine::SceneObject* candy = HoldingObject.Get()) {
        auto* renderer = candy->GetComponent<engine::MeshRenderer>();
        if (renderer != nullptr && !CottonCandyMaterials.empty()) {
            const auto& look = CottonCandyMaterials[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(CottonCandyMaterials.size())))];
            if (renderer->materials.empty()) {
                renderer->materials.push_back(look);
            } else {
                renderer->materials.front() = look;
            }
        }
        candy->SetActive(true);
    }
    if (NpcAnimationController* animation = mNpcAnimationController.Get()) animation->PlayHoldingAnimation();
}

// Undoes what RidingSequence switched off: the capsule, the follower and canMove. The next walking
// physics step then arms onceIdle again.
void NpcController::ResumeWalking() {
    EnableAiComponents();
    if (NpcAnimationController* animation = mNpcAnimationController.Get()) animation->PlayWalkAnimation();
    if (engine::CharacterMover* capsule = mCapsuleMover.Get()) capsule->SetEnabled(true);
    if (engine::PathFollower* follower = mAiPath.Get()) follower->SetEnabled(true);
}

void NpcController::EndRide() {
    TicketCounter* counter = mTicketCounter.Get();
    if (counter != nullptr && counter->FreeSeat())
        if (RideManager* serving = mRideManager.Get()) serving->DestoyEmojis();
    // EndActivity leaves the candy showing, so a visitor that carries one into a later ride puts
    // it away here.
    if (engine::SceneObject* rig = RigObject.Get(); rig != nullptr && rig->activeSelf()) {
        if (NpcAnimationController* animation = mNpcAnimationController.Get()) animation->StopPlayingHoldingAnimation();
        SetShown(HoldingObject, false);
        rig->SetActive(false);
    }
    transform()->SetParent(nullptr, true);
    // Has to be read before NextRide, which replaces CurrentAssignedRide.
    engine::SceneObject* exitPoint = nullptr;
    if (RideManager* ride = CurrentAssignedRide.Get()) exitPoint = ride->ExitPoint.Get();
    if (exitPoint != nullptr) transform()->SetPosition(exitPoint->transform().Position());
    ResumeWalking();
    // A fallback target: NextRide normally replaces it with a counter, a buffer point or the park
    // exit, and it stays in force if none of these is found.
    if (exitPoint != nullptr) SetTarget(&exitPoint->transform());
    NextRide();
    ParkManager* park = ParkManager::instance.Get();
    if (park != nullptr && counter != nullptr) park->SeatIsEmptyInRide(counter);
    if (counter == nullptr) return;
    counter->LeaveLine(gameObject());

    // Goes on only while the tutorial value is 0 and no riders are left in this counter's count.
    // The shared flag is set first, so a second visitor ending its ride does not repeat the step.
    if (GameConstants::GetTutorial() != 0 || counter->TotalRidersInList != 0 || isOnceForTutorial) return;
    isOnceForTutorial = true;
    if (OnboardingTutorial* onboarding = OnboardingTutorial::instance.Get()) {
        onboarding->onboardingType = OnboardingTutorial::GoToShipPoint;
        SetShown(onboarding->chairSwingArrow, false);
    }
    GameConstants::SetOnboardingType(GameConstants::OnboardingStepKey, OnboardingTutorial::GoToShipPoint);
    GameConstants::SetTutorial();
    if (park != nullptr) park->ShipStandPointingTutorial();
    Advertising::LogEvent("user_given_tickets_after_counter1");
}

// Frees no seat, because the activity path never calls TakeSeat. The visitor is put at the first
// spot of the counter's line rather than at a ride exit, and it leaves the counter's list after
// its next goal is set.
void NpcController::EndActivity() {
    TicketCounter* counter = mTicketCounter.Get();
    if (counter != nullptr) counter->RearmActivityPopup();
    transform()->SetParent(nullptr, true);
    if (counter != nullptr && !counter->BuyerLinePos.empty())
        if (engine::SceneObject* head = counter->BuyerLinePos.front().Get())
            transform()->SetPosition(head->transform().Position());
    ResumeWalking();
    NextRide();
    if (counter == nullptr) return;
    if (ParkManager* park = ParkManager::instance.Get()) park->SeatIsEmptyInRide(counter);
    counter->LeaveLine(gameObject());
}
