// The boot scene's component: wipes the saved progress on the very first start, and when asked
// fills the loading bar by a tenth every 0.1 s and loads the game scene (build index 1) once.
#pragma once
#include "engine/Handle.h"
#include "engine/Sequence.h"
#include "engine/UI.h"
#include "services/Singleton.h"

class SplashManager : public Singleton<SplashManager> {
public:
    int asyncOperation = -1;  // build index of a scene load in flight; not used by any operation
    engine::Handle<engine::Slider> loadingBar;
    engine::Handle<engine::Text> loadingText;

    void Start() override;
    /// Starts the loading-bar sequence.
    void LoadNextScene();
    /// Refreshes the percentage label; bound to the bar's value-changed notification.
    void progressValueChanged();

private:
    engine::Sequence LoadSceneAsync();

    bool once = true;
    bool onceCheck = false;
};
