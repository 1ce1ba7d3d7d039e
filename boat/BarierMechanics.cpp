/*
 * Ties the park's shared traffic light to one barrier's trigger zone. A ship that enters is kept
 * in shipInZone and sets inTrigger, which lets Update copy isRed to the lamps each frame. Leaving
 * the zone and vanishing inside it both end in ShipLeft, which clears that state and turns the
 * panel off. The sounds and the obstacle reset do not depend on the zone state.
 */
#include "boat/BarierMechanics.h"

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"

namespace {
// The gate's moving obstacles restart somewhere on the first fifth of their loop.
constexpr float kResetSpan = 0.21f;

bool IsShip(const engine::Collider* other) {
    return other != nullptr && other->gameObject()->CompareTag(Tags::Ship);
}

void ShowImageObject(const engine::Handle<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.Get()) i->gameObject()->SetActive(shown);
}

void PlayClip(engine::AudioSource* source, const std::vector<engine::AudioClip>& clips, size_t index) {
    // An empty clip list fails this test for every index, so nothing is read past its end.
    if (source == nullptr || index >= clips.size()) {
        engine::Log::Warning("boat", "barrier sound without a source or clip; not played");
        return;
    }
    source->clip = clips[index];
    source->Play();
}
}  // namespace

void BarierMechanics::OnTriggerEnter(engine::Collider* other) {
    if (!IsShip(other)) return;
    inTrigger = true;
    shipInZone = other;
    // The gate's animation runs from the ship's first visit on.
    if (auto* gate = GetComponent<engine::Animator>()) gate->SetEnabled(true);
    ParkManager* park = ParkManager::instance.Get();
    // The zone state is already set by now, so a missing park costs just the panel.
    if (park == nullptr) return;
    if (engine::Canvas* signal = park->TrafficSignalUI.Get()) signal->SetEnabled(true);
    ShowImageObject(park->TrafficSignal, true);
}

void BarierMechanics::OnTriggerExit(engine::Collider* other) {
    if (IsShip(other)) ShipLeft();
}

void BarierMechanics::ShipLeft() {
    inTrigger = false;
    shipInZone = nullptr;
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    if (engine::Canvas* signal = park->TrafficSignalUI.Get()) signal->SetEnabled(false);
    ShowImageObject(park->TrafficSignal, false);
}

void BarierMechanics::Update() {
    if (!inTrigger) return;
    const engine::Collider* ship = shipInZone.Get();
    // A ship that is switched off but still exists also counts as gone, so a live handle is not
    // enough.
    if (ship == nullptr || !ship->IsActiveAndEnabled()) {
        engine::Log::Info("boat", gameObject()->name + ": the ship in the zone went away without leaving it");
        ShipLeft();
        return;
    }
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    ShowImageObject(park->Red, isRed);
    ShowImageObject(park->Green, !isRed);
}

void BarierMechanics::PlayBarrierOpeningSound() { PlayClip(audioSource.Get(), clips, 0); }

void BarierMechanics::PlayBarrierClosingSound() { PlayClip(audioSource.Get(), clips, 1); }

void BarierMechanics::ResetPosition() {
    for (const auto& follower : MovingObstacles) {
        engine::SplineFollower* obstacle = follower.Get();
        if (obstacle == nullptr) continue;
        // Each obstacle draws its own place and gets it before it is enabled, so a stopped one
        // resumes from there.
        obstacle->position = engine::Random::Range(0.0f, kResetSpan);
        obstacle->SetEnabled(true);
    }
}
