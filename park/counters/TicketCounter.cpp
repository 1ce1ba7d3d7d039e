// The counter's selling loop: the timer runs only while a seller is present, a due sale serves
// the head of the line, and the rest of the line moves up a quarter second later. Scene data
// that is missing or out of range is logged and skipped so a badly built counter never crashes.
#include "park/counters/TicketCounter.h"

#include <algorithm>
#include <string>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "park/interface/AudioManager.h"
#include "park/character/CameraChangeController.h"
#include "park/core/GameConstants.h"
#include "park/money/DollarPickup.h"
#include "park/counters/ManagerAnimationController.h"
#include "park/money/MoneyStockPile.h"
#include "park/visitors/NpcController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/Lists.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/character/SingleJoystick.h"
#include "park/character/ThirdPersonController.h"
#include "services/Advertising.h"
#include "park/core/SceneNames.h"

namespace {
constexpr double kLineMoveDelay = 0.25;
constexpr double kGateRefillDelay = 2.0;
constexpr double kDeparturePointDelay = 5.0;
constexpr double kControllerRestoreDelay = 0.1;
constexpr float kPullRate = 3.0f;
constexpr float kStandingSpeed = 0.1f;  // metres per second

const engine::Color kMarkerServing{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kMarkerIdle{1.0f, 0.0f, 0.0f, 1.0f};

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// False when the player or its stick is missing, so the pull in Update still goes ahead; only a
// stick known to be fixed stops it.
bool StickStaysInPlace(const ThirdPersonController* player) {
    const SingleJoystick* stick = player != nullptr ? player->singleJoystick.Get() : nullptr;
    return stick != nullptr && stick->joystickStaysInFixedPosition;
}
}  // namespace

// A ride counter copies its sale time from the ride once, here, over the scene value; a counter
// without a ride keeps its own. The timer starts full, so the first sale comes a whole sellingTime
// after selling begins at the earliest.
void TicketCounter::Start() {
    if (RideManager* ride = rideManager.Get()) sellingTime = ride->RideTicketCounterDelay;
    sellingTimeTemp = sellingTime;
    if (ParkManager* park = ParkManager::instance.Get()) personController = park->PlayerController;
}

// Update asks this before StepTimer, which divides by sellingTime, so a zero or negative time
// never reaches the division. The flag limits the warning to one, though the check runs on every
// selling frame.
bool TicketCounter::HasSellingTime() {
    if (sellingTime > 0.0f) return true;
    if (!warnedNoSellingTime) {
        warnedNoSellingTime = true;
        engine::Log::Warning("counter", gameObject()->name + " has no positive selling time; it sells nothing");
    }
    return false;
}

// The timer runs on below zero while the line is empty, so a visitor who comes after a quiet spell
// can be served as soon as it is in the queue. With a sellingTime of 2 and 0.5 left, the bar shows
// 0.25.
void TicketCounter::StepTimer() {
    sellingTimeTemp -= engine::Time::deltaTime();
    if (TicketLine.empty()) return;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(sellingTimeTemp / sellingTime);
}

// A sale needs an expired timer and a head visitor with inQueue set. Until the head reports that,
// the timer stays expired and the check repeats on each selling frame, so the sale is delayed, not
// lost.
void TicketCounter::ServeHeadWhenDue() {
    if (sellingTimeTemp > 0.0f || once || TicketLine.empty()) return;
    NpcController* visitor = headVisitor.Of(TicketLine.front().Get());
    if (visitor == nullptr || !visitor->inQueue) return;
    once = true;
    StartSequence(ReleasePosition(), "ReleasePosition");
    RideManager* ride = rideManager.Get();
    if (ride != nullptr && ride->isActivity) {
        // Only a sale without a manager uses up stock. The count is written to GameConstants after
        // either kind of sale.
        if (!ManagerAvailable) ride->TakeActivityItem();
        GameConstants::SetActivityAvailableItems(ride->CurrentItemsForActivity);
    }
    // Time past zero is not carried over: a timer at -0.3 restarts at sellingTime, not at
    // sellingTime minus 0.3.
    sellingTimeTemp = sellingTime;
    once = false;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(0.0f);
}

void TicketCounter::PullCharacter() {
    engine::SceneObject* player = playerController.Get();
    engine::SceneObject* centre = centeroftrigger.Get();
    if (player == nullptr || centre == nullptr) return;
    // A character walking under its own steam is left alone: the pull would hold it in the zone.
    if (const auto* controller = pulledController.Of(player);
        controller != nullptr && controller->_speed > kStandingSpeed)
        return;
    // The share of the remaining way covered this frame, 0.05 at 60 frames a second. The clamp
    // keeps a long frame from overshooting: at 0.5 s the product 1.5 becomes 1, which puts the
    // character exactly on the centre.
    const float f = std::clamp(kPullRate * engine::Time::deltaTime(), 0.0f, 1.0f);
    engine::Transform& body = player->transform();
    const engine::Vec3 p = body.Position();
    const engine::Vec3 c = centre->transform().Position();
    body.SetPosition(p + (c - p) * f);
    body.SetRotation(engine::Nlerp(body.Rotation(), transform()->Rotation(), f));
}

void TicketCounter::Update() {
    if (!SellerAvailable && !ManagerAvailable) return;
    if (!HasSellingTime()) return;
    RideManager* ride = rideManager.Get();
    if (ride != nullptr && ride->isActivity) {
        // A manager sells whatever the stock, even while the player is inside the activity.
        // Without one, an empty stock opens the popup instead, and activityOnce keeps it from
        // being opened again each frame until the flag is cleared.
        if ((ride->CurrentItemsForActivity >= 1 && !ride->isPlayerInsideActivity) || ManagerAvailable) {
            StepTimer();
            ServeHeadWhenDue();
        } else if (!activityOnce && !ride->isPlayerInsideActivity) {
            activityOnce = true;
            ride->EnableActivityUI();
        }
        if (!ManagerAvailable && !StickStaysInPlace(personController.Get())) PullCharacter();
        return;
    }
    StepTimer();
    if (!ManagerAvailable && playerController && !StickStaysInPlace(personController.Get())) PullCharacter();
    ServeHeadWhenDue();
}

void TicketCounter::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->gameObject()->CompareTag(Tags::Player)) return;
    engine::SceneObject* character = other->gameObject();
    DollarPickup* pickup = character->GetComponent<DollarPickup>();
    dollarPickup = pickup;
    if (pickup != nullptr) pickup->isTrigger = false;
    if (!playerController) playerController = character;
    SellerAvailable = true;
    if (ParkManager* park = ParkManager::instance.Get())
        if (ThirdPersonController* player = park->PlayerController.Get()) player->isBusy = true;
    if (engine::ParticleSystem* marker = TicketCounterParticleSystem.Get()) marker->startColor = kMarkerServing;
    // The seller flag, the busy flag and the marker are already set, so a character without a
    // DollarPickup still sells; only the vehicle handling below is skipped.
    if (pickup == nullptr) return;
    // At most one vehicle is hidden, the first flagged in the order car, bike, hovercraft, plane.
    // OnTriggerExit tests in the same order to bring the same one back, so keep both chains alike.
    if (pickup->haveCar) {
        pickup->HideCarForTask();
    } else if (pickup->haveBike) {
        pickup->HideBikeForTask();
    } else if (pickup->haveHovercraft) {
        pickup->HideHovercraftForTask();
    } else if (pickup->havePlane) {
        pickup->HidePlaneForTask();
    }
}

