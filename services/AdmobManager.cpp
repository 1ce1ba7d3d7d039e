/*
 * Starts the advertising service once consent allows it, then loads adverts step by step. Start
 * asks for a consent update, its callback asks for the form, and either the status test or the
 * form's dismissal leads to intializeAdmobsdk, which starts the service; the service's answer
 * begins the load sequence. initializeOnce marks a started service and closes the earlier steps,
 * sdkStartPending covers the wait before that, and adsStartFailed records a start stopped by the
 * network or a consent error.
 */
#include "services/AdmobManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/SplashManager.h"

namespace {
constexpr int kSmallDeviceMB = 1024;    // at or below: no analytics, interstitials, rewarded, medium rectangles
constexpr size_t kSlotsDroppedOnSmallDevices = 4;

bool NetworkReachable() { return engine::Platform().device.networkReachable; }
}  // namespace

void AdmobManager::Awake() {
    initializeOnce = false;
    if (engine::SceneObject* screen = GameLoadingScreen.Get()) screen->SetActive(true);
    GameConstants::SaveProgress();
    engine::World::Current().KeepAcrossLoads(gameObject());

    if (isShowTestAds) {
        for (BannerAdReference& slot : bannerReferences) slot.bannerID = sdk::SamplePlacements::kBanner;
        for (RectBannerAdReference& slot : rectBannerReference) slot.rectBannerID = sdk::SamplePlacements::kBanner;
        for (auto& slot : interstitialReferences)
            if (slot) slot->interstitialId = sdk::SamplePlacements::kInterstitial;
        rewardedVideoAdID = sdk::SamplePlacements::kRewarded;
        appOpenId = sdk::SamplePlacements::kAppOpen;
        admobAppID = sdk::SamplePlacements::kApp;
    }

    const int memory = engine::Platform().device.systemMemoryMB;
    if (memory <= kSmallDeviceMB) {
        // Never more than the list holds: a short list simply ends up empty.
        const size_t dropped = std::min(kSlotsDroppedOnSmallDevices, interstitialReferences.size());
        // Slots go from the front: a list of six keeps its last two, a list of three is emptied.
        interstitialReferences.erase(interstitialReferences.begin(),
                                     interstitialReferences.begin() + static_cast<std::ptrdiff_t>(dropped));
        // Leaving here keeps memorySize as it was and skips the FireBaseInitialization call.
        return;
    }
    memorySize = static_cast<float>(memory);
    if (NetworkReachable()) INVOKE(FireBaseInitialization, 1.5);
}

void AdmobManager::Start() {
    // The scene change is scheduled before the network test so that an offline launch still leaves
    // the first scene.
    if (engine::SceneManager::ActiveSceneIndex() == 0) INVOKE(LoadSceneRaiseEvent12, 1.0);
    if (!NetworkReachable()) {
        engine::Log::Info("ads", "offline at launch: consent and adverts wait for the first show request");
        adsStartFailed = true;
        return;
    }
    iConnected = true;
    RequestConsentUpdate();
}

void AdmobManager::HideLoadingAdPanel() {
    if (engine::Canvas* overlay = AdLoading.Get(); overlay != nullptr && overlay->IsEnabled()) overlay->SetEnabled(false);
}

void AdmobManager::CloadAdLoading() { HideLoadingAdPanel(); }

void AdmobManager::LoadSceneRaiseEvent12() {
    if (isOnce) return;
    isOnce = true;
    SplashManager* splash = Singleton<SplashManager>::GetInstance();
    if (splash == nullptr) {
        engine::Log::Error("ads", "no splash component in the loaded scenes; the game scene cannot be loaded");
        return;
    }
    splash->LoadNextScene();
}

void AdmobManager::RequestConsentUpdate() {
    // The answer comes on a later frame, when this component may be gone. The handle then gives
    // null and the answer is ignored.
    engine::Handle<AdmobManager> self(this);
    sdk::ConsentInfo::Update(sdk::ConsentRequest{.underAgeOfConsent = false},
                             [self](std::optional<sdk::ConsentError> error) {
                                 if (AdmobManager* ads = self.Get()) ads->OnConsentInfoUpdated(std::move(error));
                             });
}

