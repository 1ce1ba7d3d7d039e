// One park visitor (also a boat passenger and the juggler): its state machine, its route through
// gate lines, ride lines and the inside buffer, being served and riding, and the switch from the
// boat's navigation agent to the park's path follower. Arrivals are detected once per rising edge
// of the path follower's end-of-path flag, in the frame where it rises.
#pragma once
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Events.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Rendering.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RigidBody.h"
#include "engine/WorldLocal.h"
#include "park/core/GameClasses.h"

class NpcController : public engine::Behaviour {
public:
    enum ActiveState {
        OutsidePark = 0,
        GoingTowardsParkTicketCounter = 1,
        GoingTowardRide = 2,
        GoingTowardNewQueueOfRide = 3,
        EnteringBuffer = 4,
        ExitingPark = 5,
        InRide = 6,
        InQueue = 7,
        InBuffer = 8,
        JokerOnTargetReach = 9,
    };

    enum NpcType {
        Elite = 0,
        UpperAverage = 1,
        Average = 2,
        Middle = 3,
        Low = 4,
        Vip = 5,
    };

    // Scoped: its first enumerator shares the name of the ticket counter class.
    enum class AIDestination {
        TicketCounter = 0,
        ChairSwing = 1,
        Others = 2,
    };

    NpcType npcType = Low;
    ActiveState NpcActiveState = OutsidePark;
    AIDestination aiDestination = AIDestination::TicketCounter;
    engine::Handle<RideManager> CurrentAssignedRide;
    int totalRides = 0;
    int RidesTaken = 0;
    engine::Handle<engine::PathFollower> mAiPath;
    engine::Handle<NpcAnimationController> mNpcAnimationController;
    // Read every frame and physics step with the two handles above, so kept beside them.
    bool isAtDestination = false;
    bool onceIdle = true;
    engine::Handle<engine::DestinationSetter> mNpcDestinationSetter;
    engine::Handle<engine::Seeker> mPathRequester;
    engine::Handle<engine::CharacterMover> mCapsuleMover;
    engine::Handle<NavmeshAi> mNavmeshAi;          // only on visitors that walk on the boat deck
    engine::Handle<engine::NavAgent> mNavAgent;    // only together with mNavmeshAi
    engine::Handle<TicketCounter> mTicketCounter;
    engine::Handle<RideManager> mRideManager;
    bool inLine = false;
    // One gate event per entry counter, in the park manager's entry-counter order.
    std::vector<std::shared_ptr<engine::EventAsset>> FindAvailableTicketCounterList;
    engine::Handle<engine::SceneObject> endOfPathEffect;
    engine::Handle<engine::SceneObject> tr;
    bool onBoard = false;
    engine::Handle<engine::SceneObject> RigObject;
    engine::Handle<engine::SceneObject> HoldingObject;
    std::vector<std::shared_ptr<engine::Material>> CottonCandyMaterials;
    inline static engine::WorldLocal<bool> isOnceForTutorial{false};
    engine::Vec3 lastTarget{0.0f, 0.0f, 0.0f};
    int randomCounterNo = 0;
    // The ragdoll parts stripped from the holding rig, in this order.
    std::vector<std::type_index> componentsToRemoveTypes{
        typeid(engine::BoxCollider), typeid(engine::CharacterJoint), typeid(engine::RigidBody)};
    std::vector<engine::Handle<RideManager>> weightedRides;
    std::vector<float> weights;
    bool inQueue = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    /// Drops the boat walker and agent, turns the path follower and seeker on; the destination
    /// setter follows 0.5 s later.
    void EnableAiComponents();
    /// Walks toward `target` (the destination setter's target).
    void SetTarget(engine::Transform* target);
    /// Asks every free gate, in entry-counter order, to admit this visitor.
    void BeforeEnterParkCheckGateCounter();
    /// Asks gate `ticketcounterNo` (whose counter is `ticketCounter`) to admit this visitor.
    void BeforeEnterParkCheckGateCounter(int ticketcounterNo, TicketCounter* ticketCounter);
    /// Raises the event of a random free gate with this visitor; `counterNo` is not read.
    void GetAvailablePosition(int counterNo);
    /// Joins the line of the gate that admitted it.
    void StandInParkLine();
    /// Joins the line of the ride counter at randomCounterNo.
    void StandInLine();
    /// Joins the line of the ride counter at index `counterNo` of the chosen ride.
    void StandInLine(int counterNo);
    /// Heads to the ride counter at randomCounterNo when its line has room.
    void GoToRide();
    /// Heads to the ride counter at index `counterno` when its line has room.
    void GoToRide(int counterno);
    /// Heads to the next inside-buffer position and waits there.
    void MoveNpcToBuffer();
    /// Leaves the buffer for the first counter of its ride with room; stays when none has.
    void GoToRideFromBuffer();
    /// Leaves the buffer for the ride counter at randomCounterNo.
    void MoveNpcFromBufferToRide();
    /// Leaves the buffer for the ride counter at index `counterNumber`.
    void MoveNpcFromBufferToRide(int counterNumber);
    /// What an arrival leads to in the current state.
    void OnNpcReachTarget();
    /// Snaps to the world position and rotation of `target`.
    void ChangeRotation(engine::Transform* target);
    /// Same as ChangeRotation(target).
    void DisableAiComponents(engine::Transform* target);
    /// Removes the boat walker and agent and stops all path following.
    void DisableAi();
    /// Schedules InactiveAI after 0.1 s.
    void DelayedInActivate();
    /// Turns off the capsule, the seeker and this component.
    void InactiveAI();
    /// Pauses the path follower for 0.5 s.
    engine::Sequence DisableAiPathForAMoment();
    /// Turns the destination setter on.
    void EnableNpcDestinationSetter();

