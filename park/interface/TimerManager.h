// The countdown of a timed park effect: a vehicle ride, the magnet or triple-money power-up,
// the timed activity manager or the visitor speed-up. Showing its object starts it, hiding the
// object stops and resets it; at zero it ends the first effect whose flag is set.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "park/core/GameClasses.h"

/// Seconds left as "mm:ss": whole minutes and the whole seconds of the remainder, two digits each
/// (19.4 shows as "00:19"); a negative time shows as "00:00".
[[nodiscard]] std::string FormatCountdown(float seconds);

class TimerManager : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// Picks the label for the effect and starts counting down from `countdownTime` seconds.
    void StartTimer();
    /// Shows the time left as "mm:ss" on `timerText`.
    void UpdateTimerText();
    /// Ends the first effect whose flag is set (vehicles, magnet, triple money, manager, speed-up).
    void TimerEnd();
    /// Takes the character off the hoverboard and hides the hoverboard effects and this countdown.
    void DisableHoverboardEffects();

    float countdownTime = 20.0f;     // seconds
    float tempcountdownTime = 0.0f;  // seconds left
    bool timerIsRunning = false;
    engine::Handle<engine::Text> timerText;
    engine::Handle<engine::SceneObject> HoverBoardGo;
    engine::Handle<DollarPickup> TPController;
    bool isHoverboarding = false;
    bool is130x = false;
    bool isMagneticEffect = false;
    bool isDrivingCar = false;
    bool isFlyingPlane = false;
    bool isHovercrafting = false;
    bool isBiking = false;
    bool isSpeedy = false;
    engine::Handle<engine::Text> MagneticEffectTimerText;
    engine::Handle<engine::Text> is130xTimerText;
    bool isActivityManager = false;
    engine::Handle<UnlockManager> ActivityManagerRef;

private:
    std::string formattedTime;
};
