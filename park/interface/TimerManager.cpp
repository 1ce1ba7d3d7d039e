// The countdown runs on game time while its object is shown. Its end actions are tried in a
// fixed order and only the first whose flag is set acts: the four vehicles, the magnet, triple
// money, the activity manager, the visitor speed-up.
#include "park/interface/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Time.h"
#include "park/money/DollarPickup.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockManager.h"

namespace {
constexpr const char* kLogTag = "countdown";

void HidePowerUps() {
    if (UIManager* ui = UIManager::instance.Get())
        ui->HidePowerUpBtns();
    else
        engine::Log::Warning(kLogTag, "no user interface; the power-up popup stays as it is");
}
}  // namespace

void TimerManager::OnEnable() { StartTimer(); }

// Refills the time on hiding, so a countdown shown again starts from countdownTime instead of
// resuming.
void TimerManager::OnDisable() { tempcountdownTime = countdownTime; }

void TimerManager::Update() {
    if (!timerIsRunning) return;
    tempcountdownTime -= engine::Time::deltaTime();
    if (tempcountdownTime <= 0.0f) {
        // The zero is written before TimerEnd runs, so if an end action hides this object and
        // OnDisable refills the time, the refill is not overwritten.
        tempcountdownTime = 0.0f;
        TimerEnd();
    }
    UpdateTimerText();
}

void TimerManager::StartTimer() {
    const bool vehicle = isDrivingCar || isFlyingPlane || isBiking || isHovercrafting;
    // A vehicle countdown keeps the label already in timerText. Otherwise the magnet's label wins
    // over the is130x one, matching the order in TimerEnd; with neither flag set timerText also
    // stays as it is.
    if (!vehicle) {
        if (isMagneticEffect)
            timerText = MagneticEffectTimerText;
        else if (is130x)
            timerText = is130xTimerText;
    }
    tempcountdownTime = countdownTime;
    timerIsRunning = true;
}

// Both parts are rounded down: 125.7 s gives 2 and 5, so "02:05", and the last second reads
// "00:00". Minutes are not split into hours, so 3600 s is "60:00"; a negative time counts as 0.
std::string FormatCountdown(float seconds) {
    const float t = std::max(seconds, 0.0f);
    const long m = static_cast<long>(std::floor(t / 60.0f));
    const long s = static_cast<long>(std::floor(std::fmod(t, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof(text), "%02ld:%02ld", m, s);
    return text;
}

void TimerManager::UpdateTimerText() {
    formattedTime = FormatCountdown(tempcountdownTime);
    if (engine::Text* label = timerText.Get()) label->text = formattedTime;
}

void TimerManager::TimerEnd() {
    DollarPickup* rider = TPController.Get();
    if (isDrivingCar || isFlyingPlane || isBiking || isHovercrafting) {
        // The vehicles are ended through the character, so without it the countdown can only hide
        // its own object, which stops its updates.
        if (rider == nullptr) {
            engine::Log::Warning(kLogTag, "vehicle countdown without its character; hiding the countdown");
            gameObject()->SetActive(false);
            return;
        }
        if (isDrivingCar)
            rider->DisableCar();
        else if (isFlyingPlane)
            rider->DisablePlane();
        else if (isBiking)
            rider->DisableBike();
        else
            rider->DisableHovercraft();
        return;
    }
    // The park's part is skipped without a park manager, but the popup is still hidden.
    if (isMagneticEffect) {
        if (ParkManager* park = ParkManager::instance.Get()) park->DisableMangeticMechanics();
        HidePowerUps();
        return;
    }
    if (is130x) {
        HidePowerUps();
        return;
    }
    if (isActivityManager) {
        if (UnlockManager* spot = ActivityManagerRef.Get())
            spot->DestroyActivityManagerOnTimerEnd();
        else
            engine::Log::Warning(kLogTag, "activity countdown without its manager spot");
        return;
    }
    if (isSpeedy) {
        if (ParkManager* park = ParkManager::instance.Get()) park->DefaultSpeedNpcPowerUp();
    }
}

// Separate from TimerEnd, which tests no hoverboard flag. Hiding this object at the end also
// refills the time through OnDisable.
void TimerManager::DisableHoverboardEffects() {
    if (DollarPickup* rider = TPController.Get()) rider->DisableHoverboard();
    if (engine::SceneObject* board = HoverBoardGo.Get()) board->SetActive(false);
    gameObject()->SetActive(false);
}
