// The park's offers and their grants: the offer buttons write their reward code and ask for a
// rewarded video (or, on the free onboarding paths, grant at once), the granting operations
// that an earned video runs, the close buttons' events and the VIP step's camera pointers.
// Everything that reaches the advertising manager goes through its front, which skips the call
// when the run has none.
#include <string>
#include <string_view>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipUnlockingManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/physics/Collider.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/interface/AudioManager.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/money/DollarPickup.h"
#include "park/money/MoneyStockPile.h"
#include "park/unlocks/UnlockManager.h"
#include "park/visitors/NpcController.h"
#include "services/Advertising.h"

namespace {
constexpr std::string_view kLogTag = "rewards";
// Metres the magnet adds to the x and z sizes of every money-pile zone; the y size stays.
constexpr float kMagnetReach = 6.0f;
// Written to the briefcase pile's stored data when the offer button is pressed, ahead of the
// video; the grant itself sets no amount.
constexpr int kBriefcaseBills = 210;
constexpr int kInvestorBills = 2000;  // every investor reward after the free first one
constexpr int kRestockItems = 10;
constexpr float kDefaultVisitorSpeed = 5.0f;
// Multiplies the max speed a visitor has at that moment, so a visitor at 5 goes to 10.
constexpr float kSpeedUpFactor = 2.0f;
constexpr double kRewardWindow = 3.0;  // game seconds a reward pile stays up

// The values travel as plain ints through the advertising front and come back to pick a grant, so
// a number must keep its meaning on both sides.
enum RewardCode {
    kBriefcaseCode = 0,
    kCottonCandyCode = 1,
    kManagerCode = 2,
    kShipClaimAndEquipCode = 3,
    kVipCode = 4,
    kShipClaimCode = 5,
    kVisitorsCode = 6,
    kMagnetCode = 7,
    kMultiplyCode = 8,
    kVehicleCode = 9,
    kInvestorCode = 10,
    kSpeedUpCode = 11,
    kShipClaimBeforeLevelCode = 12,
};

// A handle that resolves to nothing is skipped silently, so callers may pass objects that were
// never assigned or are already gone.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetCanvas(const engine::Handle<engine::Canvas>& canvas, bool on) {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(on);
}

void Click() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayClickSound();
}

// The code first, then the request: the grant reads the code when the reward arrives.
void AskForVideo(int code, const std::string& prefix) {
    // The code must be set before the request; otherwise a reward that arrives would be granted
    // under whichever code was set last.
    Advertising::SetRewardCode(code);
    Advertising::ShowRewardedVideoAd(prefix);
}

// A ship claim keeps the boat levels reachable: where no rewarded video can ever be shown it is
// granted without one.
void AskForShipClaim(int code, const std::string& prefix) {
    // This path hands the code straight to GrantReward and asks for no video, so SetRewardCode
    // isn't needed here.
    if (!Advertising::CanShowRewardedVideos()) {
        engine::Log::Info(kLogTag, "no rewarded video can be shown in this run; the ship claim is granted without one");
        Advertising::GrantReward(code);
        return;
    }
    AskForVideo(code, prefix);
}

// The park's own reference wins and the singleton is only the fallback. The result is still null
// when neither is set, so callers check it.
OnboardingTutorial* Onboarding(const ParkManager& park) {
    if (OnboardingTutorial* onboarding = park.onboardingTutorial.Get()) return onboarding;
    return OnboardingTutorial::instance.Get();
}

// Returns a pointer into the onboarding object's own list, or null with a warning when there is no
// onboarding or the index is past the end. The pointer is good only while that list is unchanged,
// which is why callers copy the handles out of it first.
const OnboardingTutorial::TutorialObject* TutorialPoint(const ParkManager& park, size_t index) {
    const OnboardingTutorial* onboarding = Onboarding(park);
    if (onboarding == nullptr || index >= onboarding->tutorialobject.size()) {
        engine::Log::Warning(kLogTag, "no tutorial point " + std::to_string(index) + "; the pointer is skipped");
        return nullptr;
    }
    return &onboarding->tutorialobject[index];
}

// Two modes in one loop: a factor above zero scales each visitor's current max speed and ignores
// the fixed value, while a factor of 0 writes the fixed value whatever the speed was. Only
// visitors in the list at the time of the call are touched, and those without a path follower are
// passed over.
void SetMaxSpeeds(const ParkManager& park, float factor, float fixed) {
    for (const engine::Handle<NpcController>& handle : park.TotalNPCListInPark) {
        const NpcController* visitor = handle.Get();
        engine::PathFollower* follower = visitor != nullptr ? visitor->mAiPath.Get() : nullptr;
        if (follower == nullptr) continue;
        follower->maxSpeed = factor > 0.0f ? follower->maxSpeed * factor : fixed;
    }
}
}  // namespace

