// Switching between the park and the boat levels: the departure with its loading screen, the
// boat start (with the profile screen until the first level is finished), the book-keeping at a
// level's finish and the return to the park with its onboarding branches, the new-ship reward
// screen and the VIP boat cut-scene. The return's delayed steps are named calls that are never
// cancelled: the boat root goes off 3.5 s after the return, before a new departure's 4-s
// loading screen can show it again.
#include <cmath>
#include <string>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipManager.h"
#include "boat/ShipUnlockingManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "park/character/DirectionArrow.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/interface/UIManager.h"
#include "park/money/DollarPickup.h"
#include "park/money/JugglerManager.h"
#include "park/unlocks/UnlockLand.h"
#include "services/Advertising.h"

namespace {
constexpr double kBoatStartDelay = 4.0;       // game seconds of loading screen after a departure
constexpr double kDollarPickupDelay = 1.5;    // game seconds after a return
constexpr double kHideBoatSceneDelay = 3.5;   // game seconds after a return
constexpr double kVipCutsceneLength = 5.0;    // game seconds
constexpr float kBlackoutInSeconds = 0.1f;
constexpr float kBlackoutOutSeconds = 3.0f;
// The black-out's peak on the 0..1 alpha scale: far above 1, so the display (which clamps)
// shows it opaque for most of the fade and clear only at its end.
constexpr float kBlackoutPeakAlpha = 255.0f;

// A handle whose object was never set or is gone is passed over silently, so callers can use this
// on optional scene parts without checking first.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetCanvas(const engine::Handle<engine::Canvas>& canvas, bool on) {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(on);
}

// Null when either the character or its arrow is missing, so callers must test the result before
// using it.
DirectionArrow* GuidanceArrow(const ParkManager& park) {
    ThirdPersonController* controller = park.PlayerController.Get();
    return controller != nullptr ? controller->mDirectionArrow.Get() : nullptr;
}

void HideGuidanceArrow(const ParkManager& park) {
    if (DirectionArrow* arrow = GuidanceArrow(park)) arrow->HideArrow();
}

// Switches the character's whole object, not just a mesh, so its components stop with it while a
// boat level runs.
void SetCharacterShown(const ParkManager& park, bool shown) {
    if (ThirdPersonController* controller = park.PlayerController.Get()) controller->gameObject()->SetActive(shown);
}

// Only the position changes; the character keeps its rotation. Both ends must exist, otherwise
// nothing moves and the log says so.
void MoveCharacterToStart(const ParkManager& park) {
    ThirdPersonController* controller = park.PlayerController.Get();
    const engine::SceneObject* start = park.StartingPlayerPos.Get();
    if (controller == nullptr || start == nullptr) {
        engine::Log::Warning("park", "no character or start point; the character stays where it is");
        return;
    }
    controller->transform()->SetPosition(start->transform().Position());
}

void ShowJuggler(const ParkManager& park, bool shown) {
    if (JugglerManager* juggler = park.jugglerManager.Get()) juggler->gameObject()->SetActive(shown);
    SetShown(park.Joker, shown);
}

// Can return null, and warns on each such call, so every use below checks the pointer first.
UIManager* Screens() {
    UIManager* ui = UIManager::instance.Get();
    if (ui == nullptr) engine::Log::Warning("park", "no user-interface holder; its screens stay as they are");
    return ui;
}

// Reads the step from the saved data, not from OnboardingTutorial's live onboardingType. The two
// are written separately, so changing one does not change what this returns.
OnboardingTutorial::OnboardingType SavedStep() {
    return GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey);
}
}  // namespace

void ParkManager::SwitchPlayerPosition() { MoveCharacterToStart(*this); }

// The switch to boat mode happens 4 game seconds after this call; until then isBoatScene keeps its
// old value.
void ParkManager::DelayCall() { INVOKE(StartBoatSceneAfterDelay, kBoatStartDelay); }

void ParkManager::StartBoatSceneAfterDelay() {
    Advertising::HideRectBannerAd();
    SetShown(LoadingCanvas, false);
    // Set before StartBoatScene, so code reached from there already reads boat mode. EndBoatScene
    // clears it again.
    isBoatScene = true;
    StartBoatScene();
}

