/*
 * Runs the park scene from launch to quit: Awake loads or resets the saved progress, then Start
 * chooses between the boat scene and the park. Awake has to come first, because Start relies on
 * the visitor counts and saved flags it prepares. During play, ConvertDollars shows the balance
 * and advances onboarding, relay messages restock an activity, and a sequence that restarts itself
 * counts down to timed interstitials. Visitor counts go back to the save on quit and when focus is
 * lost.
 */
#include "park/core/ParkManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "park/core/GameConstants.h"
#include "park/core/Lists.h"
#include "park/money/MoneyLabel.h"
#include "park/money/MoneyStockPile.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/counters/RideManager.h"
#include "park/counters/Sender.h"
#include "park/counters/TicketCounter.h"
#include "park/unlocks/UnlockLand.h"
#include "park/visitors/NpcController.h"
#include "services/Advertising.h"
#include "park/core/SceneNames.h"


namespace {
// The saved counts are what the next launch spawns. Visitors between the buffers (walking to a
// gate or standing in its line, walking to a ride, in a ride's line, riding) count toward the
// buffer they would return to: outside until a gate admitted them, inside after. Leaving
// visitors and the juggler do not count. The start-up limits (15 inside, 45 outside) apply.
void SaveVisitorCounts(const ParkManager& park) {
    // Buffer members are counted by list size here and skipped in the loop below, so they are not
    // counted twice.
    size_t inside = park.InsideParkBuffer.size();
    size_t outside = park.OutsideParkBuffer.size();
    for (const engine::Handle<NpcController>& handle : park.TotalNPCListInPark) {
        const NpcController* v = handle.Get();
        if (v == nullptr || park_lists::Contains(park.InsideParkBuffer, handle) ||
            park_lists::Contains(park.OutsideParkBuffer, handle))
            continue;
        const TicketCounter* counter = v->mTicketCounter.Get();
        switch (v->NpcActiveState) {
            case NpcController::OutsidePark:
            case NpcController::GoingTowardsParkTicketCounter:
                ++outside;
                break;
            case NpcController::InQueue:
                // The state alone does not tell which line the visitor stands in. A counter that
                // is not a ride is the gate, so the visitor is still outside; a ride counter, or
                // no counter, counts as inside.
                ++(counter != nullptr && !counter->isRide ? outside : inside);
                break;
            case NpcController::GoingTowardRide:
            case NpcController::GoingTowardNewQueueOfRide:
            case NpcController::EnteringBuffer:
            case NpcController::InBuffer:
            case NpcController::InRide:
                ++inside;
                break;
            case NpcController::ExitingPark:
            case NpcController::JokerOnTargetReach:
                break;
        }
    }
    // With 12 visitors in the inside buffer and 5 riding, the sum is 17 and 15 is saved.
    GameConstants::SetInsideBufferValue(static_cast<int>(std::min<size_t>(inside, 15)));
    GameConstants::SetOuterBufferValue(static_cast<int>(std::min<size_t>(outside, 45)));
}
}  // namespace

void ParkManager::Awake() {
    instance = this;
    // Registered by name because ConvertDollars starts it by that same name.
    RegisterSequence("CheckForCameraPanForUnlockableSegment", [this] { return CheckForCameraPanForUnlockableSegment(); });
    if (engine::SceneObject* cross = DeparturePanelCrossBtn.Get()) cross->SetActive(true);

    if (GameConstants::GetTutorial() != 0) {
        numberOfObjectsInsideBuffer = GameConstants::GetInsideBufferValue();
        NumberOfNpcsToSpawn = GameConstants::GetOuterBufferValue();
    } else {
        // Every launch before the tutorial is over starts the park from scratch; ship, onboarding,
        // queue, manager and other pile keys are kept.
        GameConstants::SetMoney(0);
        numberOfObjectsInsideBuffer = 0;
        NumberOfNpcsToSpawn = 0;
        GameConstants::SetFirstTimeGamePlay(0);
        GameConstants::SetUnlockedSegment(0);
        GameConstants::SetUnlockingRideRemainingMoney(GameConstants::ChairSwingPriceKey, 100.0f);
        GameConstants::SetUnlockingRideRemainingMoney(GameConstants::CottonCandyPriceKey, 400.0f);
        GameConstants::SetShipProgressionValue(0.0f);
        GameConstants::SetTotalProgressionValue(0.0f);
        GameConstants::SetLevelNoUnlock(0);
    }
    // This stands outside the branch above, so the briefcase pile goes back to 210 whatever was
    // saved. The investor pile gets its 1000 only when it reads 0, so a partly emptied one keeps
    // its count.
    GameConstants::ResetStockPileData(GameConstants::BriefcasePileKey, 210);
    if (GameConstants::GetStockPileData(GameConstants::InvestorPileKey) == 0)
        GameConstants::ResetStockPileData(GameConstants::InvestorPileKey, 1000);
}