void TicketCounter::OnTriggerExit(engine::Collider* other) {
    if (other == nullptr || !other->gameObject()->CompareTag(Tags::Player)) return;
    DollarPickup* pickup = other->gameObject()->GetComponent<DollarPickup>();
    dollarPickup = pickup;
    if (pickup != nullptr) {
        pickup->isTrigger = false;
        if (pickup->haveCar) {
            pickup->EnableCar();
        } else if (pickup->haveBike) {
            pickup->EnableBike();
        } else if (pickup->haveHovercraft) {
            pickup->EnableHovercraft();
        } else if (pickup->havePlane) {
            pickup->EnablePlane();
        }
    }
    SellerAvailable = false;
    if (ParkManager* park = ParkManager::instance.Get())
        if (ThirdPersonController* player = park->PlayerController.Get()) player->isBusy = false;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(0.0f);
    once = false;
    // Leaving throws away the partial wait: with 0.2 s left of 2 s, coming back starts at 2 s
    // again.
    sellingTimeTemp = sellingTime;
    if (engine::ParticleSystem* marker = TicketCounterParticleSystem.Get()) marker->startColor = kMarkerIdle;
    if (RideManager* ride = rideManager.Get(); ride != nullptr && ride->isActivity) {
        ride->ExitActivity();
        // The ride clears only its first counter's flag; this counter may be another.
        activityOnce = false;
    }
}

