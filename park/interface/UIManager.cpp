// The popup protocol, the sound button pairs and the power-up popup cycle. The cycle waits
// `popupInterval` seconds, pops up a random offer button for `timerForNewPopUp` seconds and,
// when it is not taken, waits `timerForNewPopUp` before the next one; a magnet or triple-money
// grant keeps the cycle paused until its countdown ends, whenever the grant arrives.
#include "park/interface/UIManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "park/interface/AudioManager.h"
#include "park/core/GameConstants.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/interface/TimerManager.h"
#include "services/Advertising.h"


namespace {
// Tag on this unit's log warnings.
constexpr const char* kLogTag = "ui";
// Key of the pending timeout: EnableButton schedules under it and the power-up grants cancel by
// it, so both sides must use the same name.
constexpr const char* kPopupTimeout = "ShowNewPopup";
constexpr size_t kVisitorsButton = 2;
constexpr int kPowerUpVisitors = 25;  // visitors the add-visitors power-up brings to the gate

// Scene references may be unset; a missing object is skipped, so callers pass handles without
// checking them first.
void SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// A widget is hidden through the object it sits on, not by disabling the component.
void SetActive(engine::Behaviour* widget, bool active) {
    if (widget != nullptr) widget->gameObject()->SetActive(active);
}

// Switches the canvas component only; the active flags of the panels are set separately by the
// callers.
void SetShown(engine::Canvas* canvas, bool shown) {
    if (canvas != nullptr) canvas->SetEnabled(shown);
}


// One pair of radio-style sound buttons: the pressed one flips, its partner takes the opposite
// state, and the choice is saved.
void TogglePair(engine::Button* button, engine::Button* off, engine::Button* on) {
    // What is saved depends on which button was passed, not on the state it ends in. Pressing
    // `off` while it is interactable makes it non-interactable, makes `on` interactable and saves
    // 0; a button outside the pair is flipped but saves nothing.
    if (button == nullptr) return;
    button->interactable = !button->interactable;
    if (button == off) {
        if (on != nullptr) on->interactable = !off->interactable;
        GameConstants::SetGameSoundSetting(0);
    } else if (button == on) {
        if (off != nullptr) off->interactable = !on->interactable;
        GameConstants::SetGameSoundSetting(1);
    }
}
}  // namespace

void UIManager::Awake() { instance = this; }

// Replays the saved choice as a press on the matching button of each pair, which also saves the
// same choice again. The press is a flip, so the matching button has to start out interactable to
// end up as the chosen, non-interactable one.
void UIManager::Start() {
    // Any saved value other than 1 counts as sound off.
    const bool soundOn = GameConstants::GetGameSoundSetting() == 1;
    AudioManager* audio = AudioManager::instance.Get();
    ToggleButton(soundOn ? soundButton.Get() : vibrateButton.Get());
    if (audio != nullptr)
        audio->MuteAllSounds(!soundOn);
    else
        engine::Log::Warning(kLogTag, "no sound holder; the saved sound setting is not applied");
    ToggleHUDButton(soundOn ? soundButtonHUD.Get() : vibrateButtonHUD.Get());

    const int ship = GameConstants::GetShipNoUnlock();
    // The ship number must have an entry in both lists: with 3 images in one and 2 in the other,
    // ship 2 changes neither image.
    if (ship >= 0 && static_cast<size_t>(ship) < ShipsBgImages.size() &&
        static_cast<size_t>(ship) < ShipsFillerImages.size()) {
        if (engine::Image* fill = ShipFillBar.Get()) fill->sprite = ShipsBgImages[static_cast<size_t>(ship)];
        if (engine::Image* bg = ShipBgBar.Get()) bg->sprite = ShipsFillerImages[static_cast<size_t>(ship)];
    } else {
        engine::Log::Warning(kLogTag, "no ship-bar art for ship " + std::to_string(ship) + "; the bar keeps its art");
    }
    // Update counts this down only after the tutorial, so the first offer comes a full
    // `popupInterval` after that point.
    timer = popupInterval;
}

void UIManager::Update() {
    // The wait stands still, rather than restarting, while any of these conditions holds.
    if (popupIsActive || PopupBtns.empty() || GameConstants::GetTutorial() == 0) return;
    timer -= engine::Time::deltaTime();
    if (timer > 0.0f) return;
    // The index is kept because the timeout and HidePowerUpBtns later find the popup to close by
    // it.
    randomButton = engine::Random::Range(0, static_cast<int>(PopupBtns.size()));
    EnableButton(PopupBtns[static_cast<size_t>(randomButton)].Get());
}

void UIManager::ShowCanvas(engine::SceneObject* panel) {
    SetShown(PowerUpsCanvas.Get(), true);
    SetActive(panel, true);
}

