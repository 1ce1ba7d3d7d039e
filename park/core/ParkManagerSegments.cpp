// Park segments and camera pans: the restore of bought segments at start, the unlock of the
// segment on sale, the showcase of the next one, the pan toward a surface the player can afford
// and the short tutorial pans and pointers. Every segment index is checked against both lists,
// so a saved index past the end counts as a finished park.
#include <algorithm>

#include "engine/Log.h"
#include "engine/UI.h"
#include "park/unlocks/Bridge.h"
#include "park/character/CameraChangeController.h"
#include "park/character/DirectionArrow.h"
#include "park/core/GameConstants.h"
#include "park/core/Lists.h"
#include "park/unlocks/Land.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/unlocks/UnlockLand.h"
#include "services/Advertising.h"

namespace {

// The pointer is fetched from the handle at the moment of the call, so an empty slot simply does
// nothing and the camera and pan code below needs no null tests around its switches.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetCanvas(const engine::Handle<engine::Canvas>& canvas, bool on) {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(on);
}

// Reads the step stored under OnboardingStepKey, not the onboardingType field of the tutorial
// component. Setting that field alone, as UnlockSegment does, does not change this answer.
bool AtOnboardingEnd() {
    return GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey) == OnboardingTutorial::OnboardingEnd;
}
}  // namespace

namespace {
struct SegmentParts {
    RideManager* ride = nullptr;
    Bridge* bridge = nullptr;
    Land* land = nullptr;
};

// All three pointers stay null for an index outside the list or an empty slot, so callers test
// each part and need no range check for memory safety. One segment may carry more than one of the
// components.
SegmentParts PartsOf(const ParkManager& park, int index) {
    SegmentParts parts;
    if (index < 0 || static_cast<size_t>(index) >= park.UnlockableSegments.size()) return parts;
    engine::SceneObject* segment = park.UnlockableSegments[static_cast<size_t>(index)].Get();
    if (segment == nullptr) return parts;
    parts.ride = segment->GetComponent<RideManager>();
    parts.bridge = segment->GetComponent<Bridge>();
    parts.land = segment->GetComponent<Land>();
    return parts;
}

// The arrow is reached through the player controller. If either is absent the result is null and
// the arrow helpers below do nothing.
DirectionArrow* GuidanceArrow(const ParkManager& park) {
    ThirdPersonController* controller = park.PlayerController.Get();
    return controller != nullptr ? controller->mDirectionArrow.Get() : nullptr;
}

void AimArrow(const ParkManager& park, const engine::Handle<engine::SceneObject>& target, bool turnOn) {
    if (DirectionArrow* arrow = GuidanceArrow(park)) arrow->SetTarget(target.Get(), turnOn);
}

void HideGuidanceArrow(const ParkManager& park) {
    if (DirectionArrow* arrow = GuidanceArrow(park)) arrow->HideArrow();
}

void ShowGuidanceArrow(const ParkManager& park) {
    if (DirectionArrow* arrow = GuidanceArrow(park)) arrow->ShowArrow();
}

// Switches only the arrow's model object and leaves the target alone, unlike AimArrow. It does not
// go through HideArrow or ShowArrow.
void SetArrowModel(const ParkManager& park, bool shown) {
    if (DirectionArrow* arrow = GuidanceArrow(park)) SetShown(arrow->arrow, shown);
}

void ReleaseStick(const ParkManager& park) {
    if (engine::TouchStick* stick = park.touchJoystick.Get()) stick->ReleaseAllTouches();
}

// Signed on purpose of comparison with CurrentSegment: against an unsigned size, an index of -1
// would turn into a huge number.
int SegmentCount(const ParkManager& park) { return static_cast<int>(park.UnlockableSegments.size()); }

// PurchasableSegments runs parallel to UnlockableSegments by index but is a separate list that may
// be shorter, so it needs its own range check.
UnlockLand* SurfaceAt(const ParkManager& park, int index) {
    if (index < 0 || static_cast<size_t>(index) >= park.PurchasableSegments.size()) return nullptr;
    return park.PurchasableSegments[static_cast<size_t>(index)].Get();
}

// The result points into the tutorial's own vector and holds only while that vector is unchanged.
// Callers therefore copy the pos and Cam handles out before they start anything else.
const OnboardingTutorial::TutorialObject* TutorialPoint(const ParkManager& park, size_t index) {
    OnboardingTutorial* onboarding = park.onboardingTutorial.Get();
    if (onboarding == nullptr || index >= onboarding->tutorialobject.size()) {
        engine::Log::Warning("park", "tutorial point " + std::to_string(index) + " missing; pan skipped");
        return nullptr;
    }
    return &onboarding->tutorialobject[index];
}
}  // namespace

