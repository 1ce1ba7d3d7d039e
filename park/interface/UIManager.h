// The park's user-interface holder: the canvases, panels, labels, buttons and sprites that other
// components open, close and fill, the two sound-setting button pairs (saved as "GameSound") and
// the cycle that pops up a random power-up offer every few seconds once the tutorial is done.
#pragma once
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/WorldLocal.h"
#include "park/core/GameClasses.h"

class UIManager : public engine::Behaviour {
public:
    engine::Handle<engine::Button> settingButton;
    /// Settings panel: the sound-off button.
    engine::Handle<engine::Button> vibrateButton;
    /// Settings panel: the sound-on button.
    engine::Handle<engine::Button> soundButton;
    engine::Handle<engine::Button> settingButtonHUD;
    engine::Handle<engine::Button> vibrateButtonHUD;
    engine::Handle<engine::Button> soundButtonHUD;
    /// The visibility the next ToggleSettings gives the four sound buttons.
    bool isFirstToggle = true;
    engine::Handle<engine::SceneObject> RideBoardCanvas;
    /// The shared popup canvas, enabled with every popup panel.
    engine::Handle<engine::Canvas> PowerUpsCanvas;
    engine::Handle<engine::Canvas> BoatSceneCanvas;
    /// Seconds until the next power-up popup.
    float timer = 0.0f;
    /// Popup buttons in the order magnet, triple money, add visitors.
    std::vector<engine::Handle<engine::Button>> PopupBtns;
    std::vector<engine::Handle<engine::Text>> PopupBtnsText;
    /// Seconds between popups.
    float popupInterval = 5.0f;
    /// Seconds a popup stays up, and the pause after one timed out.
    float timerForNewPopUp = 0.0f;
    bool popupIsActive = false;
    engine::Handle<engine::SceneObject> PowerUpTimer;
    engine::Handle<TimerManager> PowerUpTimerManager;
    engine::Handle<engine::Button> CallVistorsBtn;
    engine::Handle<engine::AudioSource> popUpSound;
    engine::Handle<engine::SceneObject> VipPanel;
    engine::Handle<engine::SceneObject> VipBg;
    engine::Handle<engine::SceneObject> VipPaneltimerText;
    engine::Handle<engine::SceneObject> ManagerPanel;
    engine::Handle<engine::SceneObject> ShipProgressionCanvas;
    engine::Handle<engine::SceneObject> ShipRwdCanvas;
    engine::Handle<engine::Image> ShipUnlockedImage;
    /// Ship-bar art by ship number.
    std::vector<engine::Sprite> ShipsBgImages;
    std::vector<engine::Sprite> ShipsFillerImages;
    engine::Handle<engine::Image> ShipFillBar;
    engine::Handle<engine::Image> ShipBgBar;
    /// The holder, set when created; none before that or once it is destroyed.
    inline static engine::WorldInstance<UIManager> instance;
    engine::Handle<engine::Canvas> ProfileCanvas;
    engine::Handle<engine::Dropdown> Gender;
    engine::Handle<engine::Dropdown> Age;
    engine::Handle<engine::SceneObject> InvestmentPanel;
    engine::Handle<engine::SceneObject> InvestorAmountPanel;
    engine::Handle<engine::Text> AdBreakText;
    engine::Handle<engine::SceneObject> DeparturePanel;
    engine::Handle<engine::Text> RideNameText;
    engine::Handle<engine::Image> RidePowerUpSprite;
    engine::Sprite CarSprite;
    engine::Sprite BikeSprite;
    engine::Sprite PlaneSprite;
    engine::Sprite HovercraftSprite;
    engine::Handle<TimerManager> ActivityManagerTimer;
    engine::Handle<engine::SceneObject> CheerleaderPanel;
    engine::Handle<engine::SceneObject> VipAdPng;
    engine::Handle<engine::SceneObject> InvestorAdPng;
    engine::Handle<engine::Text> InvestorAmountText;
    engine::Handle<engine::SceneObject> connectionFailed;
    engine::Handle<engine::SceneObject> BgImage;
    engine::Handle<engine::SceneObject> BoatUnlockBox;
    engine::Handle<engine::SceneObject> MultiplyBtnAdsIcons;
    engine::Handle<engine::SceneObject> MagneticBtnAdsIcon;
    engine::Handle<engine::Button> MultiplePowerupbtn;
    engine::Handle<engine::Button> MagneticPowerupBtn;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Enables the popup canvas and shows `panel`.
    void ShowCanvas(engine::SceneObject* panel);
    /// Disables the popup canvas and hides `panel`.
    void CloseBtn(engine::SceneObject* panel);
    /// Enables the popup canvas and shows the no-connection panel.
    void ShowNoInternetPanel();
    /// Flips `button` of the settings-panel sound pair and saves the choice.
    void ToggleButton(engine::Button* button);
    /// Flips `button` of the heads-up-display sound pair and saves the choice.
    void ToggleHUDButton(engine::Button* button);
    /// Shows or hides the four sound buttons, alternating on each call.
    void ToggleSettings();
    /// Opens the VIP offer with its backdrop.
    void EnableVipCanvas();
    /// Closes the VIP offer with its backdrop.
    void DisableVipCanvas();
    /// Hides the power-up countdown and ends the popup shown last.
    void HidePowerUpBtns();
    /// Ends a popup: clears both power-up flags and restarts the wait for the next one.
    void DisableButton(engine::Button* button);
    /// Starts the magnet power-up.
    void MagnetPowerUp();
    /// Starts the triple-money power-up.
    void MultiplyPowerUp();
    /// Sends 25 more visitors into the park.
    void VisitorsPowerUp();
    /// Grants the magnet for good and takes its button out of the popup cycle.
    void InfinteMagenticPowerUp();
    /// Grants triple money for good and takes its button out of the popup cycle.
    void InfinteMultiplyPowerUp();

private:
    void EnableButton(engine::Button* button);
    void ShowNewPopup();
    /// Keeps `button` up as the running power-up's popup and pauses the cycle.
    void HoldPopupFor(engine::Button* button);

    /// Index in PopupBtns of the popup chosen last.
    int randomButton = 0;
};