    /// Served at gate `ticketCounter`: pays the entry money and heads to its first ride.
    void EnterPark(TicketCounter* ticketCounter);
    /// Served at ride counter `ticketCounter`: pays, then rides or holds a candy for the ride time.
    void StartRide(TicketCounter* ticketCounter);
    /// A weighted random open ride other than the current one; null when there is none.
    RideManager* ChooseRide();
    /// Sets totalRides from the visitor type and the number of open rides.
    void RidesCounterManager();
    /// The next ride, the inside buffer, or the exit once every ride is taken.
    void NextRide();
    /// Shows the candy in the visitor's hands.
    void HoldThings();
    /// Leaves the seat at the ride's exit point and moves on.
    void EndRide();
    /// Ends the candy time at the counter and moves on.
    void EndActivity();

    // Set by the gate counters and the park manager's hand-overs; nobody else writes these fields.
    /// Admitted by `gate`: walks to its entry spot `entry` and joins the line on arrival.
    void HeadToGate(TicketCounter* gate, engine::Transform* entry);
    /// The ride this visitor is sent to next; null for none.
    void AssignRide(RideManager* ride);
    /// The counter whose line this visitor belongs to or heads for.
    void AssignCounter(TicketCounter* counter);
    /// Gives the visitor its type and, from it, the number of rides it takes.
    void AssignType(NpcType type);

private:
    // The rising edge of the path follower's end-of-path flag, kept out of the per-frame check.
    void ArriveAtEndOfPath(engine::PathFollower& follower);
    void RunBufferAnimation();
    // Drops the deck walker and agent; seeker, path follower and can-move all `on` or all off.
    void SwitchPathFinding(bool on);
    // Joins the counter's line and walks to the spot it got.
    void JoinLine(TicketCounter& counter);
    // The chosen ride's counter at `index`; null (logged) without a ride or past its counters.
    TicketCounter* RideCounter(int index);
    void HeadToRideCounter(int index, ActiveState state);
    void LeaveBuffer();
    void MoveNpcFromBufferToRide(int counterNumber, bool newQueue);
    void PayAt(TicketCounter& counter, int bills, int vipBills, bool vipTriples);
    void SendOnward();
    void ResumeWalking();
    int WeightedRandom(const std::vector<float>& candidateWeights);
    engine::Sequence RidingSequence();
    engine::Sequence ActivitySequence();
};
