// The cool-down after a VIP was granted: counts down once the onboarding is over and while the
// VIP zone is hidden, shows minutes and seconds, and at the end brings the zone and the VIP
// ship model back, hides the VIP cut-scene and then its own object.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

class VipTimerManager : public engine::Behaviour {
public:
    void OnEnable() override;
    void Update() override;

    float countdownTime = 20.0f;     // seconds
    float tempcountdownTime = 0.0f;  // seconds left
    bool timerIsRunning = false;
    engine::Handle<engine::Text> timerText;
    engine::Handle<engine::SceneObject> VIPTriggerObj;
    engine::Handle<engine::SceneObject> VIPCutScene;
    engine::Handle<engine::SceneObject> VIPShipModel;

private:
    /// The tutorial is done, the onboarding is over and the VIP zone is not shown.
    [[nodiscard]] bool CanCount() const;
    void EndCooldown();

    std::string formattedTime;
};