// Restores the park in the order of prices, bought segments, then the one on sale. With
// CurrentSegment 3 and five segments, 0 to 2 are unlocked, 3 shows its unlock surface and 4 is not
// touched.
void ParkManager::InitiatePark() {
    // Loaded here, before any surface's first frame, so the checks of the first money refresh
    // see the saved prices of hidden surfaces too.
    for (const auto& surface : PurchasableSegments)
        if (UnlockLand* land = surface.Get()) land->LoadRemainingPrice();
    if (CurrentSegment < 0) {
        engine::Log::Warning("park", "saved segment index below 0; the park starts from its first segment");
        CurrentSegment = 0;
    }
    const int count = SegmentCount(*this);
    // Limits the loop only; CurrentSegment keeps its value. With 7 saved and five segments, bought
    // is 5, all five are restored, and the later test against count hides the arrow and returns.
    const int bought = std::min(CurrentSegment, count);
    for (int i = 0; i < bought; ++i) {
        const SegmentParts parts = PartsOf(*this, i);
        if (parts.ride != nullptr) {
            parts.ride->UnlockSimple();
            engine::Handle<RideManager> ride(parts.ride);
            // The ride may already be in the list, and a second entry would make it count twice
            // for code that walks the list.
            if (std::find(AvailableRidesInPark.begin(), AvailableRidesInPark.end(), ride) == AvailableRidesInPark.end())
                AvailableRidesInPark.push_back(ride);
        }
        if (parts.bridge != nullptr) parts.bridge->UnlockSimple();
        if (parts.land != nullptr) parts.land->UnlockSimple();
    }
    if (CurrentSegment >= count) {
        HideGuidanceArrow(*this);
        return;
    }
    // Each part that exists aims the same arrow, so for a segment with several parts the last one
    // handled decides: land over bridge, bridge over ride.
    const SegmentParts next = PartsOf(*this, CurrentSegment);
    if (next.ride != nullptr) {
        next.ride->TurnOnUnlockSurface();
        AimArrow(*this, next.ride->UnlockSurface, false);
    }
    if (next.bridge != nullptr) {
        next.bridge->TurnOnUnlockSurface();
        AimArrow(*this, next.bridge->UnlockSurface, false);
    }
    if (next.land != nullptr) {
        next.land->TurnOnUnlockSurface();
        AimArrow(*this, next.land->UnlockSurface, false);
    }
}

// Unlocks the segment at CurrentSegment, moves the index on if doUpdate is set, then offers the
// segment the index now names and starts its showcase. The order matters, because the first half
// and the second half read the same member for different segments.
void ParkManager::UnlockSegment(bool doUpdate) {
    const int count = SegmentCount(*this);
    if (CurrentSegment < 0 || CurrentSegment >= count) {
        engine::Log::Warning("park", "segment unlock with no segment on sale; ignored");
        return;
    }
    const SegmentParts bought = PartsOf(*this, CurrentSegment);
    if (bought.ride != nullptr) {
        bought.ride->UnlockSegment();
        engine::Handle<RideManager> ride(bought.ride);
        // The ride joins the list before the sequence and the type calculation start, so either of
        // them finds it there if it reads the list.
        AvailableRidesInPark.push_back(ride);
        StartSequence(AssignRidesToNpcInBuffer(ride), "AssignRidesToNpcInBuffer");
        CalculateTypesOfNpcs();
    }
    if (bought.bridge != nullptr) bought.bridge->UnlockSegmentAnimated();
    if (bought.land != nullptr) bought.land->UnlockSegment();

    if (doUpdate) {
        // The new index is stored first and then read back, so the member follows the stored
        // value. Buying segment 2 stores 3, and segment 3 is the one offered below.
        GameConstants::SetUnlockedSegment(CurrentSegment + 1);
        CurrentSegment = GameConstants::GetUnlockedSegments();
    }
    if (CurrentSegment >= 0 && CurrentSegment < count) {
        const SegmentParts next = PartsOf(*this, CurrentSegment);
        // An activity does not get its unlock surface here. The tutorial step moves to
        // GoToMainCounter1 and a delayed pan points the player to the counter, while an ordinary
        // ride shows its surface and supplies the showcase camera.
        if (next.ride != nullptr && next.ride->isActivity) {
            Advertising::LogEvent("chairswing_cashcounter_pointer2");
            if (OnboardingTutorial* onboarding = onboardingTutorial.Get()) {
                onboarding->onboardingType = OnboardingTutorial::GoToMainCounter1;
                SetShown(onboarding->ChairSwingCam, true);
            }
            StartSequence(DelayForChairSwingCamTransition(), "DelayForChairSwingCamTransition");
        } else if (next.ride != nullptr) {
            next.ride->TurnOnUnlockSurface();
            LandUnlockingCamera = next.ride->Camera;
            AimArrow(*this, next.ride->UnlockSurface, false);
        }
        if (next.bridge != nullptr) {
            next.bridge->TurnOnUnlockSurface();
            LandUnlockingCamera = next.bridge->Camera;
            AimArrow(*this, next.bridge->UnlockSurface, false);
        }
        if (next.land != nullptr) {
            next.land->TurnOnUnlockSurface();
            LandUnlockingCamera = next.land->Camera;
            AimArrow(*this, next.land->UnlockSurface, false);
        }
        // Started after the branches above because the sequence reads LandUnlockingCamera, which
        // they set. If several parts set it, the last one wins.
        StartSequence(ShowcaseLandUnlocking(), "ShowcaseLandUnlocking");
    } else {
        HideGuidanceArrow(*this);
    }
    // Scheduled after the last segment too. That call then finds no surface, clears the pan flags
    // and, at the onboarding end, hides the arrow.
    INVOKE(CameraPanTowardsBuyableUnlockSegment, 2.0);
}