// Within this method only a refusal sets isOccupied; the visitor taking the last place leaves it
// false. With 4 spots, the fourth admission raises InLineGateCounter to 4 and the next call marks
// the gate full. A gate without spots refuses from the first call.
void TicketCounter::AvailablitingCheck(engine::SceneObject* ticketbuyer) {
    NpcController* visitor = ticketbuyer != nullptr ? ticketbuyer->GetComponent<NpcController>() : nullptr;
    if (visitor == nullptr) {
        engine::Log::Warning("counter", gameObject()->name + " was asked to admit something that is no visitor");
        return;
    }
    if (InLineGateCounter >= static_cast<int>(BuyerLinePos.size())) {
        isOccupied = true;
        return;
    }
    // The entry spot is checked before the count rises, so a visitor turned away for lack of one
    // uses up no place.
    engine::SceneObject* entry = TicketLinePos.Get();
    if (entry == nullptr) {
        engine::Log::Warning("counter", gameObject()->name + " has no line entry; visitor not admitted");
        return;
    }
    InLineGateCounter += 1;
    isOccupied = false;
    visitor->HeadToGate(this, &entry->transform());
}

// Hands the current head to StartRide at a ride or to EnterPark at a gate. The body does not take
// the head out of TicketLine itself; the move after the wait works on whatever the line holds by
// then.
engine::Sequence TicketCounter::ReleasePosition() {
    if (TicketLine.empty()) co_return;
    engine::SceneObject* head = TicketLine.front().Get();
    NpcController* visitor = head != nullptr ? head->GetComponent<NpcController>() : nullptr;
    if (isRide) {
        ai = head;
        npcController = visitor;
        if (visitor != nullptr) {
            visitor->StartRide(this);
        } else {
            engine::Log::Warning("counter", gameObject()->name + " has a line head without a visitor; skipped");
        }
    } else {
        // Gives back the place AvailablitingCheck counted. The test keeps the count from going
        // negative, which would let in more visitors than there are spots.
        if (InLineGateCounter > 0) {
            InLineGateCounter -= 1;
        } else {
            engine::Log::Warning("counter", gameObject()->name + " served a visitor it never admitted");
        }
        if (engine::Animator* door = CounterDoor.Get()) {
            door->Rebind();
            door->Play("CounterDoor");
        }
        ai = head;
        npcController = visitor;
        if (visitor != nullptr) visitor->EnterPark(this);
        ParkManager* park = ParkManager::instance.Get();
        OnboardingTutorial* onboarding = OnboardingTutorial::instance.Get();
        // Fires when the gate has just run dry: tutorial value 0, nobody waiting outside, and the
        // count lowered above now at 0. Of 3 admitted visitors only the last one served qualifies.
        if (park != nullptr && onboarding != nullptr && GameConstants::GetTutorial() == 0 &&
            park->OutsideParkBuffer.empty() && InLineGateCounter == 0) {
            Advertising::LogEvent("user_on_counter1_after_opening_chairswing");
            Advertising::LogEvent("chairswing_cashcounter1");
            SetShown(onboarding->arrowPointerMainCounter1, false);
            onboarding->onboardingType = OnboardingTutorial::GoToFirstRideCounter;
            if (onboarding->tutorialobject.empty()) {
                engine::Log::Warning("counter", "onboarding has no tutorial objects; camera pan skipped");
            } else {
                const OnboardingTutorial::TutorialObject& first = onboarding->tutorialobject.front();
                SetShown(first.Cam, true);
                SetShown(onboarding->chairSwingArrow, true);
                if (engine::SceneObject* pos = first.pos.Get()) park->ShowCameraPanningTutorial(&pos->transform());
                StartSequence(park->HideTutorialCam(first.Cam), "HideTutorialCam");
            }
        }
    }
    if (SellerAvailable) {
        if (AudioManager* audio = AudioManager::instance.Get())
            if (engine::AudioSource* sound = audio->NpcEarningDollar.Get()) sound->Play();
        if (ThirdPersonController* player = personController.Get()) player->PlayGiveTicketAnimation();
    } else if (ManagerAvailable) {
        engine::SceneObject* manager = ManagerRef.Get();
        if (auto* animation = manager != nullptr ? manager->GetComponent<ManagerAnimationController>() : nullptr)
            animation->PlayGivingTicketAnimation();
    }
    co_await engine::WaitForSeconds(kLineMoveDelay);
    if (TicketLine.size() > BuyerLinePos.size())
        engine::Log::Warning("counter", gameObject()->name + " holds more visitors than line spots; extras stay put");
    // Testing before the decrement stops the unsigned index at 0: 3 visitors give 2, 1, 0 and an
    // empty line gives none. The size is read after the wait, so visitors who left or joined
    // meanwhile are accounted for.
    for (size_t i = TicketLine.size(); i-- > 0;) {
        engine::SceneObject* waiting = TicketLine[i].Get();
        NpcController* next = waiting != nullptr ? waiting->GetComponent<NpcController>() : nullptr;
        // Skips rather than stops, because lower indices may still have a spot: with 4 spots and 6
        // visitors, indices 5 and 4 stay put while 3 to 0 move.
        if (next == nullptr || i >= BuyerLinePos.size()) continue;
        engine::SceneObject* spot = BuyerLinePos[i].Get();
        if (spot == nullptr) continue;
        next->EnableAiComponents();
        next->SetTarget(&spot->transform());
    }
}