void ParkManager::StartBoatScene() {
    // A departure while the saved step is still GoToMainMoneyHub empties the saved stock of this
    // one pile; at other steps the stock is kept.
    if (SavedStep() == OnboardingTutorial::GoToMainMoneyHub)
        GameConstants::ResetStockPileData(GameConstants::NpcCollectionPileKey, 0);
    // The music source sits on the park manager's own object. It stays off during the level and
    // ChangeCameraWithDelay turns it back on.
    if (auto* music = gameObject()->GetComponent<engine::AudioSource>()) music->SetEnabled(false);
    ShowJuggler(*this, false);
    SetShown(SceneShiftingPoint, false);
    DisableTransitionScreen();
    // Moved now, before being hidden further down, so the character stands at the start point when
    // the return shows it again.
    MoveCharacterToStart(*this);
    SetCanvas(HUD, false);
    SetCanvas(JoystickCanvas, false);
    // A static index that outlives the level, so each boat start has to put it back to 0.
    ShipManager::currentPosIndex = 0;
    if (engine::SceneObject* root = BoatScene.Get()) {
        if (!root->activeSelf()) root->SetActive(true);
    } else {
        engine::Log::Error("park", "no boat root; the boat level cannot start");
    }
    if (BoatSceneManager* boat = BoatSceneManager::instance.Get())
        if (engine::SplineFollower* route = boat->mSplineController.Get(); route != nullptr && !route->IsEnabled()) {
            // Only a follower that is off gets switched on and rewound to 0; one that is already
            // running keeps its place on the route.
            route->SetEnabled(true);
            route->SetPosition(0.0f);
        }
    SetCanvas(BoatCanvas, true);
    SetCharacterShown(*this, false);
    SetShown(PlayerCamera, false);
    HideGuidanceArrow(*this);
    // The value stays 0 until EndBoatScene finishes the first level, so a player who leaves before
    // that gets the profile screen again. The boat canvas switched on just above goes off here,
    // and SetProfileData brings it back.
    if (GameConstants::GetFirstTimeGamePlay() == 0) {
        Advertising::LogEvent("profile_screen_appeared");
        if (UIManager* ui = Screens()) SetCanvas(ui->ProfileCanvas, true);
        SetCanvas(BoatCanvas, false);
    }
    // CurrentSegment can lie past the last purchasable segment: with 3 segments, a value of 3 has
    // no surface and is skipped. Otherwise the camera of the next segment to buy is switched off,
    // so it does not stay on during the level.
    if (CurrentSegment >= 0 && static_cast<size_t>(CurrentSegment) < PurchasableSegments.size())
        if (UnlockLand* surface = PurchasableSegments[static_cast<size_t>(CurrentSegment)].Get())
            SetShown(surface->camera, false);
}

void ParkManager::DisableTransitionScreen() {
    engine::Image* screen = TransitionScreen.Get();
    if (screen == nullptr) return;
    // The fades run on after this function has returned, so the lambdas hold a handle and not the
    // raw pointer. If the image is destroyed meanwhile, reading gives 0 and writing does nothing.
    engine::Handle<engine::Image> handle(screen);
    auto get = [handle] { return handle ? handle->color.a : 0.0f; };
    auto set = [handle](float a) {
        if (engine::Image* image = handle.Get()) image->color.a = a;
    };
    engine::Tweens::Fade(get, set, screen,
                         {.to = kBlackoutPeakAlpha,
                          .duration = kBlackoutInSeconds,
                          .onComplete = [get, set, handle] {
                              // The second fade starts from the first one's completion, so the two
                              // never write the alpha at the same time. Without it the screen
                              // would stay black.
                              if (engine::Image* image = handle.Get())
                                  engine::Tweens::Fade(get, set, image, {.to = 0.0f, .duration = kBlackoutOutSeconds});
                          }});
}

// Saves the indexes of the chosen entries, not their texts: gender entry 1 and age entry 2 are
// logged as "1_profile_selection" and "2_age_selection" and saved as 1 and 2. A missing dropdown
// counts as entry 0. The first-play flag is left alone; only a finished level raises it.
void ParkManager::SetProfileData() {
    UIManager* ui = Screens();
    if (ui == nullptr) return;
    const engine::Dropdown* gender = ui->Gender.Get();
    const engine::Dropdown* age = ui->Age.Get();
    if (gender == nullptr || age == nullptr)
        engine::Log::Warning("park", "profile screen without its dropdowns; their first entries are saved");
    const int genderIndex = gender != nullptr ? gender->Value() : 0;
    const int ageIndex = age != nullptr ? age->Value() : 0;
    Advertising::LogEvent(std::to_string(genderIndex) + "_profile_selection");
    Advertising::LogEvent(std::to_string(ageIndex) + "_age_selection");
    GameConstants::SetGender(genderIndex);
    GameConstants::SetAge(ageIndex);
    SetCanvas(ui->ProfileCanvas, false);
    SetCanvas(BoatCanvas, true);
}

