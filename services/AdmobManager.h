// The one front of the advertising, consent and analytics services. Lives in the boot scene and
// survives scene loads; others reach it through Singleton<AdmobManager>::GetInstance. No advert
// is shown before the advertising service has reported its start (initializeOnce); until then
// show requests re-run the consent flow instead.
#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/UI.h"
#include "engine/WorldLocal.h"
#include "services/Singleton.h"
#include "sdk/Ads.h"
#include "sdk/Analytics.h"
#include "sdk/Consent.h"
#include "sdk/Push.h"
#include "services/BannerAdReference.h"
#include "services/InterstitialReference.h"
#include "services/RectBannerAdReference.h"

class AdmobManager : public Singleton<AdmobManager> {
public:
    /// A value written on the analytics worker thread and read on the frame loop. Copies take
    /// the current value, so the component stays copyable.
    template <class T>
    class AtomicField {
    public:
        AtomicField(T initial) : value(initial) {}
        AtomicField(const AtomicField& other) : value(other.value.load()) {}
        AtomicField& operator=(const AtomicField& other) {
            value.store(other.value.load());
            return *this;
        }
        AtomicField& operator=(T next) {
            value.store(next);
            return *this;
        }
        operator T() const { return value.load(); }
        /// Stores `next` and returns the value it replaced, in one step.
        T Exchange(T next) { return value.exchange(next); }

    private:
        std::atomic<T> value;
    };

private:
    AtomicField<sdk::DependencyStatus> _dependencyStatus{sdk::DependencyStatus::OtherReason};

public:
    float memorySize = 0.0f;  // device memory in MB when above 1024, else 0
    bool AdmobLoaded = false;
    AtomicField<bool> FirebaseInitialized{false};
    std::string admobAppID;

private:
    int _loadIndexBannerAD = 0;

public:
    std::vector<BannerAdReference> bannerReferences;

private:
    int _bannerLoadedIndex = 0;
    int _loadIndexRectAD = 0;
    bool _isBannerShowing = false;

public:
    std::vector<RectBannerAdReference> rectBannerReference;

private:
    int _rectBannerLoadedIndex = 0;

public:
    bool isRectAndBannerToShow = false;

private:
    int _loadIndex = 0;

public:
    // Shared so that a slot keeps its address for the service's callbacks and may be of a
    // derived kind.
    std::vector<std::shared_ptr<InterstitialReference>> interstitialReferences;
    std::string rewardedVideoAdID;
    std::shared_ptr<sdk::RewardedAd> RewardBasedVideo;
    std::string appOpenId;
    std::shared_ptr<sdk::AppOpenAd> AppOpenAd;
    bool isShowingAd = false;
    bool canShowAd = false;
    inline static engine::WorldLocal<bool> initializeOnce{false};
    bool isShowTestAds = false;
    bool AdmobRewardedLoaded = false;
    bool CanShowRewarded = false;
    int rewardId = 0;
    float CheckintervalSdk = 0.0f;
    float CheckintervalInternet = 0.0f;
    bool iConnected = false;
    engine::Handle<engine::SceneObject> GameLoadingScreen;
    engine::Handle<engine::Canvas> AdLoading;

private:
    std::shared_ptr<sdk::ConsentForm> _consentForm;

public:
    std::shared_ptr<engine::EventAsset> loadscene;

private:
    float _remoteWait = 120.0f;

public:
    bool inGameplay = false;
    bool isOnce = false;
    int scoreScaleFactor = 0;
    int Option = 0;  // reward code of the pending rewarded video, 0 to 12
    int CashAmount = 0;

    // Start-up, consent and staged loading.
    void Awake() override;
    void Start() override;
    void HideLoadingAdPanel();
    void CloadAdLoading();
    /// Asks the splash component, once, to load the game scene.
    void LoadSceneRaiseEvent12();
    void OnConsentInfoUpdated(std::optional<sdk::ConsentError> error);
    void OnConsentFormDismissed(std::optional<sdk::ConsentError> formError);
    engine::Sequence intializeAdmobsdk();
    engine::Sequence InitializeAds();

    // Bottom banners and medium rectangles.
    void LoadNextBannerAd();
    void RequestBannerAd();
    /// One rotation step of the bottom banners; does nothing until it is started.
    engine::Sequence ShowBanner();
    void hideadaptiveBanner();
    void LoadRectAdNext();
    void ShowRectBannerAd();
    void HideRectBannerAd();

    // Interstitials.
    void LoadNextAd();
    void RequestInterstitialAd();
    void ShowInterstitialAd(const std::string& eventName);
    /// Shows the first ready slot after 0.5 s of real time and hides the overlay 2.5 s later.
    engine::Sequence ShowInterstitialCo();
    void ShowIntersAd();

    // Rewarded videos.
    /// Starts the show sequence; set Option first. Reports nothing back.
    void ShowRewardedVideoAd(const std::string& eventname);
    void CheckIfCanShowVideo();
    /// Grants the reward selected by Option.
    void Reward();
    /// The grant of reward code `code` (0 to 12), its targets tested first; false (logged) when
    /// nothing was granted. Needs no manager: free claims use it too.
    static bool GrantReward(int code);
    /// Whether a rewarded video can still be shown in this run: the device is above the memory
    /// limit for rewarded loads and the service started, or has not failed to start.
    [[nodiscard]] bool RewardedVideosPossible() const;
    void UserRewardEarnedCallback(const sdk::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void RewardBasedVideoOnOnAdFailedToShow(const sdk::AdError& error);

    // App-open advert.
    void ShowOpenAppAd();
    void HandleAdDidPresentFullScreenContent();
    void OnAdFullScreenContentClosed();
    void OnAdFullScreenContentFailed(const sdk::AdError& error);
    void OnApplicationPause(bool pauseStatus) override;

    // Analytics and push messaging.
    /// Sends the analytics event `message` when analytics is ready; otherwise drops it.
    void LogEvent(const std::string& message);
    void FireBaseInitialization();
    void InitializedFCMTokens();
    void OnTokenReceived(const void* sender, const sdk::PushTokenArgs& token);
    void OnMessageReceived(const void* sender, const sdk::PushMessageArgs& message);

private:
    void RequestRectBannerAd();
    engine::Sequence ShowRewardedAd(std::string eventname);
    void RequestRewardedVideoAd();
    void HandleRewardedVideoLoaded(std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError> error);
    void RequestOpenAD();
    void HandleAppOpenAdLoaded(std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> error);
    /// Runs on the analytics worker thread; only the first completed check counts.
    void HandleDependencyCheck(const sdk::DependencyCheck& check);

    // Consent and the service start.
    /// Asks the consent service for a fresh answer (not under the age of consent).
    void RequestConsentUpdate();
    /// Runs the service-start sequence on this component.
    void RunSdkStart();
    /// The service's start report: begins the one staged loading of the run.
    void OnAdsStarted();
    /// Runs one bottom-banner rotation step on this component.
    void RunBannerRotationStep();
    [[nodiscard]] bool IsInterstitialReady(const InterstitialReference& slot) const;

    bool sdkStartPending = false;  // the service start was asked for and has not answered yet
    bool adsStartFailed = false;   // the last start attempt ended offline or with a consent error
};