void TicketCounter::GenerateMoney(int multiplier) {
    engine::SceneObject* pileObject = MoneyStackPos.Get();
    if (pileObject == nullptr) return;
    MoneyStockPile* pile = pileObject->GetComponent<MoneyStockPile>();
    if (pile == nullptr) {
        engine::Log::Warning("counter", gameObject()->name + "'s money object carries no pile; money dropped");
        return;
    }
    pile->EarnedMoney(multiplier, &pileObject->transform());
}

void TicketCounter::EntrySpotIsEmpty() {
    INVOKE(DelayedEntrySpotIsEmpty, kGateRefillDelay);
}

// RemoveGateVisitor is called before the buffer is checked, so it happens even when nobody waits
// outside. The first outside visitor is asked in, but this body does not take it out of
// OutsideParkBuffer.
void TicketCounter::DelayedEntrySpotIsEmpty() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    park->RemoveGateVisitor();
    if (park->OutsideParkBuffer.empty()) return;
    if (NpcController* first = park->OutsideParkBuffer.front().Get()) {
        first->BeforeEnterParkCheckGateCounter(TicketCounterNo, this);
    } else {
        engine::Log::Warning("counter", "the first visitor outside the park is gone; nobody asked in");
    }
}

void TicketCounter::DelayGoToDeperturePointForOnboarding() {
    INVOKE(GoToDeperturePointForOnboarding, kDeparturePointDelay);
}

