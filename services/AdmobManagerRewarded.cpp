// Rewarded videos: the load, the show request with its overlay and wait, the late show of an
// advert loaded on demand, and the grant that the reward code in Option selects. A request is
// served at most once: a show (at once or late) or the end of its wait closes it.
#include <string>
#include <string_view>

#include "boat/BoatSceneManager.h"
#include "boat/SceneSwitch.h"
#include "boat/ShipUnlockingManager.h"
#include "engine/Log.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"
#include "park/money/DollarPickup.h"
#include "services/AdmobManager.h"

namespace {
constexpr std::string_view kLogTag = "ads";
// Name under which the end of a request's wait is scheduled and cancelled. Invoke and CancelInvoke
// must use the same one, or a finished request's timer would run on into the next.
constexpr std::string_view kWaitEnd = "CheckIfCanShowVideo";
constexpr float kRewardedMinMemoryMB = 1025.0f;  // below: rewarded loads are refused
constexpr double kFirstWait = 2.0;              // game seconds under the overlay before the test
constexpr double kOnDemandWait = 20.0;          // game seconds a request waits for its own load
constexpr double kShortWait = 2.0;              // game seconds before a request that cannot load ends

// Returns false in each case, so a grant branch can log the absent target and leave in one
// statement.
bool Missing(int code, const char* target) {
    engine::Log::Warning(kLogTag, "reward " + std::to_string(code) + " needs " + target + "; nothing granted");
    return false;
}

// The targets of the ship codes, all present or none used.
struct ShipTargets {
    BoatSceneManager* boat = nullptr;
    UIManager* ui = nullptr;
    ShipUnlockingManager* ships = nullptr;
};

// Fills `t` before testing it, so its pointers may be used only after a true result. Testing
// everything first keeps a ship from being claimed halfway.
bool FindShipTargets(int code, ShipTargets& t) {
    t.boat = BoatSceneManager::instance.Get();
    t.ui = UIManager::instance.Get();
    t.ships = ShipUnlockingManager::instance.Get();
    if (t.boat == nullptr) return Missing(code, "the boat level controller");
    if (t.ui == nullptr) return Missing(code, "the user interface");
    if (t.ships == nullptr) return Missing(code, "the ship-unlocking manager");
    return true;
}
}  // namespace

// Option is just logged here. Reward reads it again when the reward is earned, so it must keep its
// value until then.
void AdmobManager::ShowRewardedVideoAd(const std::string& eventname) {
    engine::Log::Info(kLogTag, "rewarded video requested: " + eventname + " (reward " + std::to_string(Option) + ")");
    StartSequence(ShowRewardedAd(eventname), "ShowRewardedAd");
}

// The name is taken by value because the sequence outlives the call: a reference could dangle
// after the first wait. After that wait the request goes one of three ways: an advert in hand is
// shown, a load is started with a long wait, or a short wait ends it.
engine::Sequence AdmobManager::ShowRewardedAd(std::string eventname) {
    if (iConnected)
        if (engine::Canvas* overlay = AdLoading.Get()) overlay->SetEnabled(true);
    co_await engine::WaitForSeconds(kFirstWait);
    // Marks the request as waiting. HandleRewardedVideoLoaded shows a fresh advert only while this
    // is set, and CheckIfCanShowVideo clears it.
    CanShowRewarded = true;
    if (!initializeOnce) {
        RequestConsentUpdate();
        // The overlay stays for the first 2 s plus these 2 s, about 4 game seconds in all, and
        // then the request is closed without a video.
        Invoke(kWaitEnd, kShortWait, [this] { CheckIfCanShowVideo(); });
        co_return;
    }
    // The flag is tested besides the pointer because a close or failed show clears the flag but
    // leaves the used advert in RewardBasedVideo.
    if (AdmobRewardedLoaded && iConnected && RewardBasedVideo) {
        // Cleared before the show, so a load that answers meanwhile is stored for later and not
        // shown on top.
        CanShowRewarded = false;
        canShowAd = false;
        engine::Handle<AdmobManager> self(this);
        RewardBasedVideo->Show([self](const sdk::AdReward& reward) {
            if (AdmobManager* ads = self.Get()) ads->UserRewardEarnedCallback(reward);
        });
        if (AdmobManager* ads = Singleton<AdmobManager>::GetInstance()) ads->LogEvent(eventname + "_rewarded_ad_shown");
        co_return;
    }
    if (AdmobLoaded && iConnected) {
        // The wait is armed before the load is asked for, so an answer can always cancel it.
        Invoke(kWaitEnd, kOnDemandWait, [this] { CheckIfCanShowVideo(); });
        // The request lasts at most 2 + 20 = 22 game seconds; a failed load ends it sooner through
        // CheckIfCanShowVideo.
        RequestRewardedVideoAd();
        co_return;
    }
    Invoke(kWaitEnd, kShortWait, [this] { CheckIfCanShowVideo(); });
}

