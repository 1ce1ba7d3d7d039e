// A serving point where visitors queue: a gate counter admits arriving visitors and lets them
// into the park, a ride counter sends them onto its ride. It sells only while the character
// stands in its zone or a hired manager stands at it; each sale serves the head of the line,
// and 0.25 s later the rest of the line moves up one spot.
#pragma once
#include <memory>
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/ComponentCache.h"
#include "engine/Events.h"
#include "engine/Handle.h"
#include "engine/Particles.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/UI.h"
#include "park/core/GameClasses.h"

class TicketCounter : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::SceneObject>> BuyerLinePos;  // line spots, head first; the length is the capacity
    engine::Handle<engine::SceneObject> TicketLinePos;              // the entry spot an admitted visitor walks to first
    std::vector<engine::Handle<engine::SceneObject>> TicketLine;    // visitors in line, head first
    // Read every frame while selling, so kept side by side.
    bool SellerAvailable = false;
    bool ManagerAvailable = false;
    bool once = false;
    bool activityOnce = false;
    bool isRide = false;
    float sellingTime = 0.0f;  // seconds per sale
    float sellingTimeTemp = 0.0f;
    engine::Handle<RideManager> rideManager;
    engine::Handle<engine::Image> progressBar;
    engine::Handle<engine::SceneObject> playerController;

    engine::Handle<engine::ParticleSystem> TicketCounterParticleSystem;
    engine::Handle<engine::SceneObject> ManagerRef;
    bool isOccupied = false;
    engine::Handle<engine::SceneObject> MoneyStackPos;
    int TicketLineIndexNo = 0;
    int SeatNumber = 0;
    int OccupiedTotalSeats = 0;
    std::shared_ptr<engine::EventAsset> FindAvailableTicketPosition;
    engine::Handle<engine::SceneObject> MoneyInstanterPos;
    engine::Handle<engine::SceneObject> Dollar;

private:
    int randomRideNo = 0;

public:
    engine::Handle<engine::Animator> CounterDoor;
    engine::Handle<engine::SceneObject> centeroftrigger;
    int TotalRidersInList = 0;
    int TicketCounterNo = 0;

private:
    engine::Handle<ThirdPersonController> personController;
    engine::Handle<DollarPickup> dollarPickup;

public:
    int InLineGateCounter = 0;
    engine::Handle<engine::SceneObject> ai;
    engine::Handle<NpcController> npcController;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    /// Admits the visitor object `ticketbuyer` to the gate line, or marks the gate full.
    void AvailablitingCheck(engine::SceneObject* ticketbuyer);
    /// Serves the head of the line, then moves the line up after 0.25 s.
    engine::Sequence ReleasePosition();
    /// Adds `multiplier` bills to this counter's money pile; nothing without a pile.
    void GenerateMoney(int multiplier);
    /// Schedules DelayedEntrySpotIsEmpty after 2 s.
    void EntrySpotIsEmpty();
    /// Frees a gate place and asks the first outside visitor to come to this gate.
    void DelayedEntrySpotIsEmpty();
    /// Schedules GoToDeperturePointForOnboarding after 5 s.
    void DelayGoToDeperturePointForOnboarding();
    /// Points the onboarding at the ship's departure panel.
    void GoToDeperturePointForOnboarding();

    // The line, its bookings, the seats and the seller change only through these verbs.
    /// True while fewer visitors are booked (TotalRidersInList) than the line has spots.
    [[nodiscard]] bool HasFreePlace() const;
    /// Books a place for a visitor on its way to the line; false, and nothing booked, when full.
    bool ReservePlace();
    /// Gives back a booked place once its visitor is served; never below 0.
    void ReleasePlace();
    /// Appends `visitor` to the line and marks the line full at capacity; returns its index there.
    int JoinLine(engine::SceneObject* visitor);
    /// Removes the first occurrence of `visitor` from the line.
    void LeaveLine(engine::SceneObject* visitor);
    /// Clears the full mark: the gate admits again.
    void OpenLine();
    /// Seats the next rider on one of `seatCount` seats, handed out in turn; returns the seat index.
    int TakeSeat(int seatCount);
    /// A rider of this counter left its seat; true once nobody of this counter is seated.
    bool FreeSeat();
    /// Lets the out-of-stock popup open again.
    void RearmActivityPopup();
    /// The hired `manager` sells here from now on: no seller needed, zone off, marker green.
    void PlaceManager(engine::SceneObject* manager);
    /// The hired manager is gone: the zone waits for the character again.
    void RemoveManager();

private:
    engine::Sequence TurnOnThirdPersonController();
    void StepTimer();
    void ServeHeadWhenDue();
    void PullCharacter();
    [[nodiscard]] bool HasSellingTime();

    bool warnedNoSellingTime = false;
    // Asked every frame while selling; a visitor and the character keep these for their life.
    engine::ComponentCache<NpcController> headVisitor;
    engine::ComponentCache<ThirdPersonController> pulledController;
};
