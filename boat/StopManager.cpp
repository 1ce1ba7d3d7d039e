/*
 * Takes one stop through a level: GenerateNpc fills Riders with copies of randomly picked park
 * templates, OnTriggerEnter hands that list to the arriving ship's boarding sequence, and
 * DestroyNpcOnRespawn clears it all away. GenerateNpc appends without emptying the list, so on a
 * level reset the destroy call has to come first. The ridersSent flag links these steps: the first
 * arrival sets it, and both spawning and destroying clear it.
 */
#include "boat/StopManager.h"

#include <string>

#include "boat/BoatSceneManager.h"
#include "boat/ShipManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"
#include "park/visitors/NpcController.h"
#include "services/Advertising.h"

namespace {
std::string NameOf(const engine::Behaviour& component) {
    return component.gameObject() ? component.gameObject()->name : std::string("?");
}

size_t TemplateCount() {
    const ParkManager* park = ParkManager::instance.Get();
    return park != nullptr ? park->Npcs.size() : 0;
}

/// The ship stops at the stop and the boarding view takes over from the HUD.
void HaltShip(int stopNumber) {
    if (BoatSceneManager* controller = BoatSceneManager::instance.Get()) {
        // A disabled follower can still take a speed from the drive control without moving, so the
        // ship stays put even while the player keeps holding.
        if (engine::SplineFollower* follower = controller->mSplineController.Get()) follower->SetEnabled(false);
        if (engine::Canvas* hud = controller->BoatSceneHud.Get()) hud->SetEnabled(false);
        controller->StopNumber = stopNumber;
    }
    if (const ShipManager* ship = ShipManager::instance.Get())
        if (engine::VirtualCamera* camera = ship->CutSceneCamera.Get()) camera->gameObject()->SetActive(true);
}
}  // namespace

void StopManager::GenerateNpc() {
    // Cleared ahead of the early returns, so a stop that spawns nobody still halts the next ship
    // to arrive.
    ridersSent = false;
    const ParkManager* park = ParkManager::instance.Get();
    if (SpawnNPCs <= 0) return;
    if (park == nullptr) {
        engine::Log::Warning("boat", NameOf(*this) + ": no park manager, so no visitor templates; no riders wait here");
        return;
    }
    if (park->Npcs.empty()) {
        engine::Log::Warning("boat", NameOf(*this) + ": the park has no visitor templates; no riders wait here");
        return;
    }
    // A rider that fails is skipped, not retried, so Riders can end up shorter than SpawnNPCs: if
    // the first of three fails, Riders[0] stands at SpawnPoints[1].
    for (int i = 0; i < SpawnNPCs; ++i) {
        const int index = GenerateRandomNPCs();
        const engine::SceneObject* original = park->Npcs[static_cast<size_t>(index)].Get();
        if (original == nullptr) {
            engine::Log::Warning("boat", NameOf(*this) + ": visitor template " + std::to_string(index) +
                                             " is gone; one rider fewer");
            continue;
        }
        engine::SceneObject* rider = engine::Instantiate(original, transform());
        const engine::SceneObject* spawn =
            i < static_cast<int>(SpawnPoints.size()) ? SpawnPoints[static_cast<size_t>(i)].Get() : nullptr;
        if (spawn == nullptr)
            engine::Log::Warning("boat", NameOf(*this) + " has no spawn point " + std::to_string(i) +
                                             "; the rider waits at the stop itself");
        rider->transform().SetPosition(spawn != nullptr ? spawn->transform().Position() : transform()->Position());
        NpcController* npc = rider->GetComponent<NpcController>();
        if (npc == nullptr) {
            engine::Log::Warning("boat", "visitor template " + original->name + " is no visitor; no rider made");
            // The copy already exists under this stop and will not be listed in Riders, so
            // DestroyNpcOnRespawn would never find it.
            engine::Destroy(rider);
            continue;
        }
        Riders.emplace_back(npc);
    }
}

int StopManager::GenerateRandomNPCs() {
    const int templates = static_cast<int>(TemplateCount());
    if (templates == 0) {
        engine::Log::Warning("boat", NameOf(*this) + ": no visitor template to pick from");
        return -1;
    }
    // With a single template the rule that consecutive riders differ cannot hold: it serves all.
    if (templates == 1) {
        randomValue = 0;
        tempRandomValue = 0;
        return 0;
    }
    // Draws again until the pick differs from the last one: with three templates and 1 used last,
    // a 1 is rejected while 0 or 2 ends the loop. A single template would loop forever, hence the
    // branch above. tempRandomValue starts at 0, so the first pick passes over template 0.
    do {
        randomValue = engine::Random::Range(0, templates);
    } while (randomValue == tempRandomValue);
    tempRandomValue = randomValue;
    return randomValue;
}

void StopManager::DestroyNpcOnRespawn() {
    // The boarding works on these riders, so it ends before they are destroyed.
    StopBoarding();
    for (const engine::Handle<NpcController>& rider : Riders)
        if (NpcController* npc = rider.Get()) engine::Destroy(npc->gameObject());
    Riders.clear();
    ridersSent = false;
}

void StopManager::StopBoarding() {
    StopSequence(boarding);
    boarding = {};
}

void StopManager::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(Tags::Ship)) return;
    ShipManager* ship = other->GetComponent<ShipManager>();
    if (ship == nullptr) {
        engine::Log::Warning("boat", other->gameObject()->name + " is tagged Ship but has no ship manager; " +
                                         NameOf(*this) + " lets it pass");
        return;
    }
    // The riders go aboard once per level reset: the ship touching the zone again (its hull
    // swinging out and back while it halts) would send them to fresh seats and list them twice.
    if (ridersSent) return;
    // Set only after the ship manager is found, so a tagged collider without one does not use up
    // the stop's boarding.
    ridersSent = true;

    // The stored level counts from 0: level 0 at stop 2 logs level_1_boat_passenger_pickup2.
    Advertising::LogEvent("level_" + std::to_string(GameConstants::GetLevelNoUnlock() + 1) +
                          "_boat_passenger_pickup" + std::to_string(StopNumber));
    HaltShip(StopNumber);
    // The id is kept so that StopBoarding can end this run early.
    boarding = StartSequence(ship->MoveTowardsTarget(Riders), MEMBER_NAME(ShipManager, MoveTowardsTarget));
}
