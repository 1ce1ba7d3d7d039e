// The boot scene: the splash component with its loading bar (0..1) and percentage label, the
// device quality check on the camera, and the stand-in that asks for the game scene.
#include "content/BootSceneLoader.h"
#include "content/Scenes.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "park/core/QualityChecks.h"
#include "park/core/SplashManager.h"
#include "park/core/SceneNames.h"

namespace content {

void BuildBootScene(engine::World& world) {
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

    engine::SceneObject* splashObject = world.CreateObject("SplashManager");
    auto* splash = splashObject->AddComponent<SplashManager>();
    splash->loadingBar = bar;
    splash->loadingText = text;
    engine::Handle<SplashManager> splashHandle(splash);
    bar->onValueChanged.AddListener([splashHandle](float) {
        if (SplashManager* s = splashHandle.Get()) s->progressValueChanged();
    });

    world.CreateObject("BootSceneLoader")->AddComponent<BootSceneLoader>();
}

}  // namespace content