void ParkManager::Start() {
    isBoatScene = GameConstants::GetTutorial() == 0;
    Advertising::ShowOpenAppAd();
    engine::Platform().screen.sleepTimeout = -1;  // never dim or sleep

    CurrentSegment = GameConstants::GetUnlockedSegments();
    InitiatePark();
    ConvertDollars(true);

    // Limited before the spawning sequence starts, because Awake takes the counts from the save
    // unchecked.
    numberOfObjectsInsideBuffer = std::min(numberOfObjectsInsideBuffer, 15);
    NumberOfNpcsToSpawn = std::min(NumberOfNpcsToSpawn, 45);
    if (GameConstants::GetFirstTimeGamePlay() != 0) StartSequence(InstantiateNpcInsideBuffer(), "InstantiateNpcInsideBuffer");

    // Either condition alone leads to the boat scene. The outside visitors and the interstitial
    // countdown are started only in the other branch.
    if (GameConstants::GetFirstTimeGamePlay() == 0 || isBoatScene) {
        GameConstants::SetFirstShipClaim();
        GameConstants::SetActivityAvailableItems(3);
        if (engine::SceneObject* boat = BoatScene.Get()) boat->SetActive(true);
        inGameplay = false;
        if (audioMixer) audioMixer->SetFloat(MixerParams::AmbianceMusic, 0.0f);
        StartBoatScene();
    } else {
        if (engine::SceneObject* camera = PlayerCamera.Get()) camera->SetActive(true);
        if (engine::SceneObject* boat = BoatScene.Get()) boat->SetActive(false);
        if (audioMixer) audioMixer->SetFloat(MixerParams::AmbianceMusic, -80.0f);
        InstantiateNPC();
        StartTowardsParkBuffer();
        // Set before the countdown starts, since TimerBasedAd compares its count with this value.
        _remoteWait = GameConstants::GetTimedInterstitialInterval();
        inGameplay = true;
        canShowAd = true;
        StartSequence(CallTimerBasedAdCoroutine(), "CallTimerBasedAdCoroutine");
    }
    if (OnboardingTutorial* onboarding = onboardingTutorial.Get())
        if (engine::SceneObject* surface = onboarding->ChairSwingUnlockSurfaceNew.Get()) surface->SetActive(false);
}

void ParkManager::OnEnable() {
    // The relay's event is static: hold this manager by handle, so a subscription left behind by a
    // torn-down scene can never reach a dead object.
    messageToken = Sender::AddMessageHandler([self = engine::Handle<ParkManager>(this)](const std::string& message) {
        if (ParkManager* park = self.Get()) park->HandleMessage(message);
    });
}

// Hands back the token that OnEnable received, so the two must stay paired; zeroing it keeps a
// used token from lingering.
void ParkManager::OnDisable() {
    Sender::RemoveMessageHandler(messageToken);
    messageToken = 0;
}

void ParkManager::OnApplicationQuit() {
    isBoatScene = false;
    SaveVisitorCounts(*this);
}

void ParkManager::OnApplicationPause(bool paused) {
    if (!paused) SaveVisitorCounts(*this);
}

void ParkManager::OnApplicationFocus(bool focused) {
    if (!focused) SaveVisitorCounts(*this);
}

// The message text is ignored: a relay message, whatever it says, adds one item to the first
// activity.
void ParkManager::HandleMessage(const std::string&) {
    if (Activities.empty() || !Activities[0]) {
        engine::Log::Warning("park", "relay message without a cotton-candy activity; ignored");
        return;
    }
    RideManager* activity = Activities[0].Get();
    activity->AddActivityItems(1);
    // Saved before ExitActivity runs, so the stored number is the count right after the item was
    // added. Going from 1 item to 2 saves 2 and then exits.
    GameConstants::SetActivityAvailableItems(activity->CurrentItemsForActivity);
    if (activity->CurrentItemsForActivity >= 2) activity->ExitActivity();
}

void ParkManager::PrintMoney(bool doCheck) { ConvertDollars(doCheck); }

