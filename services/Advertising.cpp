/*
 * Passes each request on to the AdmobManager that exists at the moment of the call. For the show
 * requests, true means that a manager took the call, not that an advert appeared, since the
 * manager may still turn it down. Granting a reward goes to a static function and needs no
 * manager.
 */
#include "services/Advertising.h"

#include "services/AdmobManager.h"

namespace Advertising {

namespace {
// Asked for on every call and not cached, so no pointer is kept beyond the manager's life.
AdmobManager* Manager() { return Singleton<AdmobManager>::GetInstance(); }
}  // namespace

bool Exists() { return Manager() != nullptr; }

bool LogEvent(const std::string& name) {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    ads->LogEvent(name);
    return true;
}

bool ShowInterstitialAd(const std::string& eventName) {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    ads->ShowInterstitialAd(eventName);
    return true;
}

bool ShowOpenAppAd() {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    ads->ShowOpenAppAd();
    return true;
}

bool hideadaptiveBanner() {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    ads->hideadaptiveBanner();
    return true;
}

bool ShowRectBannerAd() {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    ads->ShowRectBannerAd();
    return true;
}

bool HideRectBannerAd() {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    ads->HideRectBannerAd();
    return true;
}

bool SetRewardCode(int code) {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    // Stored unchecked, replacing any earlier code. One outside 0 to 12 is noticed only at the
    // grant, which logs it and gives nothing.
    ads->Option = code;
    return true;
}

bool ShowRewardedVideoAd(const std::string& eventname) {
    AdmobManager* ads = Manager();
    if (ads == nullptr) return false;
    ads->ShowRewardedVideoAd(eventname);
    return true;
}

bool CanShowRewardedVideos() {
    const AdmobManager* ads = Manager();
    return ads != nullptr && ads->RewardedVideosPossible();
}

bool GrantReward(int code) { return AdmobManager::GrantReward(code); }

}  // namespace Advertising
