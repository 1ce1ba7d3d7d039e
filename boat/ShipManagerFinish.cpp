// The ship's side of the finish: the park's buffers make room, the passengers join the park's
// visitor lists (after the first two levels only as many as fill the available list to five),
// the level's money reward lands on the park's pile and the passengers walk to the park's
// outside spawn points.
#include <algorithm>
#include <string>

#include "boat/BoatSceneManager.h"
#include "boat/ShipManager.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/visitors/NpcController.h"

namespace {
constexpr int kOutsideBufferLimit = 44;  // outside visitors plus arriving passengers
constexpr int kInsideBufferLimit = 90;   // inside visitors plus arriving passengers at which to trim
constexpr int kInsideBufferKept = 50;
constexpr int kEarlyLevels = 2;          // levels after which the available visitors stay few
constexpr int kEarlyAvailableCap = 5;
constexpr int kRewardNoRide = 30;        // bills
constexpr int kRewardOneRide = 55;       // bills
constexpr int kRewardPerPassenger = 2;   // bills, with two or more rides open

template <class T>
int Count(const std::vector<T>& list) {
    return static_cast<int>(list.size());
}

int Reward(int rides, int passengers) {
    if (rides == 0) return kRewardNoRide;
    if (rides == 1) return kRewardOneRide;
    return passengers * kRewardPerPassenger;
}
}  // namespace

void ShipManager::MoveTowardsFinishPoint() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) {
        engine::Log::Error("boat", "hand-over without a park manager; the passengers stay aboard");
        return;
    }
    const size_t listed = NpcOnboard.size();
    std::erase_if(NpcOnboard, [](const auto& npc) { return !npc || npc->gameObject()->IsDestroyPending(); });
    if (NpcOnboard.size() != listed)
        engine::Log::Warning("boat", "dropped " + std::to_string(listed - NpcOnboard.size()) +
                                         " destroyed passenger(s) before the hand-over");
    for (const auto& npc : NpcOnboard) npc->onBoard = true;

    const int arriving = Count(NpcOnboard);
    if (arriving + Count(park->OutsideParkBuffer) > kOutsideBufferLimit) DestroyExceededNpc();
    if (GameConstants::GetFirstTimeGamePlay() == 1 && Count(park->InsideParkBuffer) + arriving >= kInsideBufferLimit)
        park->TrimInsideBuffer(kInsideBufferKept);

    // After the first levels the available list is topped up to five with this ship's first
    // passengers; the others leave, and nobody already in the park is touched.
    if (GameConstants::GetLevelNoUnlock() <= kEarlyLevels) {
        const int room = std::max(0, kEarlyAvailableCap - Count(park->AvailableNPC));
        while (Count(NpcOnboard) > room) {
            engine::Destroy(NpcOnboard.back()->gameObject());
            NpcOnboard.pop_back();
        }
    }
    park->AdmitArrivingVisitors(NpcOnboard);

    park->GenerateMoney(Reward(Count(park->AvailableRidesInPark), arriving));
    park->ShowTotalNpcInPark();
    MoveTowardParkOutsideBuffer();
    if (BoatSceneManager* boat = BoatSceneManager::instance.Get())
        boat->DestroywithDelayShipSceneObjects();
    else
        engine::Log::Warning("boat", "no boat level controller to empty the ship after the hand-over");
}

void ShipManager::DestroyExceededNpc() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    NpcRemaining = std::max(0, Count(park->OutsideParkBuffer) - Count(NpcOnboard));
    park->TrimOutsideBuffer(NpcRemaining);
}

void ShipManager::MoveTowardParkOutsideBuffer() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    BoatSceneManager* boat = BoatSceneManager::instance.Get();
    engine::SceneObject* parent = boat != nullptr ? boat->parentNpc.Get() : nullptr;
    if (parent == nullptr) engine::Log::Warning("boat", "no parent for arriving passengers; they keep the ship's");
    const int points = Count(park->NpcSpawnPos);
    for (const auto& handle : NpcOnboard) {
        NpcController* npc = handle.Get();
        if (npc == nullptr || npc->gameObject()->IsDestroyPending()) continue;
        npc->SetEnabled(true);
        if (parent != nullptr) npc->transform()->SetParent(&parent->transform());
        npc->EnableAiComponents();
        if (points == 0) {
            engine::Log::Error("boat", "the park has no spawn points; passengers stay on the pier");
            continue;
        }
        if (BufferPosCount >= points || BufferPosCount < 0)
            engine::Log::Warning("boat", "more passengers than park spawn points; points are shared");
        const int index = ((BufferPosCount % points) + points) % points;
        if (engine::SceneObject* point = park->NpcSpawnPos[static_cast<size_t>(index)].Get())
            npc->SetTarget(&point->transform());
        BufferPosCount += 1;
    }
}