void AdmobManager::RequestRewardedVideoAd() {
    // Returns without any callback, so a request on such a device is closed by the wait its caller
    // armed.
    if (memorySize < kRewardedMinMemoryMB) return;
    engine::Handle<AdmobManager> self(this);
    sdk::RewardedAd::Load(rewardedVideoAdID, sdk::AdRequest{},
                          [self](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError> error) {
                              if (AdmobManager* ads = self.Get()) ads->HandleRewardedVideoLoaded(std::move(ad), std::move(error));
                          });
}

void AdmobManager::HandleRewardedVideoLoaded(std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError> error) {
    // A null advert counts as a failure even without an error. Either way a waiting request is
    // closed at once, not left under the overlay until its timer fires.
    if (!ad || error) {
        if (error) engine::Log::Info(kLogTag, "rewarded video did not load: " + error->message);
        AdmobRewardedLoaded = false;
        CheckIfCanShowVideo();
        return;
    }
    AdmobRewardedLoaded = true;
    RewardBasedVideo = ad;
    engine::Handle<AdmobManager> self(this);
    // Weak because the closed handler is stored in the advert itself: a shared pointer there would
    // form a cycle that keeps the advert alive.
    std::weak_ptr<sdk::RewardedAd> advert = ad;
    ad->closed.Subscribe([self, advert] {
        // Posted so that the flag and the overlay change on the main thread. By the time it runs,
        // RewardBasedVideo may already hold another advert, hence the comparison.
        sdk::MainThread::Post([self, advert] {
            if (AdmobManager* ads = self.Get()) {
                // Only the advert in hand counts: a newer one loaded meanwhile stays ready.
                if (advert.lock() == ads->RewardBasedVideo) ads->HandleRewardBasedVideoClosed();
                else ads->HideLoadingAdPanel();
            }
        });
    });
    ad->showFailed.Subscribe([self](const sdk::AdError& failure) {
        if (AdmobManager* ads = self.Get()) ads->RewardBasedVideoOnOnAdFailedToShow(failure);
    });
    // With no request waiting, the advert is simply kept, and the next ShowRewardedAd finds it in
    // hand.
    if (!CanShowRewarded) return;
    // The late show serves the waiting request; no event is sent on this path.
    CanShowRewarded = false;
    // A timer left running would fire during or after this show, hide the overlay and clear the
    // waiting mark of a newer request.
    CancelInvoke(kWaitEnd);
    canShowAd = false;
    ad->Show([self](const sdk::AdReward& reward) {
        if (AdmobManager* ads = self.Get()) ads->UserRewardEarnedCallback(reward);
    });
}

// Closes the waiting request, called by its timer or by a failed load. In the second case the
// timer is still pending: a load failing after 5 s leaves 15 s on it, enough to cut a following
// request short, so it is cancelled here.
void AdmobManager::CheckIfCanShowVideo() {
    CanShowRewarded = false;
    HideLoadingAdPanel();
    CancelInvoke(kWaitEnd);
}

void AdmobManager::Reward() {
    engine::Log::Info(kLogTag, "reward earned: " + std::to_string(Option));
    // The result is dropped: a missing target is logged by GrantReward, and the earned reward is
    // not kept for another try.
    GrantReward(Option);
}

