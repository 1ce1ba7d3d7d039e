/*
 * Turns a stay in the departure zone into either the trip to the boat level or the claim panel.
 * The trigger events set `PlayerAvailable` and the character's busy flag; Update reads the former,
 * runs the timer down and, when it ends, picks the path by whether the newest ship is claimed.
 * `once` limits that choice to a single time per stay, and leaving the zone clears it.
 * SwitchToShipScene ends the stay itself, so the pull toward the centre stops within the same
 * frame.
 */
#include "boat/SceneSwitch.h"

#include <algorithm>
#include <string>

#include "boat/ShipUnlockingManager.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/interface/UIManager.h"
#include "services/Advertising.h"

namespace {
constexpr float kPullRate = 3.0f;  // each frame the character covers frame time x 3 of its way to the centre

// Null while there is no park manager or it has no controller, so callers must check the result.
ThirdPersonController* Character() {
    const ParkManager* park = ParkManager::instance.Get();
    return park != nullptr ? park->PlayerController.Get() : nullptr;
}

void SetBusy(bool busy) {
    if (ThirdPersonController* player = Character()) player->isBusy = busy;
}
}  // namespace

void SceneSwitch::Start() {
    instance = this;
    switchingTimeTemp = switchingTime;
}

void SceneSwitch::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(Tags::Player)) return;
    SetBusy(true);
    PlayerAvailable = true;
}

void SceneSwitch::OnTriggerExit(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(Tags::Player)) return;
    PlayerAvailable = false;
    SetBusy(false);
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(0.0f);
    once = false;
    // Leaving early forfeits the time already served: with a hold time of 2 s, going out after 1.5
    // s makes the next visit start at 2 s again, not at 0.5 s.
    switchingTimeTemp = switchingTime;
}

void SceneSwitch::OnDisable() {
    // Hidden under the character (the zone sends no exit then): the character is free again.
    if (PlayerAvailable) SetBusy(false);
    PlayerAvailable = false;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(0.0f);
    once = false;
}

void SceneSwitch::Update() {
    if (!PlayerAvailable) return;
    const float dt = engine::Time::deltaTime();
    switchingTimeTemp -= dt;
    engine::Image* bar = progressBar.Get();
    // The fill is the share of time left, so 1.5 s of 2 s shows 0.75. A hold time of 0 gives an
    // empty bar instead of a division by zero.
    if (bar != nullptr) bar->SetFillAmount(switchingTime > 0.0f ? switchingTimeTemp / switchingTime : 0.0f);
    if (switchingTimeTemp <= 0.0f && !once) {
        // Set before either path is taken. The timer is refilled below and runs down again while
        // the character stays, and without this flag the panel would open once per hold time.
        once = true;
        if (bar != nullptr) {
            switchingTimeTemp = switchingTime;
            bar->SetFillAmount(0.0f);
            if (GameConstants::GetShipNoClaim(GameConstants::GetShipNoUnlock()) == 1)
                SwitchToShipScene();
            else
                OpenClaimPanel();
        }
    }
    // Once the switch has put the character at the park's start it stays there.
    if (!PlayerAvailable) return;
    PullCharacter(dt);
}

void SceneSwitch::PullCharacter(float dt) {
    ThirdPersonController* player = Character();
    const engine::SceneObject* centre = centeroftrigger.Get();
    if (player == nullptr || centre == nullptr) return;
    // At 0.02 s per frame the share is 0.06, so a character 10 units away moves 0.6 units and then
    // less each frame. The clamp matters for frames longer than a third of a second, which would
    // otherwise carry it past the centre.
    const float f = std::clamp(dt * kPullRate, 0.0f, 1.0f);
    engine::Transform& body = *player->transform();
    const engine::Vec3 p = body.Position();
    body.SetPosition(p + (centre->transform().Position() - p) * f);
    body.SetRotation(engine::Slerp(body.Rotation(), centre->transform().Rotation(), f));
}

void SceneSwitch::OpenClaimPanel() {
    ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get();
    if (ships == nullptr) {
        engine::Log::Warning("boat", "departure point: no ship-unlocking manager; the claim panel stays shut");
        return;
    }
    // The panel opens before the picture is looked up, so a missing image or an index outside the
    // table changes nothing but the picture.
    if (UIManager* ui = UIManager::instance.Get()) ui->ShowCanvas(ships->ClaimNewShipPanel.Get());
    const int ship = GameConstants::GetShipNoUnlock();
    engine::Image* picture = ships->claimableShipImage.Get();
    if (picture == nullptr) return;
    if (ship >= 0 && ship < static_cast<int>(ships->ShipSelectionImages.size()))
        picture->sprite = ships->ShipSelectionImages[static_cast<size_t>(ship)];
    else
        engine::Log::Warning("boat", "no ship picture for ship " + std::to_string(ship) + "; the claim panel keeps its own");
}

void SceneSwitch::SwitchToShipScene() {
    // Cleared before the character is moved: Update checks it again after this call, and a set
    // flag would drag the character back toward the zone.
    PlayerAvailable = false;
    ParkManager* park = ParkManager::instance.Get();
    if (park != nullptr) park->SwitchPlayerPosition();
    if (const OnboardingTutorial* tutorial = OnboardingTutorial::instance.Get())
        if (engine::SceneObject* cam = tutorial->FerrisWheelCam.Get()) cam->SetActive(false);
    // The reported level is the stored number plus one, so 0 gives
    // "boat_level_1_departure_pointer". It is sent before the park check, so a departure that
    // cannot start is counted too.
    Advertising::LogEvent("boat_level_" + std::to_string(GameConstants::GetLevelNoUnlock() + 1) + "_departure_pointer");
    if (park == nullptr) {
        engine::Log::Error("boat", "departure point without a park manager; the boat level cannot start");
        return;
    }
    // The timed-interstitial countdown stands still until the park comes back.
    park->HoldTimedInterstitials();
    if (engine::SceneObject* loading = park->LoadingCanvas.Get()) loading->SetActive(true);
    Advertising::hideadaptiveBanner();
    Advertising::ShowRectBannerAd();
    park->DelayCall();
}
