#include "park/core/SplashManager.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"

void SplashManager::Start() {
    if (GameConstants::GetFirstStart() == 0) {
        // Only a store without the first-start mark is wiped; say which case this is.
        const size_t keys = GameConstants::SavedKeyCount();
        engine::Log::Info("splash", keys == 0 ? std::string("first start: a new game begins (nothing saved before)")
                                              : "first start: a new game begins; the store's " + std::to_string(keys) +
                                                    " keys without a first-start mark are cleared");
        engine::Platform().ClearDownloadCache();
        GameConstants::DeleteAllProgress();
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
