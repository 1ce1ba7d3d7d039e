#include "boat/ShipManager.h"

#include <string>

#include "boat/BoatSceneManager.h"
#include "boat/SpotTarget.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/nav/NavAgent.h"
#include "park/core/Lists.h"
#include "park/visitors/NavmeshAi.h"
#include "park/visitors/NpcController.h"

namespace {
constexpr double kRiderSpacing = 0.2;  // game seconds between two riders setting off
constexpr double kReleaseDelay = 3.0;  // game seconds from the last rider to the ship's release

std::string NameOf(const engine::Behaviour& component) {
    return component.gameObject() ? component.gameObject()->name : std::string("?");
}

/// The boarding is over: the ship can be driven again and the start prompt comes back.
void ReleaseShip() {
    if (const ShipManager* ship = ShipManager::instance.Get())
        if (engine::VirtualCamera* camera = ship->CutSceneCamera.Get()) camera->gameObject()->SetActive(false);
    BoatSceneManager* controller = BoatSceneManager::instance.Get();
    if (controller == nullptr) return;
    if (engine::SplineFollower* follower = controller->mSplineController.Get()) follower->SetEnabled(true);
    if (engine::Canvas* hud = controller->BoatSceneHud.Get()) hud->SetEnabled(true);
    if (engine::SceneObject* prompt = controller->TapToStart.Get()) prompt->SetActive(true);
    // The next press sends the tap-start event again, with this stop's number.
    controller->once = false;
}
}  // namespace

void ShipManager::Awake() {
    currentPosIndex = 0;
    instance = this;
}

bool ShipManager::SendToNextSeat(NpcController& rider) {
    const engine::Handle<NpcController> handle(&rider);
    // A rider already aboard keeps its seat: listing it again would give it a second one.
    if (park_lists::Contains(NpcOnboard, handle)) return false;
    const int index = currentPosIndex;
    SpotTarget* seat = index >= 0 && index < static_cast<int>(spotTargets.size())
                           ? spotTargets[static_cast<size_t>(index)].Get()
                           : nullptr;
    if (seat == nullptr) {
        engine::Log::Warning("boat", NameOf(*this) + " has no seat " + std::to_string(index) + " for " +
                                         NameOf(rider) + "; the rider stays ashore");
        return false;
    }
    NavmeshAi* walker = rider.mNavmeshAi.Get();
    engine::NavAgent* agent = rider.mNavAgent.Get();
    if (walker == nullptr || agent == nullptr) {
        engine::Log::Warning("boat", NameOf(rider) + " has no deck walker; it stays ashore");
        return false;
    }
    agent->SetEnabled(true);
    walker->SetDestination(seat->transform());
    seat->isSpotOccupied = true;
    seat->passenger = rider.gameObject();
    NpcOnboard.push_back(handle);
    return true;
}

engine::Sequence ShipManager::MoveTowardsTarget(std::vector<engine::Handle<NpcController>> riders) {
    // The stop hosts this sequence, so it can outlive the ship (a wreck destroys it): the ship is
    // held by handle and the boarding ends when it is gone.
    const engine::Handle<ShipManager> self(this);
    for (const engine::Handle<NpcController>& handle : riders) {
        ShipManager* ship = self.Get();
        if (ship == nullptr) co_return;
        NpcController* rider = handle.Get();
        if (rider == nullptr || !ship->SendToNextSeat(*rider)) continue;
        co_await engine::WaitForSeconds(kRiderSpacing);
        if (!self) co_return;
        currentPosIndex = currentPosIndex + 1;
    }
    co_await engine::WaitForSeconds(kReleaseDelay);
    if (!self) co_return;
    ReleaseShip();
}
