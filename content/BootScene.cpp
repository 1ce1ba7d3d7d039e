// The boot scene: the advertising manager (kept across loads, with its slots, placements and the
// loading overlay under it), the splash component with its loading bar (0..1) and percentage
// label, the device quality check on the camera and the remote-configuration fetch. The manager
// asks for the game scene.
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "park/core/QualityChecks.h"
#include "park/core/SceneNames.h"
#include "park/core/SplashManager.h"
#include "services/AdmobManager.h"
#include "services/RemoteConfig.h"

namespace content {

namespace {

// Placements in the network's form: prefix, 16-digit publisher number, slash, 10-digit unit.
constexpr const char* kPublisher = "adunit-pub-4821937065128374/";
std::string Placement(const char* unit) { return std::string(kPublisher) + unit; }

AdmobManager* BuildAdvertisingManager(engine::World& world) {
    engine::SceneObject* object = world.CreateObject("AdmobManager");
    auto* ads = object->AddComponent<AdmobManager>();
    ads->admobAppID = Placement("7730914426");
    for (const char* unit : {"1402837765", "1402837766", "1402837767"}) {
        BannerAdReference slot;
        slot.bannerID = Placement(unit);
        ads->bannerReferences.push_back(slot);
    }
    for (const char* unit : {"2519640381", "2519640382"}) {
        RectBannerAdReference slot;
        slot.rectBannerID = Placement(unit);
        ads->rectBannerReference.push_back(slot);
    }
    // Devices of 1024 MB or less drop the first four of these.
    for (const char* unit : {"3368104521", "3368104522", "3368104523", "3368104524", "3368104525", "3368104526"}) {
        auto slot = std::make_shared<InterstitialReference>();
        slot->interstitialId = Placement(unit);
        ads->interstitialReferences.push_back(slot);
    }
    ads->rewardedVideoAdID = Placement("4197352860");
    ads->appOpenId = Placement("5086249913");
    ads->isShowTestAds = false;

    // The overlay lives under the manager so that it survives into the game scene.
    engine::SceneObject* overlayObject = world.CreateObject("AdLoading", object);
    auto* overlay = overlayObject->AddComponent<engine::Canvas>();
    overlay->SetEnabled(false);
    world.CreateObject("AdLoadingText", overlayObject)->AddComponent<engine::Text>()->text = "Loading Ad...";
    ads->AdLoading = overlay;
    return ads;
}

}  // namespace

void BuildBootScene(engine::World& world) {
    AdmobManager* ads = BuildAdvertisingManager(world);

    engine::SceneObject* camera = world.CreateObject("Main Camera");
    camera->tag = Tags::MainCamera;
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<QualityChecks>();

    engine::SceneObject* canvas = world.CreateObject("LoadingCanvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* barObject = world.CreateObject("LoadingBar", canvas);
    auto* bar = barObject->AddComponent<engine::Slider>();
    bar->minValue = 0.0f;
    bar->maxValue = 1.0f;
    bar->SetValueWithoutNotify(0.0f);
    engine::SceneObject* label = world.CreateObject("LoadingText", canvas);
    auto* text = label->AddComponent<engine::Text>();
    text->text = "0%";
    ads->GameLoadingScreen = canvas;

    engine::SceneObject* splashObject = world.CreateObject("SplashManager");
    auto* splash = splashObject->AddComponent<SplashManager>();
    splash->loadingBar = bar;
    splash->loadingText = text;
    engine::Handle<SplashManager> splashHandle(splash);
    bar->onValueChanged.AddListener([splashHandle](float) {
        if (SplashManager* s = splashHandle.Get()) s->progressValueChanged();
    });

    world.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
}

}  // namespace content