// Takes the view to the segment on sale and back with the controls hidden. With a camera it lasts
// 1.4 + 3.0 + 1.65 = 6.05 s; without one the view stays put and it lasts 3.0 + 1.65 = 4.65 s.
engine::Sequence ParkManager::ShowcaseLandUnlocking() {
    SetArrowModel(*this, false);
    SetCanvas(HUD, false);
    // Touches are released before the joystick canvas goes off, so a finger still down does not
    // leave the stick held over while it is hidden.
    ReleaseStick(*this);
    SetCanvas(JoystickCanvas, false);
    if (LandUnlockingCamera) {
        co_await engine::WaitForSeconds(1.4);
        SetShown(PlayerCamera, false);
        SetShown(LandUnlockingCamera, true);
        co_await engine::WaitForSeconds(3.0);
    } else {
        co_await engine::WaitForSeconds(3.0);
    }
    SetShown(PlayerCamera, true);
    SetShown(LandUnlockingCamera, false);
    co_await engine::WaitForSeconds(1.65);
    SetCanvas(HUD, true);
    SetCanvas(JoystickCanvas, true);
    // Looked up after the waits, so the segment, its price and the player's money are those of
    // this moment and not of the start of the showcase.
    UnlockLand* surface = SurfaceAt(*this, CurrentSegment);
    const bool affordable = surface != nullptr && surface->LandRemainPrice <= static_cast<float>(TotalDollars);
    // Before the onboarding end the arrow comes back whatever the price. Afterwards it needs
    // enough money: at a price of 500 it stays hidden with 300 dollars and returns with exactly
    // 500.
    if (!AtOnboardingEnd() || affordable) SetArrowModel(*this, true);
}

// Shows the segment on sale again without buying anything. Only a ride renews the camera and the
// arrow's target here; for a bridge or land the showcase uses what LandUnlockingCamera already
// holds.
void ParkManager::ShowPanningCamera() {
    if (CurrentSegment < 0 || CurrentSegment >= SegmentCount(*this)) return;
    const SegmentParts next = PartsOf(*this, CurrentSegment);
    if (next.ride != nullptr) {
        next.ride->TurnOnUnlockSurface();
        LandUnlockingCamera = next.ride->Camera;
        AimArrow(*this, next.ride->UnlockSurface, false);
    }
    StartSequence(ShowcaseLandUnlocking(), "ShowcaseLandUnlocking");
}

// isOnce marks a pan that is under way. It is taken here just before the pan and released when the
// pan ends or is refused. The early exit clears only the check's own flag, since isOnce may belong
// to another pan.
engine::Sequence ParkManager::CheckForCameraPanForUnlockableSegment() {
    co_await engine::WaitForSeconds(3.0);
    if (!AtOnboardingEnd() || isOnce) {
        isOnceCheckForCameraPan = false;
        co_return;
    }
    isOnce = true;
    CameraPanTowardsBuyableUnlockSegment();
}

