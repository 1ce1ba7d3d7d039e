/*
 * Polls the distance between a seat and its passenger each frame and, once the passenger is near
 * enough, runs the seating step that marks the visitor as on board and hangs it under the ship.
 * The poll does nothing until isSpotOccupied is set, so a passenger handle alone does not start
 * it. Disabling the seat clears both flags for the next use.
 */
#include "boat/SpotTarget.h"

#include "boat/ShipManager.h"
#include "engine/Audio.h"
#include "engine/Transform.h"
#include "engine/nav/PathFollower.h"
#include "park/interface/AudioManager.h"
#include "park/visitors/NpcController.h"

namespace {
// A passenger this close to its seat counts as seated; the walker covers the rest on the moving deck.
constexpr float kSeatReach = 2.0f;
}  // namespace

void SpotTarget::Update() {
    // onTargetReached works as a latch: without it the sound would restart on every frame the
    // rider sits within reach.
    if (!isSpotOccupied || onTargetReached) return;
    const engine::SceneObject* rider = passenger.Get();
    if (rider == nullptr) return;
    if (engine::Distance(rider->transform().Position(), transform()->Position()) <= kSeatReach) OnTargetReached();
}

void SpotTarget::OnTargetReached() {
    onTargetReached = true;
    if (const AudioManager* audio = AudioManager::instance.Get())
        if (engine::AudioSource* sitting = audio->BoatNPCSittingAudioSource.Get()) sitting->Play();
    engine::SceneObject* rider = passenger.Get();
    if (rider == nullptr) return;
    mineBotAi = rider->GetComponent<NpcController>();
    if (NpcController* npc = mineBotAi.Get()) {
        npc->onBoard = true;
        if (engine::PathFollower* follower = npc->mAiPath.Get()) follower->canMove = true;
    }
    // The newest ship carries every seated passenger.
    const ShipManager* ship = ShipManager::instance.Get();
    if (engine::SceneObject* deck = ship != nullptr ? ship->SelectedShip.Get() : nullptr)
        rider->transform().SetParent(&deck->transform(), true);
}

// The passenger and mineBotAi handles keep their old values; the cleared isSpotOccupied is what
// stops Update from acting on them.
void SpotTarget::ResetValue() {
    isSpotOccupied = false;
    onTargetReached = false;
}

void SpotTarget::OnDisable() { ResetValue(); }
