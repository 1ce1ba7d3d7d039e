// A ship's seats and passengers: boards a stop's riders one by one onto the seats, keeps the
// list of passengers aboard for the hazards and the finish, and at the finish hands them over to
// the park's visitor lists. The seat index counts over all stops of a level.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/WorldLocal.h"
#include "park/core/GameClasses.h"

class ShipManager : public engine::Behaviour {
public:
    std::vector<engine::Handle<SpotTarget>> spotTargets;  // seats in boarding order
    std::vector<engine::Handle<NpcController>> NpcOnboard;
    /// Index of the next seat to fill; reset when a ship is created and at the park's boat start.
    inline static engine::WorldLocal<int> currentPosIndex{0};
    int BufferPosCount = 0;  // next park spawn point for arriving passengers
    engine::Handle<engine::SceneObject> SelectedShip;  // seated passengers are parented here
    /// The ship created last; none once it is destroyed.
    inline static engine::WorldInstance<ShipManager> instance;
    std::vector<engine::Handle<engine::SceneObject>> SmokeTrails;
    engine::Handle<engine::VirtualCamera> CutSceneCamera;
    engine::Handle<engine::VirtualCamera> ShipCamera;
    engine::Handle<engine::VirtualCamera> EndCutSceneCamera;
    int NpcRemaining = 0;  // outside-buffer visitors kept at the finish

    void Awake() override;
    /// Sends the riders to the next seats 0.2 s apart, then frees the ship 3 s after the last.
    engine::Sequence MoveTowardsTarget(std::vector<engine::Handle<NpcController>> riders);

    /// Hands the passengers to the park's visitor lists and pays the level's money reward.
    void MoveTowardsFinishPoint();
    /// Removes the newest outside-buffer visitors to make room for the passengers.
    void DestroyExceededNpc();
    /// Sends every passenger to its park spawn point.
    void MoveTowardParkOutsideBuffer();

private:
    /// Sends `rider` to the seat at currentPosIndex and lists it aboard; false (nothing changes)
    /// when it is aboard already, there is no such seat or it cannot walk the deck.
    bool SendToNextSeat(NpcController& rider);
};