// Looks its targets up anew on each call and tests them before the first change, so a false result
// means that nothing was altered. A new code needs its own case here, with the same order of test
// and grant.
bool AdmobManager::GrantReward(int code) {
    ParkManager* park = ParkManager::instance.Get();
    switch (code) {
        case 0:
            if (park == nullptr) return Missing(code, "the park manager");
            park->GiveInvestmentRwd();
            return true;
        case 1:
            if (park == nullptr) return Missing(code, "the park manager");
            park->RewardActivity();
            return true;
        case 2: {
            // A missing park and a park without a pickup both end as null and share one message.
            DollarPickup* cash = park != nullptr ? park->m_dollarpickup.Get() : nullptr;
            if (cash == nullptr) return Missing(code, "the character's cash");
            cash->CallManager();
            return true;
        }
        case 3: {
            ShipTargets t;
            if (!FindShipTargets(code, t)) return false;
            t.boat->ClaimShipFromBoatSelectionBtns();
            // Codes 3 and 12 both claim the selected ship and close the panel; this one creates
            // the ship in the current level, while 12 switches to the ship scene.
            t.boat->InstantiateNewShip();
            t.ui->CloseBtn(t.ships->ClaimNewShipPanel.Get());
            return true;
        }
        case 4:
            if (park == nullptr) return Missing(code, "the park manager");
            park->InstantiateVIP();
            return true;
        case 5: {
            BoatSceneManager* boat = BoatSceneManager::instance.Get();
            UIManager* ui = UIManager::instance.Get();
            if (boat == nullptr) return Missing(code, "the boat level controller");
            if (ui == nullptr) return Missing(code, "the user interface");
            ui->CloseBtn(ui->BoatUnlockBox.Get());
            boat->ClaimShip();
            return true;
        }
        case 6:
        case 7:
        case 8: {
            UIManager* ui = UIManager::instance.Get();
            if (ui == nullptr) return Missing(code, "the user interface");
            if (code == 6) ui->VisitorsPowerUp();
            else if (code == 7) ui->MagnetPowerUp();
            else ui->MultiplyPowerUp();
            return true;
        }
        case 9: {
            DollarPickup* cash = park != nullptr ? park->m_dollarpickup.Get() : nullptr;
            if (cash == nullptr) return Missing(code, "the character's cash");
            cash->EnableRidePowerUp();
            return true;
        }
        case 10:
            if (park == nullptr) return Missing(code, "the park manager");
            park->GiveInvestorAmountRwd();
            return true;
        case 11:
            if (park == nullptr) return Missing(code, "the park manager");
            park->GetSpeedUpNpcPowerUp();
            return true;
        case 12: {
            ShipTargets t;
            if (!FindShipTargets(code, t)) return false;
            // Looked up before the claim, so a missing departure point leaves the ship unclaimed.
            SceneSwitch* departure = SceneSwitch::instance.Get();
            if (departure == nullptr) return Missing(code, "the departure point");
            t.boat->ClaimShipFromBoatSelectionBtns();
            departure->SwitchToShipScene();
            t.ui->CloseBtn(t.ships->ClaimNewShipPanel.Get());
            return true;
        }
        default:
            engine::Log::Warning(kLogTag, "reward code " + std::to_string(code) + " has no grant");
            return false;
    }
}

bool AdmobManager::RewardedVideosPossible() const {
    // A completed start outweighs an earlier failed one. Before any attempt has ended both flags
    // are false and the answer is true, since the service may still start.
    return memorySize >= kRewardedMinMemoryMB && (initializeOnce || !adsStartFailed);
}

// The service's reward amount is ignored; Option alone decides the grant. The work is posted
// because it changes park, boat and interface objects, which belong to the main thread.
void AdmobManager::UserRewardEarnedCallback(const sdk::AdReward&) {
    engine::Handle<AdmobManager> self(this);
    sdk::MainThread::Post([self] {
        AdmobManager* ads = self.Get();
        if (ads == nullptr) return;
        ads->Reward();
        ads->HideLoadingAdPanel();
    });
}

// Grants nothing: a video closed early pays out only if UserRewardEarnedCallback was called as
// well.
void AdmobManager::HandleRewardBasedVideoClosed() {
    AdmobRewardedLoaded = false;
    HideLoadingAdPanel();
}

void AdmobManager::RewardBasedVideoOnOnAdFailedToShow(const sdk::AdError& error) {
    engine::Log::Info(kLogTag, "rewarded video could not be shown: " + error.message);
    // Keeps ShowRewardedAd from offering the failed advert again; the next request loads a new one
    // if it can.
    AdmobRewardedLoaded = false;
    HideLoadingAdPanel();
}