// ---------------------------------------------------------------- offer buttons

void ParkManager::ShowGetInvestmentRwdAd() {
    // The amount has to be in the pile's data before the reward can arrive, since
    // GiveInvestmentRwd only shows the pile.
    GameConstants::ResetStockPileData(GameConstants::BriefcasePileKey, kBriefcaseBills);
    Click();
    Advertising::SetRewardCode(kBriefcaseCode);
    Advertising::LogEvent("briefcase_popup_btn");
    Advertising::ShowRewardedVideoAd("briefcase");
}

void ParkManager::ShowGetInvestorAmountRwdAd() {
    // While this reads 0 the reward is free: it is granted at once, with no click sound, no reset
    // of the pile data and no video. The flag is written after the grant, and later presses take
    // the video path below.
    if (GameConstants::GetIsFirstInvestor() == 0) {
        Advertising::LogEvent("investor_reward_btn_onboarding");
        GiveInvestorAmountRwd();
        GameConstants::SetIsFirstInvestor();
        return;
    }
    GameConstants::ResetStockPileData(GameConstants::InvestorPileKey, kInvestorBills);
    Click();
    Advertising::LogEvent("investor_reward_btn");
    AskForVideo(kInvestorCode, "investor");
}

void ParkManager::ShowCottonCandyRwdAd() {
    Click();
    AskForVideo(kCottonCandyCode, "cotton_candy");
}

void ParkManager::ShowManagerRwdAd() {
    Click();
    Advertising::SetRewardCode(kManagerCode);
    DollarPickup* cash = m_dollarpickup.Get();
    // The manager spot hangs off the dollar pickup, so a missing pickup and a pickup without a
    // spot end in the same warning, and no video is requested.
    const UnlockManager* spot = cash != nullptr ? cash->Managerdata.Get() : nullptr;
    if (spot == nullptr) {
        engine::Log::Warning(kLogTag, "manager offer without a manager spot; nothing asked for");
        return;
    }
    // A free spot skips the video: the gate collider and its particles are switched on before the
    // pickup calls the manager.
    if (spot->UnlockFree) {
        if (engine::BoxCollider* gate = Gate1.Get()) gate->SetEnabled(true);
        SetShown(Gate1particles, true);
        cash->CallManager();
        Advertising::LogEvent("user_hired_manager_for_counter1");
        return;
    }
    // The prefix is built from the spot's save key, so each spot asks under its own name: a key of
    // "spot1" gives "spot1manager".
    Advertising::ShowRewardedVideoAd(spot->saveKeyString + "manager");
}

void ParkManager::ShowRideRwdAd() {
    Click();
    AskForVideo(kVehicleCode, "ride_powerup");
}

void ParkManager::ShowVIPRwdAd() {
    // At any onboarding step other than the end one the VIP comes at once, without a click sound
    // or a video.
    if (GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey) != OnboardingTutorial::OnboardingEnd) {
        Advertising::LogEvent("vip_hire_btn_onboarding");
        InstantiateVIP();
        return;
    }
    Click();
    Advertising::LogEvent("vip_rewarded_btn");
    AskForVideo(kVipCode, "vip");
}

void ParkManager::ShowShipClaimRwdAd() {
    Click();
    AskForShipClaim(kShipClaimCode, "ship_claim");
}

void ParkManager::ShowShipClaimandEquipRwdAd() {
    Click();
    AskForShipClaim(kShipClaimAndEquipCode, "ship_claim_equipped");
}

void ParkManager::ShowShipClaimBeforShipScene() {
    Click();
    // Uses the same prefix as ShowShipClaimRwdAd; only the reward code tells the two claims apart.
    AskForShipClaim(kShipClaimBeforeLevelCode, "ship_claim");
}

void ParkManager::ShowVisitorsPowerUpRwdAd() {
    Click();
    AskForVideo(kVisitorsCode, "visitors");
}

void ParkManager::ShowMagnetPowerUpRwdAd() {
    Click();
    AskForVideo(kMagnetCode, "magnet");
}

void ParkManager::ShowMultiplyPowerUpRwdAd() {
    Click();
    AskForVideo(kMultiplyCode, "30x_powerup");
}

void ParkManager::ShowSpeedUpRwdAd() {
    Click();
    Advertising::SetRewardCode(kSpeedUpCode);
    Advertising::LogEvent("cheerleader_speedup_btn");
    Advertising::ShowRewardedVideoAd("cheerleader");
}

