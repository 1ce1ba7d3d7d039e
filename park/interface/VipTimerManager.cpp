// The countdown stands still while the onboarding is not over or the VIP zone is shown, so a
// cool-down switched on early waits for both before it counts.
#include "park/interface/VipTimerManager.h"

#include "engine/Time.h"
#include "park/core/GameConstants.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"

namespace {
// Reads the object's own flag, not its parents'; an unset handle counts as not shown.
bool IsSetActive(const engine::SceneObject* object) { return object != nullptr && object->activeSelf(); }
}  // namespace

bool VipTimerManager::CanCount() const {
    return GameConstants::GetTutorial() == 1 &&
           GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey) == OnboardingTutorial::OnboardingEnd &&
           !IsSetActive(VIPTriggerObj.Get());
}

// Each switch-on restarts the full time. The panel label is shown only if counting may begin at
// once; Update does not show it later.
void VipTimerManager::OnEnable() {
    timerIsRunning = true;
    tempcountdownTime = countdownTime;
    if (!CanCount()) return;
    if (UIManager* ui = UIManager::instance.Get())
        if (engine::SceneObject* label = ui->VipPaneltimerText.Get()) label->SetActive(true);
}

void VipTimerManager::Update() {
    if (!timerIsRunning || !CanCount()) return;
    tempcountdownTime -= engine::Time::deltaTime();
    if (tempcountdownTime <= 0.0f) {
        // Held at zero so the last text reads "00:00" and not a time below it.
        tempcountdownTime = 0.0f;
        timerIsRunning = false;
        // This deactivates the object, yet the rest of this call still runs and writes the final
        // text.
        EndCooldown();
    }
    formattedTime = FormatCountdown(tempcountdownTime);
    if (engine::Text* label = timerText.Get()) label->text = formattedTime;
}

void VipTimerManager::EndCooldown() {
    if (engine::SceneObject* cutScene = VIPCutScene.Get()) cutScene->SetActive(false);
    if (engine::SceneObject* zone = VIPTriggerObj.Get()) zone->SetActive(true);
    if (engine::SceneObject* ship = VIPShipModel.Get()) ship->SetActive(true);
    // Comes last, after the zone and ship are back, since no further Update is expected once the
    // object is hidden.
    gameObject()->SetActive(false);
}