void ParkManager::CameraPanTowardsBuyableUnlockSegment() {
    // The comparison rejects an index past the end of the park even if the surface list is longer,
    // and SurfaceAt rejects a negative one. Either way the surface is null and counts as not
    // affordable.
    UnlockLand* surface = CurrentSegment < SegmentCount(*this) ? SurfaceAt(*this, CurrentSegment) : nullptr;
    const bool affordable = surface != nullptr && surface->LandRemainPrice <= static_cast<float>(TotalDollars);
    ThirdPersonController* controller = PlayerController.Get();
    const bool busy = controller != nullptr && controller->isBusy;
    if (affordable && !isBoatScene && !busy) {
        SetShown(surface->camera, true);
        SetShown(surface->pointingArrow, true);
        SetCanvas(HUD, false);
        ReleaseStick(*this);
        SetCanvas(JoystickCanvas, false);
        SetShown(PlayerCamera, false);
        HideGuidanceArrow(*this);
        // The surface camera, the hidden HUD and the switched-off joystick stay as they are until
        // this call undoes them, so it must be scheduled on every path that starts the pan.
        INVOKE(ResetCamFromPurchasableSegments, 4.0);
        return;
    }
    // Reached when no pan starts. Both flags are cleared so that a later check can try again once
    // there is enough money or the player is no longer busy.
    isOnce = false;
    isOnceCheckForCameraPan = false;
    if (AtOnboardingEnd() && !affordable) HideGuidanceArrow(*this);
}

// Ends the pan begun by CameraPanTowardsBuyableUnlockSegment. The surface's pointingArrow is not
// switched off here, and clearing the flags lets the next check pan again.
void ParkManager::ResetCamFromPurchasableSegments() {
    BackToPlayer();
    if (UnlockLand* surface = CurrentSegment < SegmentCount(*this) ? SurfaceAt(*this, CurrentSegment) : nullptr)
        SetShown(surface->camera, false);
    ShowGuidanceArrow(*this);
    isOnce = false;
    isOnceCheckForCameraPan = false;
}

// Gives view and controls back to the player, whichever pan or cutscene came before, so it can be
// called when some of these are already on. A cutscene camera is switched off only if it is active
// together with its parents.
void ParkManager::BackToPlayer() {
    if (ThirdPersonController* controller = PlayerController.Get()) controller->gameObject()->SetActive(true);
    SetShown(PlayerCamera, true);
    ShowGuidanceArrow(*this);
    SetCanvas(HUD, true);
    SetCanvas(JoystickCanvas, true);
    if (engine::SceneObject* cutscene = cutsceneCamObj.Get())
        if (cutscene->activeInHierarchy()) cutscene->SetActive(false);
}

void ParkManager::ShowCameraPanningTutorial(engine::Transform* targetObj) {
    if (DirectionArrow* arrow = GuidanceArrow(*this)) {
        // The target is set first and the arrow hidden straight after, so it already points the
        // right way when ShowGuidanceArrow brings it back. A null targetObj passes on a null
        // target.
        arrow->SetTarget(targetObj != nullptr ? targetObj->gameObject() : nullptr, true);
        arrow->HideArrow();
    }
    StartSequence(DelayTutorialCamtoPlayer(), "DelayTutorialCamtoPlayer");
}

// The player's view is away from 1.0 s to 4.0 s and the controls return at 5.65 s. The money stack
// camera is used only while no ride is available; otherwise the view is left to the camera the
// caller switched on.
engine::Sequence ParkManager::DelayTutorialCamtoPlayer() {
    co_await engine::WaitForSeconds(1.0);
    SetCanvas(HUD, false);
    ReleaseStick(*this);
    SetCanvas(JoystickCanvas, false);
    SetShown(PlayerCamera, false);
    if (AvailableRidesInPark.empty()) SetShown(OutsideGateMoneyStackCamera, true);
    co_await engine::WaitForSeconds(3.0);
    SetShown(OutsideGateMoneyStackCamera, false);
    SetShown(PlayerCamera, true);
    co_await engine::WaitForSeconds(1.65);
    SetCanvas(HUD, true);
    SetCanvas(JoystickCanvas, true);
    isOnce = false;
}