void UIManager::CloseBtn(engine::SceneObject* panel) {
    SetShown(PowerUpsCanvas.Get(), false);
    SetActive(panel, false);
}

void UIManager::ShowNoInternetPanel() {
    SetShown(PowerUpsCanvas.Get(), true);
    SetActive(connectionFailed.Get(), true);
}

void UIManager::ToggleButton(engine::Button* button) { TogglePair(button, vibrateButton.Get(), soundButton.Get()); }

void UIManager::ToggleHUDButton(engine::Button* button) {
    TogglePair(button, vibrateButtonHUD.Get(), soundButtonHUD.Get());
}

void UIManager::ToggleSettings() {
    for (engine::Button* b : {vibrateButton.Get(), soundButton.Get(), vibrateButtonHUD.Get(), soundButtonHUD.Get()})
        SetActive(b, isFirstToggle);
    isFirstToggle = !isFirstToggle;
}

void UIManager::EnableVipCanvas() {
    SetActive(BgImage.Get(), true);
    SetActive(VipAdPng.Get(), true);
    // VipAdPng was switched on just above and goes off again in the same call unless the
    // onboarding has reached its end.
    if (GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey) != OnboardingTutorial::OnboardingEnd)
        SetActive(VipAdPng.Get(), false);
    SetShown(PowerUpsCanvas.Get(), true);
    SetActive(VipPanel.Get(), true);
    SetActive(VipBg.Get(), true);
}

void UIManager::DisableVipCanvas() {
    SetActive(VipBg.Get(), false);
    // The canvas is shared, so closing the VIP offer also turns it off for a panel opened through
    // ShowCanvas.
    SetShown(PowerUpsCanvas.Get(), false);
    SetActive(VipPanel.Get(), false);
    // EnableVipCanvas does not bring this label back; VipTimerManager shows it when its cool-down
    // is switched on and may count.
    SetActive(VipPaneltimerText.Get(), false);
    SetActive(BgImage.Get(), false);
}

void UIManager::HidePowerUpBtns() {
    SetActive(PowerUpTimer.Get(), false);
    // The index can outlive its entry, since the permanent grants shorten the list: index 2 is out
    // of range once 3 buttons have become 2.
    if (randomButton >= 0 && static_cast<size_t>(randomButton) < PopupBtns.size()) {
        DisableButton(PopupBtns[static_cast<size_t>(randomButton)].Get());
    } else {
        engine::Log::Warning(kLogTag, "the popup shown last is no longer in the popup list");
        // With no button to hide, the flags and the wait still have to be reset, or the cycle
        // would stay paused.
        DisableButton(nullptr);
    }
}

void UIManager::DisableButton(engine::Button* button) {
    if (TimerManager* countdown = PowerUpTimerManager.Get()) {
        countdown->is130x = false;
        countdown->isMagneticEffect = false;
    }
    // Clearing this lets Update count again, so the wait below starts on the next frame.
    popupIsActive = false;
    timer = popupInterval;
    SetActive(button, false);
}

void UIManager::MagnetPowerUp() {
    Advertising::LogEvent("magnet_powerup");
    TimerManager* countdown = PowerUpTimerManager.Get();
    // The magnet widens the pile zones once per run of its countdown.
    const bool running = countdown != nullptr && countdown->isMagneticEffect && countdown->IsActiveAndEnabled();
    // The flags tell the shared countdown which effect to end, so they are set before its object
    // is shown. `running` is read first, because afterwards the magnet flag is always set.
    if (countdown != nullptr) {
        countdown->is130x = false;
        countdown->isMagneticEffect = true;
    }
    // A timeout left pending would clear the flags and hide the button in the middle of the
    // effect.
    CancelInvoke(kPopupTimeout);
    if (!running) {
        if (ParkManager* park = ParkManager::instance.Get()) park->EnableMangeticMechanics();
    }
    HoldPopupFor(MagneticPowerupBtn.Get());
    SetActive(PowerUpTimer.Get(), true);
}

void UIManager::MultiplyPowerUp() {
    Advertising::LogEvent("30xspeedup_powerup");
    if (TimerManager* countdown = PowerUpTimerManager.Get()) {
        // The shared countdown now ends triple money, so a running magnet ends here instead.
        if (countdown->isMagneticEffect && countdown->IsActiveAndEnabled())
            if (ParkManager* park = ParkManager::instance.Get()) park->DisableMangeticMechanics();
        // Set only after the check above, which needs the magnet flag as the previous grant left
        // it.
        countdown->is130x = true;
        countdown->isMagneticEffect = false;
    }
    // Marks the popup as active before the countdown object is shown, so Update cannot pick
    // another offer meanwhile.
    HoldPopupFor(MultiplePowerupbtn.Get());
    SetActive(PowerUpTimer.Get(), true);
    CancelInvoke(kPopupTimeout);
}

