// Every prompt follows one order: the panel (once per run), the stick let go and its canvas
// switched off, the departure point and the ship-stand camera switched on, the guidance arrow
// hidden, and "DisableCamera" 3 s later to give the view and the stick back.
#include "park/character/CameraChangeController.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/input/TouchStick.h"
#include "park/character/DirectionArrow.h"
#include "park/core/GameConstants.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/UIManager.h"
#include "services/Advertising.h"


namespace {
constexpr std::string_view kTag = "camera";
constexpr double kFirstPromptDelay = 15.0;  // seconds after the first frame
constexpr double kPromptLength = 3.0;       // seconds

// Prefers the controller wired to this component and falls back to the park's player; returns null
// when neither exists or the player has no arrow, so callers must test the result.
DirectionArrow* Arrow(const CameraChangeController& self) {
    ThirdPersonController* player = self.tpsController.Get();
    if (player == nullptr)
        if (ParkManager* park = ParkManager::instance.Get()) player = park->PlayerController.Get();
    return player ? player->mDirectionArrow.Get() : nullptr;
}

bool IsOnboardingOver() {
    return GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey) == OnboardingTutorial::OnboardingEnd;
}

// Lets go of the stick and hides its canvas, so the player cannot walk away during the swing.
void TakeTheStick(ParkManager& park) {
    // Whoever calls this must also schedule DisableCamera, which is what switches the canvas back
    // on.
    if (engine::TouchStick* stick = park.touchJoystick.Get()) stick->ReleaseAllTouches();
    if (engine::Canvas* canvas = park.JoystickCanvas.Get()) canvas->SetEnabled(false);
}

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void CameraChangeController::Start() {
    instance = this;
    // A zero or negative interval cannot space out a repeating call, so it is replaced before the
    // schedule is made.
    if (repeatRate <= 0.0f) {
        engine::Log::Warning(kTag, "departure prompt repeat rate " + std::to_string(repeatRate) + " s; using 25 s");
        repeatRate = 25.0f;
    }
    if (!ShipStandCamera) engine::Log::Warning(kTag, "departure prompt has no ship-stand camera");
    // With the default rate, attempts fall about 15, 40 and 65 s after the first frame. An attempt
    // that is skipped simply waits for the next one.
    INVOKE_REPEATING(EnableCamera, kFirstPromptDelay, repeatRate);
}

// Every condition is tested before anything is changed, so a skipped prompt leaves the stick, the
// camera and the arrow as they were.
void CameraChangeController::EnableCamera() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    const ThirdPersonController* player = tpsController.Get();
    if (GameConstants::GetTutorial() == 0 || !IsOnboardingOver()) return;
    // The limit is raised to at least 0 before the cast, since a negative int would become a huge
    // size_t and let any crowd pass. With the default of 1, one visitor passes and two skip the
    // prompt.
    if (park->TotalNPCListInPark.size() > static_cast<size_t>(std::max(desiredListSize, 0))) return;
    // A missing controller counts as not busy, so the prompt still runs without one.
    if (ParkManager::isBoatScene || (player != nullptr && player->isBusy)) return;

    ShowDeparturePanel();
    TakeTheStick(*park);
    SetShown(park->SceneShiftingPoint, true);
    SetShown(ShipStandCamera, true);
    ::DirectionArrow* arrow = Arrow(*this);
    const engine::SceneObject* model = arrow ? arrow->arrow.Get() : nullptr;
    // Must be read before HideArrow below, or DisableCamera would find false and leave the arrow
    // hidden after the swing.
    isArrowActiveBefore = model != nullptr && model->activeSelf();
    if (arrow) arrow->HideArrow();
    INVOKE(DisableCamera, kPromptLength);
}

void CameraChangeController::ShowDeparturePanel() {
    if (!_doShowDeparturePanel) return;
    if (UIManager* ui = UIManager::instance.Get()) ui->ShowCanvas(ui->DeparturePanel.Get());
    else engine::Log::Warning(kTag, "no user interface to show the departure panel on");
    // Cleared on the first call whether or not an interface was found, so the event below is
    // attempted once per run however often prompts repeat.
    _doShowDeparturePanel = false;
    if (!Advertising::LogEvent("boat_departure_popup_appeared"))
        engine::Log::Warning(kTag, "no advertising manager; boat_departure_popup_appeared not sent");
}

void CameraChangeController::ShowDeparturePanelInOnboarding() {
    ShowDeparturePanel();
    if (ParkManager* park = ParkManager::instance.Get()) {
        TakeTheStick(*park);
        SetShown(park->SceneShiftingPoint, true);
    }
    SetShown(ShipStandCamera, true);
    // The leading :: is needed because inside this class DirectionArrow names the handle member,
    // which hides the arrow's type.
    if (::DirectionArrow* arrow = Arrow(*this)) arrow->HideArrow();
    INVOKE(DisableCamera, kPromptLength);
}

void CameraChangeController::ShowShipStandCamOnce() {
    SetShown(ShipStandCamera, true);
    if (ParkManager* park = ParkManager::instance.Get()) TakeTheStick(*park);
    if (::DirectionArrow* arrow = Arrow(*this)) arrow->HideArrow();
    INVOKE(DisableCamera, kPromptLength);
}

void CameraChangeController::DisableCamera() {
    SetShown(ShipStandCamera, false);
    // While the onboarding is still running the arrow comes back unconditionally; afterwards it
    // returns only if the last EnableCamera prompt found it showing. The departure point that a
    // prompt switched on is left on.
    if (!IsOnboardingOver() || isArrowActiveBefore)
        if (::DirectionArrow* arrow = Arrow(*this)) arrow->ShowArrow();
    if (ParkManager* park = ParkManager::instance.Get())
        if (engine::Canvas* canvas = park->JoystickCanvas.Get()) canvas->SetEnabled(true);
}