void TicketCounter::GoToDeperturePointForOnboarding() {
    const bool ended = GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey) == OnboardingTutorial::OnboardingEnd;
    if (ParkManager* park = ParkManager::instance.Get()) SetShown(park->DeparturePanelCrossBtn, ended);
    if (OnboardingTutorial* onboarding = OnboardingTutorial::instance.Get())
        SetShown(onboarding->chairSwingArrow, false);
    if (CameraChangeController* cameras = CameraChangeController::instance.Get())
        cameras->ShowDeparturePanelInOnboarding();
}

// Compares bookings, not the visitors standing in TicketLine, so it can be false while the line
// itself still has room. With 4 spots, 3 bookings leave a place and 4 do not.
bool TicketCounter::HasFreePlace() const { return TotalRidersInList < static_cast<int>(BuyerLinePos.size()); }

bool TicketCounter::ReservePlace() {
    if (!HasFreePlace()) return false;
    TotalRidersInList += 1;
    return true;
}

void TicketCounter::ReleasePlace() {
    if (TotalRidersInList > 0) TotalRidersInList -= 1;
}

// Capacity is not enforced here, as ReservePlace is the check that refuses. With 4 spots the
// fourth visitor gets index 3 and sets isOccupied; a fifth would still be appended.
int TicketCounter::JoinLine(engine::SceneObject* visitor) {
    TicketLine.emplace_back(visitor);
    TicketLineIndexNo = static_cast<int>(TicketLine.size()) - 1;
    isOccupied = TicketLine.size() >= BuyerLinePos.size();
    return TicketLineIndexNo;
}

// Everyone behind the visitor moves one index forward, but isOccupied stays as it was until
// OpenLine or a later JoinLine or AvailablitingCheck sets it.
void TicketCounter::LeaveLine(engine::SceneObject* visitor) {
    park_lists::RemoveFirst(TicketLine, engine::Handle<engine::SceneObject>(visitor));
}

void TicketCounter::OpenLine() { isOccupied = false; }

// Hands out seats in rotation without checking that one is free: with 3 seats the results run 0,
// 1, 2, 0. The first line resets an index left over from a larger seat count. A seatCount of 0
// still returns 0, so the caller needs at least one seat.
int TicketCounter::TakeSeat(int seatCount) {
    if (SeatNumber < 0 || SeatNumber >= seatCount) SeatNumber = 0;
    const int seat = SeatNumber;
    SeatNumber = SeatNumber + 1 >= seatCount ? 0 : SeatNumber + 1;
    OccupiedTotalSeats += 1;
    return seat;
}

bool TicketCounter::FreeSeat() {
    // A rider that lost its ride before sitting down leaves without a seat: the count stays at 0.
    if (OccupiedTotalSeats > 0) OccupiedTotalSeats -= 1;
    return OccupiedTotalSeats == 0;
}

void TicketCounter::RearmActivityPopup() { activityOnce = false; }

// SellerAvailable is cleared here because ReleasePosition tests the seller first and would
// otherwise have the character play the gesture for the manager's sales.
void TicketCounter::PlaceManager(engine::SceneObject* manager) {
    SellerAvailable = false;
    ManagerAvailable = true;
    ManagerRef = manager;
    if (auto* zone = GetComponent<engine::BoxCollider>()) zone->SetEnabled(false);
    if (engine::ParticleSystem* marker = TicketCounterParticleSystem.Get()) marker->startColor = kMarkerServing;
}

// Selling stops until the character enters the zone again. ManagerRef keeps its old value, which
// ReleasePosition reads only while ManagerAvailable is set.
void TicketCounter::RemoveManager() {
    if (auto* zone = GetComponent<engine::BoxCollider>()) zone->SetEnabled(true);
    SellerAvailable = false;
    ManagerAvailable = false;
}

engine::Sequence TicketCounter::TurnOnThirdPersonController() {
    co_await engine::WaitForSeconds(kControllerRestoreDelay);
    if (engine::SceneObject* player = playerController.Get())
        if (auto* controller = player->GetComponent<ThirdPersonController>()) controller->SetEnabled(true);
}