// ---------------------------------------------------------------- grants

void ParkManager::GiveInvestmentRwd() {
    Advertising::LogEvent("briefcase_rewarded");
    SetShown(BriefcaseRwd, true);
    if (UIManager* ui = uIManager.Get()) {
        SetCanvas(ui->PowerUpsCanvas, false);
        SetShown(ui->InvestmentPanel, false);
    }
    // The offer zone is hidden before ShowRewardPile runs, because that call may show it again
    // immediately when the pile is missing. In the other order the zone would stay hidden.
    SetShown(BriefcaseObj, false);
    ShowRewardPile(BriefcaseObj, BriefcaseRwd);
}

void ParkManager::RewardActivity() {
    Advertising::LogEvent("cottoncandy_get10candies_rewarded");
    // Only the first activity in the list is restocked; an empty list and a dead handle both count
    // as no activity.
    RideManager* activity = Activities.empty() ? nullptr : Activities.front().Get();
    if (activity == nullptr) {
        engine::Log::Warning(kLogTag, "cotton-candy restock without an open activity; nothing added");
    } else {
        activity->AddActivityItems(kRestockItems);
        // Saved with the grant, so a quit before the next sale keeps the candies.
        GameConstants::SetActivityAvailableItems(activity->CurrentItemsForActivity);
    }
    // Runs even when nothing was restocked, so the player always gets the HUD and joystick back
    // from the candy canvas.
    SetCanvas(CottonCandyCanvas, false);
    SetCanvas(HUD, true);
    SetCanvas(JoystickCanvas, true);
}

// Copies a random VIP template at the spawn point, makes it the current VIP and puts it in the
// line outside the park. Both the video grant and the onboarding button lead here. Each early
// return leaves CurrentVIPNpc and the VIP timer as they were, though the VIP canvas is already
// closed.
void ParkManager::InstantiateVIP() {
    Advertising::LogEvent("vip_rewarded_ad_shown");
    if (UIManager* ui = uIManager.Get()) ui->DisableVipCanvas();
    engine::SceneObject* spawn = VIPNpcsSpawnPos.Get();
    // The empty check comes first because there would be no valid index to draw. With three
    // templates the call is Range(0, 3), and the index must come out as 0, 1 or 2.
    const engine::SceneObject* original =
        VIPNpcs.empty() ? nullptr
                        : VIPNpcs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(VIPNpcs.size())))].Get();
    if (original == nullptr || spawn == nullptr) {
        engine::Log::Warning(kLogTag, original == nullptr ? "no VIP template; no VIP comes" : "no VIP spawn point; no VIP comes");
        return;
    }
    engine::SceneObject* object = engine::Instantiate(original, spawn->transform().Position(),
                                                      spawn->transform().Rotation(), &spawn->transform());
    NpcController* vip = object->GetComponent<NpcController>();
    if (vip == nullptr) {
        engine::Log::Warning(kLogTag, original->name + " carries no visitor component; removed");
        // The copy already exists in the scene at this point, so it has to be destroyed or a
        // figure nobody controls would be left standing at the spawn point.
        engine::Destroy(object);
        return;
    }
    CurrentVIPNpc = vip;
    vip->SetEnabled(true);
    vip->EnableAiComponents();
    if (engine::SceneObject* buffer = VIPNpcsBufferPos.Get()) vip->SetTarget(&buffer->transform());
    AddToOutsideBuffer(vip);
    // Checked after the VIP has been added, so a size of 1 means nobody else is waiting and the
    // gate check is started for it right away. With others in line it is not started here.
    if (OutsideParkBuffer.size() == 1) vip->BeforeEnterParkCheckGateCounter();
    SetShown(VipTimer, false);
    SetShown(VipStandPoint, false);
    SetShown(VipBoatCutScene, false);
    // A count taken at spawn time; rides that become available later do not change it here. The
    // timer goes back on only after this is set.
    vip->totalRides = static_cast<int>(AvailableRidesInPark.size());
    SetShown(VipTimer, true);
}

// Runs for an earned video and also directly for the free first reward. It sets no bill amount: on
// the video path the button has already written it.
void ParkManager::GiveInvestorAmountRwd() {
    Advertising::LogEvent("investor_rewarded_ad_shown");
    SetShown(InvestorRwd, true);
    if (UIManager* ui = uIManager.Get()) ui->CloseBtn(ui->InvestorAmountPanel.Get());
    SetShown(InvestorObj, true);
    ShowRewardPile(InvestorObj, InvestorRwd);
}