// Closes the level's book-keeping but does not yet show the park: the character, its camera, the
// HUD and the joystick stay off until ChangeCameraWithDelay. Call it once per finished level,
// since each call raises the saved level number by one.
void ParkManager::EndBoatScene() {
    if (ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get())
        if (engine::Button* next = ships->Next.Get()) next->gameObject()->SetActive(false);
    isBoatScene = false;
    if (ThirdPersonController* controller = PlayerController.Get()) controller->isBusy = false;
    // From here on StartBoatScene skips the profile screen.
    if (GameConstants::GetFirstTimeGamePlay() == 0) GameConstants::SetFirstTimeGamePlay(1);
    ShowJuggler(*this, true);
    if (ShipManager* ship = ShipManager::instance.Get())
        for (const auto& trail : ship->SmokeTrails) SetShown(trail, false);
    SetCanvas(BoatCanvas, false);
    if (UIManager* ui = Screens()) {
        SetCanvas(ui->PowerUpsCanvas, true);
        SetShown(ui->ShipProgressionCanvas, true);
    }
    // Raised before ShowBoatProgression runs, so the saved number already includes the level just
    // finished.
    GameConstants::SetLevelNoUnlock(GameConstants::GetLevelNoUnlock() + 1);
    if (ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get())
        ships->ShowBoatProgression();
    else
        engine::Log::Warning("park", "no ship-unlocking manager; the level-end bar does not move");
}

// Completes the return in one pass, or in two when a ship was unlocked. The steps above the
// new-ship check run in both passes, so anything added there must bear being repeated; the steps
// below it run once per return.
void ParkManager::ChangeCameraWithDelay() {
    if (auto* music = gameObject()->GetComponent<engine::AudioSource>()) music->SetEnabled(true);
    // StartBoatScene hid the departure point. It comes back here only when the onboarding is over;
    // during the onboarding it stays hidden at this point.
    if (SavedStep() == OnboardingTutorial::OnboardingEnd) SetShown(SceneShiftingPoint, true);
    if (GameConstants::GetTutorial() == 1) {
        _remoteWait = GameConstants::GetTimedInterstitialInterval();
        inGameplay = true;
        canShowAd = true;
        // Harmless on the second pass, because the sequence starts the countdown at most once per
        // run.
        StartSequence(CallTimerBasedAdCoroutine(), "CallTimerBasedAdCoroutine");
    }
    UIManager* ui = Screens();

    // A new ship first: its reward screen comes up over the boat root, and its claim or close
    // button runs this again, which then returns to the park.
    if (newShip) {
        if (ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get()) ships->ShowNextBoatProgress();
        if (ui != nullptr) {
            SetShown(ui->ShipProgressionCanvas, false);
            SetCanvas(ui->PowerUpsCanvas, true);
            SetShown(ui->ShipRwdCanvas, true);
            // The claim box is closed by the last claim's grant; every new ship offers it again,
            // or the screen would have no way on.
            SetShown(ui->BoatUnlockBox, true);
            // Ship numbers count from 1 and pictures from 0: a saved number of 3 takes element 2.
            // A saved 0 gives -1, which the range check rejects, so the image keeps its present
            // sprite.
            const int picture = GameConstants::GetShipNoUnlock() - 1;
            if (engine::Image* image = ui->ShipUnlockedImage.Get()) {
                if (picture >= 0 && static_cast<size_t>(picture) < ui->ShipsBgImages.size())
                    image->sprite = ui->ShipsBgImages[static_cast<size_t>(picture)];
                else
                    engine::Log::Warning("park", "no ship picture " + std::to_string(picture) +
                                                     " for the new-ship screen; it keeps its own");
            }
        }
        // Must be cleared before leaving, or the next call would open the reward screen again and
        // never reach the park.
        newShip = false;
        // Leaves with the boat root still on and the character still hidden; the steps that change
        // this belong to the second pass.
        return;
    }

    OnboardingTutorial* onboarding = onboardingTutorial.Get();
    const int tutorial = GameConstants::GetTutorial();
    const size_t rides = AvailableRidesInPark.size();
    // The second level's hand-over leads to the cotton-candy activity only from the departure
    // step; a player past it (or with the onboarding over) keeps their step.
    const bool toActivityStep = tutorial == 1 && rides == 1 && SavedStep() == OnboardingTutorial::GoToShipPoint;
    // No unlocked ride and the tutorial value still 0: this is the return from the first level,
    // which points the player to the money outside the gate.
    if (tutorial == 0 && rides == 0) {
        if (onboarding != nullptr) onboarding->onboardingType = OnboardingTutorial::GoToMainMoneyHub;
        engine::SceneObject* pile = OutsideGateMoneyStack.Get();
        ShowCameraPanningTutorial(pile != nullptr ? &pile->transform() : nullptr);
        if (onboarding != nullptr) SetShown(onboarding->MainParkMoneyStockPile, true);
    } else if (toActivityStep) {
        if (onboarding != nullptr) onboarding->onboardingType = OnboardingTutorial::GoToUnlockFirstActivityHalf;
        HideMainGateCounter();
        // The saved step changes here, so SavedStep() no longer gives GoToShipPoint.
        // toActivityStep was worked out beforehand and is reused below; evaluating its condition
        // again would give false.
        GameConstants::SetOnboardingType(GameConstants::OnboardingStepKey,
                                         OnboardingTutorial::GoToUnlockFirstActivityHalf);
        BackToPlayer();
        Advertising::LogEvent("user_to_boatstation_for_level2");
        SetShown(cutsceneCamObj, true);
        // Has to follow BackToPlayer: the cut-scene hides the character, its camera and the HUD,
        // and the opposite order would bring the player's view back over it.
        StartVipBoatCutScene();
        INVOKE(TurnOffVipCutscene, kVipCutsceneLength);
        if (onboarding != nullptr) {
            SetShown(onboarding->VipStandPointArrow, true);
            onboarding->ShowAllTutorialsObjects();
        }
    }

    // The level's object goes off at once, while the boat root around it stays on for another 3.5
    // s.
    if (BoatSceneManager* boat = BoatSceneManager::instance.Get())
        if (BoatLevel* level = boat->CurrentLevel.Get()) level->gameObject()->SetActive(false);
    if (ui != nullptr) {
        SetCanvas(ui->PowerUpsCanvas, false);
        SetShown(ui->ShipProgressionCanvas, false);
        SetShown(ui->ShipRwdCanvas, false);
    }
    INVOKE(EnableDollarPickupAfterDelay, kDollarPickupDelay);
    INVOKE(HideBoatSceneWithDelay, kHideBoatSceneDelay);

    // The cut-scene's end brings the character back; every other return does it here.
    if (toActivityStep) return;
    SetCharacterShown(*this, true);
    SetShown(PlayerCamera, true);
    // Null once CurrentSegment has passed the last purchasable segment; then nothing counts as
    // affordable and the arrow is hidden.
    UnlockLand* surface = CurrentSegment >= 0 && static_cast<size_t>(CurrentSegment) < PurchasableSegments.size()
                              ? PurchasableSegments[static_cast<size_t>(CurrentSegment)].Get()
                              : nullptr;
    // Compares against the money read at the last label refresh, not a fresh read of the saved
    // amount. With 500 dollars, a remaining price of 450 or exactly 500 is affordable and 501 is
    // not.
    const bool affordable = surface != nullptr && surface->LandRemainPrice <= static_cast<float>(TotalDollars);
    // The arrow is set either way: a departure prompt that ended during the level may have
    // shown it under the hidden character.
    if (DirectionArrow* arrow = GuidanceArrow(*this)) {
        if (SavedStep() == OnboardingTutorial::OnboardingEnd && affordable)
            arrow->ShowArrow();
        else
            arrow->HideArrow();
    }
    SetCanvas(HUD, true);
    SetCanvas(JoystickCanvas, true);
}