void AdmobManager::OnConsentInfoUpdated(std::optional<sdk::ConsentError> error) {
    // An answer that arrives after the service has started is dropped, so no second form is asked
    // for.
    if (initializeOnce) return;
    if (error) {
        engine::Log::Error("ads", "consent information update failed: " + error->message);
        adsStartFailed = true;
        return;
    }
    engine::Handle<AdmobManager> self(this);
    sdk::ConsentForm::LoadAndShowIfRequired([self](std::optional<sdk::ConsentError> formError) {
        if (AdmobManager* ads = self.Get()) ads->OnConsentFormDismissed(std::move(formError));
    });
    // Read at once, without waiting for the form: no form is coming when none is required.
    if (sdk::ConsentInfo::Status() == sdk::ConsentStatus::NotRequired) {
        engine::Log::Info("ads", "consent not required; starting the advertising service");
        RunSdkStart();
    }
}

void AdmobManager::OnConsentFormDismissed(std::optional<sdk::ConsentError> formError) {
    if (formError) {
        engine::Log::Error("ads", "consent form failed: " + formError->message);
        adsStartFailed = true;
        return;
    }
    // A declined form arrives without an error but leaves the status Required, so the service is
    // not started and adsStartFailed is not set.
    if (sdk::ConsentInfo::CanRequestAds()) RunSdkStart();
}

void AdmobManager::RunSdkStart() { StartSequence(intializeAdmobsdk(), "intializeAdmobsdk"); }

// Suspends for one frame before reading the network and consent state, so it acts on what holds
// then and not on what held when the sequence was started.
engine::Sequence AdmobManager::intializeAdmobsdk() {
    engine::Time::SetTimeScale(1.0f);
    co_await engine::NextFrame();
    const bool reachable = NetworkReachable();
    if (!initializeOnce && reachable) {
        iConnected = true;
        // Consent still outstanding goes back through the update and the form instead of starting
        // the service.
        if (sdk::ConsentInfo::Status() == sdk::ConsentStatus::Required) {
            RequestConsentUpdate();
        } else if (!sdkStartPending) {
            // The form's dismissal and the status test may both get here for one consent
            // answer: only the first asks the service to start.
            sdkStartPending = true;
            engine::Handle<AdmobManager> self(this);
            sdk::Ads::Initialize([self](const sdk::AdsStartStatus&) {
                if (AdmobManager* ads = self.Get()) ads->OnAdsStarted();
            });
        }
    } else if (!reachable) {
        iConnected = false;
        // A lost network counts as a failed start only if the service had not started already.
        adsStartFailed = !initializeOnce;
    }
}

void AdmobManager::OnAdsStarted() {
    sdkStartPending = false;
    adsStartFailed = false;
    // The two flags above are cleared even for a repeated answer, but the load sequence begins
    // only for the first.
    if (initializeOnce) return;
    engine::Log::Info("ads", "advertising service started; loading adverts");
    StartSequence(InitializeAds(), "InitializeAds");
    initializeOnce = true;
}

engine::Sequence AdmobManager::InitializeAds() {
    if (!NetworkReachable()) {
        iConnected = false;
        co_return;
    }
    iConnected = true;
    AdmobLoaded = true;
    // The requests are spread out: counted from this one, LoadNextBannerAd follows at about 0.5 s,
    // LoadRectAdNext at 0.7 s, LoadNextAd at 1.0 s and RequestRewardedVideoAd at 1.5 s. The
    // network is tested once at the top, not between the steps.
    RequestOpenAD();
    co_await engine::WaitForSeconds(0.5);
    LoadNextBannerAd();
    co_await engine::WaitForSeconds(0.2);
    LoadRectAdNext();
    co_await engine::WaitForSeconds(0.3);
    LoadNextAd();
    co_await engine::WaitForSeconds(0.5);
    RequestRewardedVideoAd();
}
