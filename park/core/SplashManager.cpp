#include "park/core/SplashManager.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"

void SplashManager::Start() {
    if (GameConstants::GetFirstStart() == 0) {
        engine::Log::Info("splash", "first start: clearing the download cache and the saved progress");
        engine::Platform().ClearDownloadCache();
        engine::Prefs::DeleteAll();
        GameConstants::SetFirstStart();
    }
    onceCheck = false;
}

void SplashManager::LoadNextScene() { StartSequence(LoadSceneAsync(), "LoadSceneAsync"); }

engine::Sequence SplashManager::LoadSceneAsync() {
    // Without a bar the steps are counted here, so the game scene still loads after ten steps.
    float progress = 0.0f;
    if (!loadingBar) engine::Log::Error("splash", "no loading bar set; loading the game scene without it");
    auto value = [&] { return loadingBar ? loadingBar->Value() : progress; };
    while (value() <= 1.0f) {
        co_await engine::WaitForSeconds(0.1);
        if (engine::Slider* bar = loadingBar.Get()) bar->SetValue(bar->Value() + 0.1f);
        else progress = std::min(progress + 0.1f, 1.0f);
        once = false;
        if (value() >= 1.0f && !onceCheck) {
            onceCheck = true;
            engine::SceneManager::LoadScene(1);
        }
    }
}

void SplashManager::progressValueChanged() {
    if (!loadingBar || !loadingText) return;
    // Halves go to the even integer, as the label has always shown them.
    long percent = std::lrint(loadingBar->Value() * 100.0f);
    loadingText->text = std::to_string(percent) + "%";
    engine::Log::Info("splash", "loading " + loadingText->text);
}