// The camera object for this scene is switched on by the caller, not here. ChangeCameraWithDelay
// schedules TurnOffVipCutscene 5 s later to give the view back.
void ParkManager::StartVipBoatCutScene() {
    HideGuidanceArrow(*this);
    SetCharacterShown(*this, false);
    SetShown(PlayerCamera, false);
    SetCanvas(HUD, false);
    SetCanvas(JoystickCanvas, false);
    SetShown(VipStandPoint, true);
    SetShown(VipBoatCutScene, true);
    HideGuidanceArrow(*this);
}

// Aims the arrow first and then hands the view back, so the arrow already points to the VIP stand
// point when the player regains control. It does not itself switch off the cut-scene's objects;
// HideVipBoatCutScene does that.
void ParkManager::TurnOffVipCutscene() {
    if (DirectionArrow* arrow = GuidanceArrow(*this)) {
        const OnboardingTutorial* onboarding = onboardingTutorial.Get();
        arrow->SetTarget(onboarding != nullptr ? onboarding->VipStandPointArrow.Get() : nullptr, true);
    }
    BackToPlayer();
}

void ParkManager::HideVipBoatCutScene() {
    SetShown(VipBoatCutScene, false);
    SetShown(VipStandPoint, false);
    SetShown(cutsceneCamObj, false);
    // Activates the arrow's object itself, which is separate from the ShowArrow and HideArrow
    // calls used elsewhere.
    if (DirectionArrow* arrow = GuidanceArrow(*this)) arrow->gameObject()->SetActive(true);
}

void ParkManager::EnableDollarPickupAfterDelay() {
    if (DollarPickup* cash = m_dollarpickup.Get()) cash->SetEnabled(true);
}

void ParkManager::HideBoatSceneWithDelay() { SetShown(BoatScene, false); }
