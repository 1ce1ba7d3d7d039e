// Launching the advertising manager in a test: a bare one filled as the editor would (slots with
// the placements "banner-0", "rect-0", "interstitial-0", ...), or the real boot scene run until
// the park has started. Script the stand-ins (sdk::AdsScript, sdk::ConsentScript) and the device
// (engine::Platform()) before the launch; the service log (sdk::ServiceLog) records every call.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/core/ParkManager.h"
#include "sdk/Ads.h"
#include "sdk/Consent.h"
#include "sdk/ServiceLog.h"
#include "services/AdmobManager.h"
#include "support/ParkLaunch.h"

namespace ads_test {

struct Slots {
    int banners = 3;
    int rects = 2;
    int interstitials = 6;
};

inline std::string Placement(const char* kind, int i) { return std::string(kind) + "-" + std::to_string(i); }

/// A manager on its own object, its fields set before it is created, with the overlay under it.
inline AdmobManager* MakeManager(engine::World& world, Slots slots = {}) {
    engine::SceneObject* object = world.CreateObject("AdmobManager");
    object->SetActive(false);
    auto* ads = object->AddComponent<AdmobManager>();
    for (int i = 0; i < slots.banners; ++i) {
        BannerAdReference slot;
        slot.bannerID = Placement("banner", i);
        ads->bannerReferences.push_back(slot);
    }
    for (int i = 0; i < slots.rects; ++i) {
        RectBannerAdReference slot;
        slot.rectBannerID = Placement("rect", i);
        ads->rectBannerReference.push_back(slot);
    }
    for (int i = 0; i < slots.interstitials; ++i) {
        auto slot = std::make_shared<InterstitialReference>();
        slot->interstitialId = Placement("interstitial", i);
        ads->interstitialReferences.push_back(slot);
    }
    ads->appOpenId = "app-open";
    ads->rewardedVideoAdID = "rewarded";
    auto* overlay = world.CreateObject("AdLoading", object)->AddComponent<engine::Canvas>();
    overlay->SetEnabled(false);
    ads->AdLoading = overlay;
    engine::SceneObject* screen = world.CreateObject("GameLoadingScreen");
    screen->SetActive(false);
    ads->GameLoadingScreen = screen;
    object->SetActive(true);
    return ads;
}

/// Steps frames until `done` holds or `seconds` of real time have passed; true if it held.
inline bool RunUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
    const int64_t end = world.clock.realTicks + engine::Clock::ToTicks(seconds);
    while (!done()) {
        if (world.clock.realTicks >= end) return false;
        world.Step();
    }
    return true;
}

/// Runs until the manager reports the advertising service started (at most 10 s).
inline bool RunUntilStarted(engine::World& world) {
    return RunUntil(world, [] { return AdmobManager::initializeOnce.Value(); }, 10.0);
}

/// The real boot scene, a saved state past the tutorial unless told otherwise, run until the
/// park scene has had its first frame. Returns the manager kept from the boot scene.
inline AdmobManager* BootIntoPark(engine::World& world, bool pastTutorial = true) {
    engine::Prefs::SetInt("isFirstStart", 1);
    if (pastTutorial) park_test::SetPastTheTutorial();
    RegisterScenes(world);
    world.LoadSceneNow(content::kBootScene);
    RunUntil(world, [&] { return world.ActiveSceneIndex() == content::kParkScene; }, 10.0);
    world.Step();
    return Singleton<AdmobManager>::GetInstance();
}

[[nodiscard]] inline bool OverlayUp(const AdmobManager& ads) { return ads.AdLoading && ads.AdLoading->IsEnabled(); }

/// Real seconds of every service-log entry named `what`, oldest first.
inline std::vector<double> Times(std::string_view what) {
    std::vector<double> out;
    for (const sdk::ServiceCall& c : sdk::ServiceLog::Find(what)) out.push_back(c.at);
    return out;
}

/// Placements of every service-log entry named `what`, oldest first.
inline std::vector<std::string> Placements(std::string_view what) {
    std::vector<std::string> out;
    for (const sdk::ServiceCall& c : sdk::ServiceLog::Find(what)) out.push_back(c.placement);
    return out;
}

}  // namespace ads_test