// The handle is taken by value, so the sequence owns its copy across the waits. Started together
// with DelayTutorialCamtoPlayer, it drops its camera at 4.0 s, when the player camera returns, and
// shows the arrow at 5.0 s.
engine::Sequence ParkManager::HideTutorialCam(engine::Handle<engine::SceneObject> cam) {
    co_await engine::WaitForSeconds(4.0);
    SetShown(cam, false);
    co_await engine::WaitForSeconds(1.0);
    ShowGuidanceArrow(*this);
}

engine::Sequence ParkManager::DelayForChairSwingCamTransition() {
    co_await engine::WaitForSeconds(2.0);
    const OnboardingTutorial::TutorialObject* point = TutorialPoint(*this, 1);
    // Without the point the sequence ends before anything is switched, so no camera is left on.
    if (point == nullptr) co_return;
    const engine::Handle<engine::SceneObject> pos = point->pos;
    const engine::Handle<engine::SceneObject> cam = point->Cam;
    SetShown(cam, true);
    Advertising::LogEvent("cashcounter1_pointer");
    if (OnboardingTutorial* onboarding = onboardingTutorial.Get()) SetShown(onboarding->arrowPointerMainCounter1, true);
    ShowCameraPanningTutorial(pos ? &pos->transform() : nullptr);
    StartSequence(HideTutorialCam(cam), "HideTutorialCam");
}

engine::Sequence ParkManager::DelayForCottonCandyCamTransition() {
    co_await engine::WaitForSeconds(2.0);
    const OnboardingTutorial::TutorialObject* point = TutorialPoint(*this, 1);
    if (point == nullptr) co_return;
    const engine::Handle<engine::SceneObject> pos = point->pos;
    const engine::Handle<engine::SceneObject> cam = point->Cam;
    SetShown(cam, true);
    if (OnboardingTutorial* onboarding = onboardingTutorial.Get()) SetShown(onboarding->arrowPointerMainCounter1, true);
    ShowCameraPanningTutorial(pos ? &pos->transform() : nullptr);
    StartSequence(HideTutorialCam(cam), "HideTutorialCam");
    // Copies the step from the live tutorial into the store, which is where AtOnboardingEnd looks.
    if (OnboardingTutorial* onboarding = OnboardingTutorial::instance.Get())
        GameConstants::SetOnboardingType(GameConstants::OnboardingStepKey, onboarding->onboardingType);
    AimArrow(*this, pos, true);
    Advertising::LogEvent("cashcounter1_pointer");
    EnableShipPointWithDelay();
}

void ParkManager::ShowCameraPanTowardsActivity() {
    Advertising::LogEvent("cottoncandy_pointer");
    const OnboardingTutorial::TutorialObject* point = TutorialPoint(*this, 3);
    if (point != nullptr) {
        const engine::Handle<engine::SceneObject> pos = point->pos;
        const engine::Handle<engine::SceneObject> cam = point->Cam;
        SetShown(pos, true);
        SetShown(cam, true);
        ShowCameraPanningTutorial(pos ? &pos->transform() : nullptr);
        StartSequence(HideTutorialCam(cam), "HideTutorialCam");
    }
    // Scheduled even if the tutorial point is missing, so the player camera, HUD and joystick are
    // on again after 4 s in either case.
    INVOKE(BackToPlayer, 4.0);
}

void ParkManager::CallShowCamerapanTowardsActivityWithDelay() {
    INVOKE(ShowCameraPanTowardsActivity, 6.0);
}

void ParkManager::ShipStandPointingTutorial() {
    SetShown(SceneShiftingPoint, true);
    AimArrow(*this, SceneShiftingPoint, true);
    // Comes after AimArrow, which is asked to turn the arrow on; the model is then hidden while
    // the target stays set.
    SetArrowModel(*this, false);
    if (CameraChangeController* cameras = cameraChangeController.Get()) cameras->ShowShipStandCamOnce();
}

void ParkManager::EnableShipPointWithDelay() {
    INVOKE(EnableSceneShiftingPoint, 15.0);
}

void ParkManager::EnableSceneShiftingPoint() {
    // Tested when the delay has run out, so the tutorial state at that time decides, not the state
    // when the call was scheduled.
    if (GameConstants::GetTutorial() != 0) SetShown(SceneShiftingPoint, true);
}

// Repeated calls are harmless: RideManager::UnlockSimple calls this on restore as well as on
// purchase, and a ride already listed is skipped.
void ParkManager::AddActivity(RideManager* activity) {
    if (activity == nullptr || park_lists::Contains(Activities, engine::Handle<RideManager>(activity))) return;
    Activities.emplace_back(activity);
}