void ParkManager::GetSpeedUpNpcPowerUp() {
    if (TimerManager* countdown = SpeedupTimer.Get()) countdown->gameObject()->SetActive(true);
    // The factor is above zero, so the 0.0f for the fixed speed is never used.
    SetMaxSpeeds(*this, kSpeedUpFactor, 0.0f);
    if (UIManager* ui = uIManager.Get()) ui->CloseBtn(ui->CheerleaderPanel.Get());
    Advertising::LogEvent("cheerleader_speedup_rewarded_shown");
}

void ParkManager::EnableMangeticMechanics() {
    // Applied once however often it is granted: the first widening records each zone's size.
    if (magnetOn) return;
    magnetOn = true;
    magnetSizes.clear();
    for (const engine::Handle<engine::BoxCollider>& hub : AllMoneyHubs) {
        engine::BoxCollider* zone = hub.Get();
        if (zone == nullptr) continue;
        // The size is saved before it is widened, next to the handle rather than a raw pointer, so
        // a zone destroyed while the magnet is on is simply skipped later. A zone of 2 by 3 in x
        // and z is saved as 2 by 3 and becomes 8 by 9.
        magnetSizes.emplace_back(hub, zone->size);
        zone->size.x += kMagnetReach;
        zone->size.z += kMagnetReach;
    }
}

void ParkManager::DisableMangeticMechanics() {
    if (!magnetOn) return;
    magnetOn = false;
    // Writes the recorded sizes back instead of subtracting the reach, so each zone returns
    // exactly to its earlier size. Zones that joined AllMoneyHubs after the magnet went on have no
    // record and are left alone.
    for (const auto& [hub, size] : magnetSizes)
        if (engine::BoxCollider* zone = hub.Get()) zone->size = size;
    magnetSizes.clear();
}

void ParkManager::DefaultSpeedNpcPowerUp() {
    // A factor of 0 picks the fixed branch: every visitor with a follower gets 5, whatever speed
    // it had before.
    SetMaxSpeeds(*this, 0.0f, kDefaultVisitorSpeed);
    if (TimerManager* countdown = SpeedupTimer.Get()) countdown->gameObject()->SetActive(false);
}

// Starts the timed window after which the pile is hidden and the offer zone returns. It does not
// show the pile; callers do that first. Without a pile no window could bring the zone back, so the
// zone is shown at once.
void ParkManager::ShowRewardPile(engine::Handle<engine::SceneObject> go, engine::Handle<engine::SceneObject> rwdHub) {
    const engine::SceneObject* pile = rwdHub.Get();
    if (pile == nullptr) {
        engine::Log::Warning(kLogTag, "reward without its money pile; its offer zone comes back at once");
        SetShown(go, true);
        return;
    }
    // One window per pile: a new grant restarts it rather than letting the older one end it.
    const std::string window = "DelayCallForRwdEnableAgain/" + pile->name;
    // The sequence name carries the pile's name, so piles with different names run their windows
    // side by side and only a repeat grant of the same pile stops the running one.
    StopSequence(window);
    StartSequence(DelayCallForRwdEnableAgain(go, rwdHub), window);
}

// The handles are taken by value because the coroutine outlives the call that started it;
// references to the caller's arguments would dangle after the first wait.
engine::Sequence ParkManager::DelayCallForRwdEnableAgain(engine::Handle<engine::SceneObject> go,
                                                         engine::Handle<engine::SceneObject> rwdHub) {
    co_await engine::WaitForSeconds(kRewardWindow);
    // A collection that has started runs to its end: hiding the pile would cut it.
    co_await engine::WaitUntil([rwdHub] {
        // The handle is resolved again on each check, since the pile may disappear during the
        // wait. A missing pile or one without a stock-pile component counts as finished, so the
        // wait cannot hang. If a collection is running at 3 seconds and ends at 5, the pile is
        // hidden at about 5.
        const engine::SceneObject* o = rwdHub.Get();
        const MoneyStockPile* pile = o != nullptr ? o->GetComponent<MoneyStockPile>() : nullptr;
        return pile == nullptr || !pile->IsCollecting();
    });
    SetShown(rwdHub, false);
    SetShown(go, true);
}

// ---------------------------------------------------------------- close and other buttons

void ParkManager::CrossActivityUI() { Advertising::LogEvent("cottoncandy_popup_crossed"); }

void ParkManager::VipCrossBtn() {
    Advertising::LogEvent("vip_popup_crossed");
    if (UIManager* ui = uIManager.Get()) SetShown(ui->BgImage, false);
}

void ParkManager::InvestorCrossBtn() { Advertising::LogEvent("investor_reward_crossed"); }