// This grant takes effect at once and has no countdown, so it closes its own popup and restarts
// the wait instead of calling HoldPopupFor.
void UIManager::VisitorsPowerUp() {
    Advertising::LogEvent("add_visitors_rewarded");
    if (ParkManager* park = ParkManager::instance.Get()) park->SpawnOutsideVisitors(kPowerUpVisitors);
    // Left pending, the timeout would fire after this popup is closed and reset the wait once
    // more.
    CancelInvoke(kPopupTimeout);
    if (ParkManager* park = ParkManager::instance.Get()) park->StartTowardsParkBuffer();
    if (kVisitorsButton < PopupBtns.size())
        SetActive(PopupBtns[kVisitorsButton].Get(), false);
    else
        engine::Log::Warning(kLogTag, "popup list has no add-visitors entry");
    popupIsActive = false;
    timer = popupInterval;
}

// Starts no countdown for the magnet. The button stays visible as a mark of the grant but cannot
// be pressed.
void UIManager::InfinteMagenticPowerUp() {
    if (ParkManager* park = ParkManager::instance.Get()) park->EnableMangeticMechanics();
    if (engine::Button* button = MagneticPowerupBtn.Get()) {
        SetActive(button, true);
        button->interactable = false;
        // Out of the list, the button can no longer be drawn by Update or hidden by the timeout.
        std::erase(PopupBtns, MagneticPowerupBtn);
    }
    if (engine::AudioSource* sound = popUpSound.Get()) sound->Play();
    if (!PopupBtnsText.empty())
        if (engine::Text* label = PopupBtnsText[0].Get()) label->text.clear();
    SetActive(MagneticBtnAdsIcon.Get(), false);
}

void UIManager::InfinteMultiplyPowerUp() {
    // Only the flag is set; the countdown object is not shown here, so this call starts no timer.
    if (TimerManager* countdown = PowerUpTimerManager.Get()) countdown->is130x = true;
    if (engine::Button* button = MultiplePowerupbtn.Get()) {
        SetActive(button, true);
        button->interactable = false;
        std::erase(PopupBtns, MultiplePowerupbtn);
    }
    if (engine::AudioSource* sound = popUpSound.Get()) sound->Play();
    if (PopupBtnsText.size() > 1)
        if (engine::Text* label = PopupBtnsText[1].Get()) label->text.clear();
    SetActive(MultiplyBtnAdsIcons.Get(), false);
}

void UIManager::HoldPopupFor(engine::Button* button) {
    // A reward may arrive after its popup timed out: its button comes back to carry the
    // countdown, and the cycle stays paused until the countdown ends. Another offer still up
    // gives way to it.
    if (randomButton >= 0 && static_cast<size_t>(randomButton) < PopupBtns.size()) {
        engine::Button* shown = PopupBtns[static_cast<size_t>(randomButton)].Get();
        if (shown != button) SetActive(shown, false);
    }
    // Points `randomButton` at the granted button, so HidePowerUpBtns later hides that one. If the
    // magnet (0) is granted while offer 1 is up, 1 is hidden and the index becomes 0. A button no
    // longer in the list leaves the index as it was.
    for (size_t i = 0; i < PopupBtns.size(); ++i) {
        if (button == nullptr || PopupBtns[i].Get() != button) continue;
        randomButton = static_cast<int>(i);
        SetActive(button, true);
        break;
    }
    // Set even when the button was not found, so the cycle pauses for each grant that comes
    // through here.
    popupIsActive = true;
}

void UIManager::EnableButton(engine::Button* button) {
    // The add-visitors offer runs no countdown, so the countdown object is put away before it
    // appears.
    if (button != nullptr && button == CallVistorsBtn.Get()) SetActive(PowerUpTimer.Get(), false);
    SetActive(button, true);
    if (engine::AudioSource* sound = popUpSound.Get()) sound->Play();
    if (randomButton >= 0 && static_cast<size_t>(randomButton) < PopupBtnsText.size())
        if (engine::Text* label = PopupBtnsText[static_cast<size_t>(randomButton)].Get()) label->text.clear();
    popupIsActive = true;
    // Closes the offer if nobody takes it; a grant cancels this by the same key.
    Invoke(kPopupTimeout, timerForNewPopUp, [this] { ShowNewPopup(); });
}

// Takes the timed-out offer down; the next one is chosen by Update when the wait is over.
void UIManager::ShowNewPopup() {
    if (randomButton >= 0 && static_cast<size_t>(randomButton) < PopupBtns.size())
        DisableButton(PopupBtns[static_cast<size_t>(randomButton)].Get());
    else
        DisableButton(nullptr);
    // Must follow DisableButton, which has just set `popupInterval`. With an interval of 5 and
    // `timerForNewPopUp` at 8, the next offer comes after 8 seconds.
    timer = timerForNewPopUp;
}