// The balance and its label are refreshed on every call. Passing false stops there, so the
// onboarding step and the camera check run only for callers that pass true.
void ParkManager::ConvertDollars(bool isTrue) {
    TotalDollars = GameConstants::GetMoney();
    if (engine::Text* label = MoneyCounter.Get()) label->text = FormatMoneyLabel(TotalDollars);
    if (!isTrue) return;

    // The surface is the second entry; with a shorter list it is null and the onboarding step is
    // skipped.
    UnlockLand* activitySurface = PurchasableSegments.size() > 1 ? PurchasableSegments[1].Get() : nullptr;
    // A remaining price of 400 passes with a balance of exactly 400. Saving OnboardingEnd below
    // makes the first test fail from then on, even after a relaunch, while isOnce blocks a repeat
    // within this run.
    if (GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey) ==
            OnboardingTutorial::GoToUnlockFirstActivityHalf &&
        activitySurface != nullptr && activitySurface->LandRemainPrice <= static_cast<float>(TotalDollars) &&
        AvailableRidesInPark.size() == 1 && !isOnce) {
        isOnce = true;
        Advertising::LogEvent("level2_cash_collection");
        if (engine::SceneObject* arrow = activitySurface->pointingArrow.Get()) arrow->SetActive(true);
        if (OnboardingTutorial* onboarding = onboardingTutorial.Get()) {
            onboarding->onboardingType = OnboardingTutorial::OnboardingEnd;
            ShowMainGateCounter();
            GameConstants::SetOnboardingType(GameConstants::OnboardingStepKey, onboarding->onboardingType);
        } else {
            ShowMainGateCounter();
            GameConstants::SetOnboardingType(GameConstants::OnboardingStepKey, OnboardingTutorial::OnboardingEnd);
        }
        ShowCameraPanTowardsActivity();
    }
    // The flag is set before the start, so later balance updates do not start the camera check
    // again.
    if (!isOnceCheckForCameraPan) {
        isOnceCheckForCameraPan = true;
        StartSequence("CheckForCameraPanForUnlockableSegment");
    }
}

void ParkManager::GenerateMoney(int multiplier) {
    engine::SceneObject* stack = MoneyStackPos.Get();
    if (stack == nullptr) return;
    if (MoneyStockPile* pile = stack->GetComponent<MoneyStockPile>()) {
        pile->EarnedMoney(multiplier, &stack->transform());
    } else {
        engine::Log::Warning("park", "main money pile object has no money pile; " + std::to_string(multiplier) +
                                         " bills not added");
    }
}

engine::Sequence ParkManager::CallTimerBasedAdCoroutine() {
    // Lets only the first call start the countdown. TimerBasedAd keeps itself going, so a second
    // chain would count two seconds for each real one.
    if (!once) co_return;
    once = false;
    co_await engine::WaitForSeconds(1.0);
    StartSequence(TimerBasedAd(), "TimerBasedAd");
}

// One run handles one second and then starts the next. Returning early, as when the tutorial is
// not finished, starts no further run and so ends the chain.
engine::Sequence ParkManager::TimerBasedAd() {
    if (GameConstants::GetTutorial() != 1) {
        if (engine::SceneObject* box = AdTimerBox.Get()) box->SetActive(false);
        co_return;
    }
    if (inGameplay && canShowAd) {
        // Counting from 0 with a wait of 30, the 30th run brings the remaining time to 0, the 31st
        // to -1, and the 32nd requests the interstitial.
        if (gameTime <= _remoteWait) {
            gameTime += 1.0f;
            remainingTime = _remoteWait - gameTime;
            if (engine::Text* label = AdBreakText.Get()) {
                char text[32];
                // The %g format prints 29 without decimals; the line below shows the final -1 as
                // 0.
                std::snprintf(text, sizeof text, "%g", static_cast<double>(remainingTime));
                label->text = remainingTime <= 0.0f ? std::string("0") : std::string(text);
            }
        } else {
            // Without the advertising manager only the request is skipped; the count restarts.
            Advertising::ShowInterstitialAd("timebased");
            // Read again here so that a newly saved wait applies to the next count.
            _remoteWait = GameConstants::GetTimedInterstitialInterval();
            gameTime = 0.0f;
            // Holds the count at 0 until canShowAd is set again; the chain still wakes once a
            // second to check.
            canShowAd = false;
        }
    }
    co_await engine::WaitForSeconds(1.0);
    StartSequence(TimerBasedAd(), "TimerBasedAd");
}

// Only the flags change: a running countdown keeps waking but stops counting, and gameTime is left
// where it was.
void ParkManager::HoldTimedInterstitials() {
    inGameplay = false;
    canShowAd = false;
}