void ParkManager::CheerleaderCrossBtn() { Advertising::LogEvent("cheerleader_speedup_popup_crossed"); }

void ParkManager::BriefcaseCrossBtn() { Advertising::LogEvent("briefcase_rewarded_crossed"); }

void ParkManager::BoatDepartureCrossBtn() { Advertising::LogEvent("boat_departure_crossed"); }

void ParkManager::HireManagerCrossBtn() { Advertising::LogEvent("hiremanager_popup_crossed"); }

void ParkManager::RidePowerupCrossBtn() { Advertising::LogEvent("ridepowerup_popup_crossed"); }

void ParkManager::CrossShipClaimBtn() {
    // Leaves before the ship lookup when the run has no advertising manager, so no warning is
    // logged for an event that could not be sent anyway.
    if (!Advertising::Exists()) return;
    const ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get();
    const int ship = GameConstants::GetShipNoUnlock();
    // The negative check must come before the cast to size_t, which would turn -1 into a huge
    // index. With four names, ships 0 to 3 pass.
    if (ships == nullptr || ship < 0 || ship >= static_cast<int>(ships->ShipName.size())) {
        engine::Log::Warning(kLogTag, "no ship name for ship " + std::to_string(ship) + "; its not-claimed event is not sent");
        return;
    }
    Advertising::LogEvent(ships->ShipName[static_cast<size_t>(ship)] + "_not_claimed");
}

void ParkManager::BoatDepartureBtn() { Advertising::LogEvent("boat_departure_btn"); }

void ParkManager::NextBtn() {
    if (!Advertising::Exists()) return;
    const BoatSceneManager* boat = BoatSceneManager::instance.Get();
    if (const BoatLevel* level = boat != nullptr ? boat->CurrentLevel.Get() : nullptr)
        Advertising::LogEvent(level->gameObject()->name + "_boat_complete_nextbtn");
    else
        engine::Log::Warning(kLogTag, "level-end button without a current boat level; its event is not sent");
    // Independent of the event above: the interstitial is asked for even when no current level was
    // found. The stored level number is raised by one for the name, so 4 gives "boat_level5".
    if (GameConstants::GetTutorial() == 1)
        Advertising::ShowInterstitialAd("boat_level" + std::to_string(GameConstants::GetLevelNoUnlock() + 1));
}

void ParkManager::StopPlayerAnimation() {
    if (ThirdPersonController* controller = PlayerController.Get()) controller->SetEnabled(true);
}

void ParkManager::ShowCottonCandyActivityForVipOnboarding() {
    Advertising::LogEvent("cottoncandy_cashcounter_pointer2_vip");
    // The arrow is shown before the tutorial point is looked up, so it appears even when the
    // camera part is skipped.
    if (OnboardingTutorial* onboarding = Onboarding(*this)) SetShown(onboarding->CottonCandyArrow, true);
    const OnboardingTutorial::TutorialObject* point = TutorialPoint(*this, 2);
    if (point == nullptr) return;
    // Both handles are copied out of the list entry, so the calls below do not depend on the entry
    // staying in place.
    const engine::Handle<engine::SceneObject> pos = point->pos;
    const engine::Handle<engine::SceneObject> cam = point->Cam;
    SetShown(cam, true);
    ShowCameraPanningTutorial(pos ? &pos->transform() : nullptr);
    StartSequence(HideTutorialCam(cam), "HideTutorialCam");
}

void ParkManager::ShowChairSwingRideForVipOnboarding() {
    Advertising::LogEvent("chairswing_cashcounter_pointer3_vip");
    OnboardingTutorial* onboarding = Onboarding(*this);
    // Takes down the arrow that the cotton-candy step put up, before the point lookup, so it goes
    // away even if this step has no point to show.
    if (onboarding != nullptr) SetShown(onboarding->CottonCandyArrow, false);
    const OnboardingTutorial::TutorialObject* point = TutorialPoint(*this, 0);
    if (point == nullptr) return;
    const engine::Handle<engine::SceneObject> pos = point->pos;
    const engine::Handle<engine::SceneObject> cam = point->Cam;
    SetShown(cam, true);
    // Shown only once the point has been found, unlike the cotton-candy arrow, which does not wait
    // for its point.
    if (onboarding != nullptr) SetShown(onboarding->chairSwingArrow, true);
    ShowCameraPanningTutorial(pos ? &pos->transform() : nullptr);
    // Runs under the same sequence name as the cotton-candy step, but with this step's own camera
    // handle.
    StartSequence(HideTutorialCam(cam), "HideTutorialCam");
}
