// The park UI's wiring: the references that the park manager, the UI holder, the countdowns,
// the cotton-candy activity, the touch stick and the ship screens need, and every button's
// bindings, in the order each table lists them. Fields other builders own are filled only
// while still unset.
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "boat/BoatSceneManager.h"
#include "boat/ShipUnlockingManager.h"
#include "content/BoatLayout.h"
#include "content/ParkUITree.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/input/InputHolder.h"
#include "engine/input/TouchStick.h"
#include "park/interface/AudioManager.h"
#include "park/character/Cinetouch.h"
#include "park/money/DollarPickup.h"
#include "park/core/ParkManager.h"
#include "park/extras/PlayerManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/Sender.h"
#include "park/character/SingleJoystick.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockManager.h"
#include "park/interface/VipTimerManager.h"

namespace content::parkui {
namespace {

// Chosen: the profile's choices; only the picked indices are stored and sent.
constexpr std::string_view kGenderOptions[] = {"Male", "Female", "Other"};
constexpr std::string_view kAgeOptions[] = {"Under 18", "18-24", "25-34", "35-44", "45+"};

struct CountdownLength {
    std::string_view name;
    float seconds;
};

// Chosen: long enough for an effect to pay off, short enough that the next offer matters.
constexpr CountdownLength kCountdowns[] = {
    {"PowerUpTimer", 30.0f},          // magnet and triple money
    {"CarTimer", 30.0f},
    {"PlaneTimer", 30.0f},
    {"BikeTimer", 30.0f},
    {"HovercraftTimer", 30.0f},
    {"SpeedupTimer", 30.0f},          // visitor speed-up
    {"ActivityManagerTimer", 60.0f},  // the cotton-candy manager serves a minute per hire
};

// Chosen: a VIP can be had again a minute and a half after the last one arrived.
constexpr float kVipCooldownSeconds = 90.0f;
// Chosen: a power-up popup stays up ten seconds; one not taken is followed ten seconds later.
constexpr float kPopupShownSeconds = 10.0f;
// Level ends at which the next ship unlocks, by the number of the newest unlocked ship. Chosen:
// the first ship's bar step is about a third, so ship 1 comes after 3 levels and each later ship
// takes one level more than the one before.
constexpr int kFirstUnlockLevel = 3;
constexpr int kFirstUnlockGap = 4;

using ParkOp = void (ParkManager::*)();
using UiOp = void (UIManager::*)();

struct ParkBinding {
    std::string_view button;
    ParkOp op;
};

// Offer, close and screen buttons to the park manager; a button listed twice runs both, in order.
constexpr ParkBinding kParkBindings[] = {
    {"MagneticPowerupBtn", &ParkManager::ShowMagnetPowerUpRwdAd},
    {"MultiplePowerupbtn", &ParkManager::ShowMultiplyPowerUpRwdAd},
    {"CallVistorsBtn", &ParkManager::ShowVisitorsPowerUpRwdAd},
    {"VipBtn", &ParkManager::ShowVIPRwdAd},
    {"VipCrossBtn", &ParkManager::VipCrossBtn},
    {"InvestmentBtn", &ParkManager::ShowGetInvestmentRwdAd},
    {"InvestmentCrossBtn", &ParkManager::BriefcaseCrossBtn},
    {"InvestorBtn", &ParkManager::ShowGetInvestorAmountRwdAd},
    {"InvestorCrossBtn", &ParkManager::InvestorCrossBtn},
    {"HireManagerBtn", &ParkManager::ShowManagerRwdAd},
    {"HireManagerCrossBtn", &ParkManager::HireManagerCrossBtn},
    {"CheerleaderBtn", &ParkManager::ShowSpeedUpRwdAd},
    {"CheerleaderCrossBtn", &ParkManager::CheerleaderCrossBtn},
    {"RideBtn", &ParkManager::ShowRideRwdAd},
    {"RideCrossBtn", &ParkManager::RidePowerupCrossBtn},
    {"DepartureBtn", &ParkManager::BoatDepartureBtn},
    {"DeparturePanelCrossBtn", &ParkManager::BoatDepartureCrossBtn},
    {"ClaimShipBtn", &ParkManager::ShowShipClaimBeforShipScene},
    {"ClaimShipCrossBtn", &ParkManager::CrossShipClaimBtn},
    {"NextBtn", &ParkManager::NextBtn},
    {"NextBtn", &ParkManager::ChangeCameraWithDelay},
    {"ShipClaimBtn", &ParkManager::ShowShipClaimRwdAd},
    {"ClaimBtn", &ParkManager::ShowShipClaimandEquipRwdAd},
    // Declining the new ship still returns to the park; the departure point offers it again.
    {"ShipRwdCrossBtn", &ParkManager::CrossShipClaimBtn},
    {"ShipRwdCrossBtn", &ParkManager::ChangeCameraWithDelay},
    {"Get10CandiesBtn", &ParkManager::ShowCottonCandyRwdAd},
    {"CottonCandyCrossBtn", &ParkManager::CrossActivityUI},
    {"ProfileConfirmBtn", &ParkManager::SetProfileData},
};

struct UiBinding {
    std::string_view button;
    UiOp op;
};

constexpr UiBinding kUiBindings[] = {
    {"VipCrossBtn", &UIManager::DisableVipCanvas},
    {"SettingButton", &UIManager::ToggleSettings},
    {"SettingButtonHUD", &UIManager::ToggleSettings},
};

struct CloseBinding {
    std::string_view button;
    std::string_view panel;
};

// Panel close buttons: run after the button's park binding, so its event goes out first.
constexpr CloseBinding kCloseBindings[] = {
    {"InvestmentCrossBtn", "InvestmentPanel"},   {"InvestorCrossBtn", "InvestorAmountPanel"},
    {"HireManagerCrossBtn", "ManagerPanel"},     {"CheerleaderCrossBtn", "CheerleaderPanel"},
    {"RideCrossBtn", "RideBoardCanvas"},         {"DepartureBtn", "DeparturePanel"},
    {"DeparturePanelCrossBtn", "DeparturePanel"}, {"ClaimShipCrossBtn", "ClaimNewShipPanel"},
    {"ConnectionFailedCrossBtn", "connectionFailed"},
};

using ShipOp = void (ShipUnlockingManager::*)();

struct ShipBinding {
    std::string_view button;
    ShipOp op;
};

// The carousel's own buttons; the ship in use has nothing to do, so its button closes the carousel.
constexpr ShipBinding kShipBindings[] = {
    {"LeftArrowBtn", &ShipUnlockingManager::LeftBtn},
    {"RightArrowBtn", &ShipUnlockingManager::RightBtn},
    {"InUse", &ShipUnlockingManager::HideShipSelection},
    {"ShipSelectionCrossBtn", &ShipUnlockingManager::HideShipSelection},
};

// Buttons that change the ship on display play the ship-change sound.
constexpr std::string_view kShipChangeButtons[] = {"LeftArrowBtn", "RightArrowBtn", "EquipBtn"};

struct SoundBinding {
    std::string_view button;
    bool hudPair;
    bool mute;
};

// The radio pairs flip their own button and save the choice; the mute is applied on the press.
constexpr SoundBinding kSoundBindings[] = {
    {"VibrateButton", false, true},
    {"SoundButton", false, false},
    {"VibrateButtonHUD", true, true},
    {"SoundButtonHUD", true, false},
};

template <class T>
void FillIfUnset(engine::Handle<T>& field, T* value) {
    if (!field) field = value;
}

// ---------------------------------------------------------------- bindings

template <class T>
void Bind(engine::Button* button, T* target, void (T::*op)()) {
    button->onClick.AddListener([h = engine::Handle<T>(target), op] {
        if (T* t = h.Get()) (t->*op)();
    });
}

void BindButtons(const WidgetTree& tree, ParkManager* park, UIManager* ui, ShipUnlockingManager* ships) {
    for (const ParkBinding& b : kParkBindings) Bind(tree.Get<engine::Button>(b.button), park, b.op);
    for (const UiBinding& b : kUiBindings) Bind(tree.Get<engine::Button>(b.button), ui, b.op);
    for (const ShipBinding& b : kShipBindings) Bind(tree.Get<engine::Button>(b.button), ships, b.op);
    // The boat root may be built after the screens, so equipping reaches its controller when pressed.
    tree.Get<engine::Button>("EquipBtn")->onClick.AddListener([] {
        if (BoatSceneManager* boatLevels = BoatSceneManager::instance.Get()) boatLevels->InstantiateNewShip();
    });
    for (std::string_view name : kShipChangeButtons) {
        tree.Get<engine::Button>(name)->onClick.AddListener([] {
            if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayBoatChangingSound();
        });
    }
    for (const CloseBinding& b : kCloseBindings) {
        tree.Get<engine::Button>(b.button)->onClick.AddListener(
            [h = engine::Handle<UIManager>(ui), panel = engine::Handle<engine::SceneObject>(tree.Object(b.panel))] {
                if (UIManager* u = h.Get()) u->CloseBtn(panel.Get());
            });
    }
    for (const SoundBinding& b : kSoundBindings) {
        auto* button = tree.Get<engine::Button>(b.button);
        button->onClick.AddListener([h = engine::Handle<UIManager>(ui), self = engine::Handle<engine::Button>(button),
                                     hud = b.hudPair, mute = b.mute] {
            UIManager* u = h.Get();
            if (!u) return;
            if (hud)
                u->ToggleHUDButton(self.Get());
            else
                u->ToggleButton(self.Get());
            if (AudioManager* audio = AudioManager::instance.Get()) audio->MuteAllSounds(mute);
        });
    }
}

// ---------------------------------------------------------------- the park's references

void FillUiManager(UIManager& ui, const WidgetTree& tree, ParkManager& park, const SceneComponents& scene,
                   engine::AudioSource* popUpSound) {
    ui.settingButton = tree.Get<engine::Button>("SettingButton");
    ui.vibrateButton = tree.Get<engine::Button>("VibrateButton");
    ui.soundButton = tree.Get<engine::Button>("SoundButton");
    ui.settingButtonHUD = tree.Get<engine::Button>("SettingButtonHUD");
    ui.vibrateButtonHUD = tree.Get<engine::Button>("VibrateButtonHUD");
    ui.soundButtonHUD = tree.Get<engine::Button>("SoundButtonHUD");
    ui.RideBoardCanvas = tree.Object("RideBoardCanvas");
    ui.PowerUpsCanvas = tree.Get<engine::Canvas>("PowerUpsCanvas");

    // The boat level's canvas is the boat root's; its raycaster is what the carousel switches.
    // A boat root built after the screens sets it itself.
    BoatSceneManager* boat = scene.First<BoatSceneManager>();
    if (boat && boat->BoatSceneHud)
        ui.BoatSceneCanvas = boat->BoatSceneHud;
    else
        ui.BoatSceneCanvas = park.BoatCanvas;

    // The cycle's fixed indices expect magnet, triple money, add visitors.
    ui.PopupBtns = {tree.Get<engine::Button>("MagneticPowerupBtn"), tree.Get<engine::Button>("MultiplePowerupbtn"),
                    tree.Get<engine::Button>("CallVistorsBtn")};
    ui.PopupBtnsText = {tree.Get<engine::Text>("MagneticPowerupText"), tree.Get<engine::Text>("MultiplePowerupText"),
                        tree.Get<engine::Text>("CallVistorsText")};
    ui.timerForNewPopUp = kPopupShownSeconds;
    ui.PowerUpTimer = tree.Object("PowerUpTimer");
    ui.PowerUpTimerManager = tree.Get<TimerManager>("PowerUpTimer");
    ui.CallVistorsBtn = tree.Get<engine::Button>("CallVistorsBtn");
    ui.popUpSound = popUpSound;
    ui.VipPanel = tree.Object("VipPanel");
    ui.VipBg = tree.Object("VipBg");
    ui.VipPaneltimerText = tree.Object("VipPaneltimerText");
    ui.ManagerPanel = tree.Object("ManagerPanel");
    ui.ShipProgressionCanvas = tree.Object("ShipProgressionCanvas");
    ui.ShipRwdCanvas = tree.Object("ShipRwdCanvas");
    ui.ShipUnlockedImage = tree.Get<engine::Image>("ShipUnlockedImage");

    size_t ships = std::max(static_cast<size_t>(boat::kShipCount), boat ? boat->Boats.size() : 0);
    ui.ShipsBgImages.clear();
    ui.ShipsFillerImages.clear();
    for (size_t i = 0; i < ships; ++i) {
        ui.ShipsBgImages.push_back({"ShipBarBg" + std::to_string(i)});
        ui.ShipsFillerImages.push_back({"ShipBarFill" + std::to_string(i)});
    }
    ui.ShipFillBar = tree.Get<engine::Image>("ShipFillBar");
    ui.ShipBgBar = tree.Get<engine::Image>("ShipBgBar");

    ui.ProfileCanvas = tree.Get<engine::Canvas>("ProfileCanvas");
    ui.Gender = tree.Get<engine::Dropdown>("Gender");
    ui.Age = tree.Get<engine::Dropdown>("Age");
    ui.InvestmentPanel = tree.Object("InvestmentPanel");
    ui.InvestorAmountPanel = tree.Object("InvestorAmountPanel");
    ui.AdBreakText = tree.Get<engine::Text>("AdBreakText");
    ui.DeparturePanel = tree.Object("DeparturePanel");
    ui.RideNameText = tree.Get<engine::Text>("RideNameText");
    ui.RidePowerUpSprite = tree.Get<engine::Image>("RidePowerUpSprite");
    ui.CarSprite = {"Car"};
    ui.BikeSprite = {"Bike"};
    ui.PlaneSprite = {"Plane"};
    ui.HovercraftSprite = {"Hovercraft"};
    ui.ActivityManagerTimer = tree.Get<TimerManager>("ActivityManagerTimer");
    ui.CheerleaderPanel = tree.Object("CheerleaderPanel");
    ui.VipAdPng = tree.Object("VipAdPng");
    ui.InvestorAdPng = tree.Object("InvestorAdPng");
    ui.InvestorAmountText = tree.Get<engine::Text>("InvestorAmountText");
    ui.connectionFailed = tree.Object("connectionFailed");
    ui.BgImage = tree.Object("BgImage");
    ui.BoatUnlockBox = tree.Object("BoatUnlockBox");
    ui.MultiplyBtnAdsIcons = tree.Object("MultiplyBtnAdsIcons");
    ui.MagneticBtnAdsIcon = tree.Object("MagneticBtnAdsIcon");
    ui.MultiplePowerupbtn = tree.Get<engine::Button>("MultiplePowerupbtn");
    ui.MagneticPowerupBtn = tree.Get<engine::Button>("MagneticPowerupBtn");
}

void FillParkManager(ParkManager& park, const WidgetTree& tree, UIManager* ui) {
    park.uIManager = ui;
    park.MoneyCounter = tree.Get<engine::Text>("MoneyCounter");
    park.CottonCandyCanvas = tree.Get<engine::Canvas>("CottonCandyCanvas");
    park.HUD = tree.Get<engine::Canvas>("HUD");
    park.JoystickCanvas = tree.Get<engine::Canvas>("JoystickCanvas");
    park.TransitionScreen = tree.Get<engine::Image>("TransitionScreen");
    park.InsideBufferCount = tree.Get<engine::Text>("InsideBufferCount");
    park.OutsideBufferCount = tree.Get<engine::Text>("OutsideBufferCount");
    park.LoadingCanvas = tree.Object("LoadingCanvas");
    park.AdBreakText = tree.Get<engine::Text>("AdBreakText");
    park.AdTimerBox = tree.Object("AdTimerBox");
    park.HireManagerAdSprite = tree.Object("HireManagerAdSprite");
    park.SpeedupTimer = tree.Get<TimerManager>("SpeedupTimer");
    park.DeparturePanelCrossBtn = tree.Object("DeparturePanelCrossBtn");
}

void FillCountdowns(const WidgetTree& tree, ParkManager& park, const SceneComponents& scene) {
    for (const CountdownLength& c : kCountdowns) {
        auto* timer = tree.Get<TimerManager>(c.name);
        timer->countdownTime = c.seconds;
        timer->timerText = tree.Get<engine::Text>(std::string(c.name) + "Text");
    }

    // The power-up countdown writes into the label of the popup button that stays up meanwhile.
    auto* powerUp = tree.Get<TimerManager>("PowerUpTimer");
    powerUp->MagneticEffectTimerText = tree.Get<engine::Text>("MagneticPowerupText");
    powerUp->is130xTimerText = tree.Get<engine::Text>("MultiplePowerupText");

    tree.Get<TimerManager>("SpeedupTimer")->isSpeedy = true;

    auto* activity = tree.Get<TimerManager>("ActivityManagerTimer");
    activity->isActivityManager = true;
    activity->ActivityManagerRef =
        scene.First<UnlockManager>([](const UnlockManager& m) { return m.ManagerForActivity; });
    if (!activity->ActivityManagerRef)
        engine::Log::Warning(kLogTag, "no activity manager spot; its countdown ends nothing");

    // The vehicle countdowns end the character's vehicle; the offer sets which one.
    DollarPickup* pickup = park.m_dollarpickup.Get();
    for (std::string_view name : {"CarTimer", "PlaneTimer", "BikeTimer", "HovercraftTimer"})
        tree.Get<TimerManager>(name)->TPController = pickup;
    if (!pickup) {
        engine::Log::Warning(kLogTag, "park manager has no money-stack component; vehicle countdowns end nothing");
        return;
    }
    pickup->CarTimer = tree.Get<TimerManager>("CarTimer");
    pickup->PlaneTimer = tree.Get<TimerManager>("PlaneTimer");
    pickup->BikeTimer = tree.Get<TimerManager>("BikeTimer");
    pickup->HovercraftTimer = tree.Get<TimerManager>("HovercraftTimer");
    pickup->MoneyCounter = tree.Get<engine::Text>("MoneyCounter");
}

void FillVipCooldown(engine::World& world, const WidgetTree& tree, ParkManager& park) {
    if (!park.VipTimer) {
        engine::SceneObject* object = world.CreateObject("VipTimer", tree.Object("HUD"));
        object->AddComponent<VipTimerManager>()->countdownTime = kVipCooldownSeconds;
        object->SetActive(false);  // the VIP grant switches it on
        park.VipTimer = object;
    }
    VipTimerManager* cooldown = park.VipTimer->GetComponent<VipTimerManager>();
    if (!cooldown) {
        engine::Log::Warning(kLogTag, "VIP cool-down object has no countdown; its label stays unbound");
        return;
    }
    FillIfUnset(cooldown->timerText, tree.Get<engine::Text>("VipPaneltimerText"));
    FillIfUnset(cooldown->VIPTriggerObj, park.VipStandPoint.Get());
    FillIfUnset(cooldown->VIPCutScene, park.VipBoatCutScene.Get());
}

void FillCottonCandy(const WidgetTree& tree, ParkManager& park, RideManager* ride) {
    // The popup's make-candy button reaches the activity lazily when none exists at build time.
    tree.Get<engine::Button>("MakeCandyBtn")
        ->onClick.AddListener([h = engine::Handle<RideManager>(ride), p = engine::Handle<ParkManager>(&park)] {
            RideManager* r = h.Get();
            if (!r)
                if (ParkManager* pm = p.Get(); pm && !pm->Activities.empty()) r = pm->Activities.front().Get();
            if (r) r->StartActivity();
        });
    auto* sender = tree.Object("CandyCanvas")->AddComponent<Sender>();
    tree.Get<engine::Button>("CandyMachineBtn")->onClick.AddListener([h = engine::Handle<Sender>(sender)] {
        if (Sender* s = h.Get()) s->SendMessageToReceiver("CandyMade");
    });
    // Closing the popup gives the HUD back, as the popup took it away.
    tree.Get<engine::Button>("CottonCandyCrossBtn")
        ->onClick.AddListener([popup = engine::Handle<engine::Canvas>(tree.Get<engine::Canvas>("CottonCandyCanvas")),
                               hud = engine::Handle<engine::Canvas>(tree.Get<engine::Canvas>("HUD"))] {
            if (engine::Canvas* c = popup.Get()) c->SetEnabled(false);
            if (engine::Canvas* c = hud.Get()) c->SetEnabled(true);
        });

    if (!ride) {
        engine::Log::Warning(kLogTag, "no cotton-candy activity; its screens reach it through the park manager");
        return;
    }
    ride->CandyCanvas = tree.Get<engine::Canvas>("CandyCanvas");
    FillIfUnset(ride->UI, tree.Get<engine::Canvas>("ActivityCanvas"));
    ride->CottonCandyPanel = tree.Object("CottonCandyPanel");
    ride->CottonCandyBtns = {tree.Get<engine::Button>("MakeCandyBtn"), tree.Get<engine::Button>("Get10CandiesBtn"),
                             tree.Get<engine::Button>("CottonCandyCrossBtn")};
    ride->HoldtoStartText = tree.Get<engine::Text>("HoldtoStartText");
}

void FillTouchControls(engine::World& world, const WidgetTree& tree, ParkManager& park,
                       const SceneComponents& scene) {
    engine::SceneObject* stickObject = tree.Object("Joystick");
    if (!park.touchJoystick) park.touchJoystick = stickObject->AddComponent<engine::TouchStick>();
    engine::TouchStick* stick = park.touchJoystick.Get();
    if (DollarPickup* pickup = park.m_dollarpickup.Get()) FillIfUnset(pickup->touchstick, stick);

    SingleJoystick* bridge = scene.First<SingleJoystick>();
    if (!bridge) bridge = stickObject->AddComponent<SingleJoystick>();
    FillIfUnset(bridge->tpsController, park.PlayerController.Get());
    FillIfUnset(bridge->touchstick, stick);
    if (ThirdPersonController* player = park.PlayerController.Get()) FillIfUnset(player->singleJoystick, bridge);
    if (bridge->joystickOutputEvent.ListenerCount() == 0) {
        // The stick's axes become the character's move input, the only one its controller reads.
        bridge->joystickOutputEvent.AddListener([pc = park.PlayerController](engine::Vec2 axes) {
            ThirdPersonController* player = pc.Get();
            engine::InputHolder* input = player ? player->_input.Get() : nullptr;
            if (!input && player) input = player->GetComponent<engine::InputHolder>();
            if (input) input->MoveInput(axes);
        });
    }

    // A camera orbit without its drag field gets one across the stick's layer.
    engine::TouchField* look = nullptr;
    for (Cinetouch* orbit : scene.All<Cinetouch>()) {
        if (orbit->touchField) continue;
        if (!look) look = world.CreateObject("LookField", tree.Object("JoystickCanvas"))->AddComponent<engine::TouchField>();
        orbit->touchField = look;
    }
}

// The ship-unlocking manager lives with the screens it drives, unless the park build made one.
ShipUnlockingManager* FillShipScreens(engine::World& world, const WidgetTree& tree, const SceneComponents& scene) {
    ShipUnlockingManager* ships = scene.First<ShipUnlockingManager>();
    if (!ships) {
        ships = world.CreateObject("ShipUnlockingManager", tree.Root())->AddComponent<ShipUnlockingManager>();
        int threshold = kFirstUnlockLevel;
        for (int ship = 0; ship < boat::kShipCount; ++ship) {
            ships->ShipName.emplace_back(boat::kShips[ship].name);
            ships->ShipSelectionImages.push_back({std::string("Ship_") + boat::kShips[ship].name});
            // The last ship has no next one: its threshold is never reached.
            ships->levelProgress.push_back(ship + 1 < boat::kShipCount ? threshold : std::numeric_limits<int>::max());
            threshold += kFirstUnlockGap + ship;
        }
    }
    FillIfUnset(ships->SelectedImage, tree.Get<engine::Image>("SelectedImage"));
    FillIfUnset(ships->Next, tree.Get<engine::Button>("NextBtn"));
    FillIfUnset(ships->ShipSelectionPanel, tree.Get<engine::Canvas>("ShipSelectionPanel"));
    FillIfUnset(ships->InUse, tree.Get<engine::Button>("InUse"));
    FillIfUnset(ships->ClaimBtn, tree.Get<engine::Button>("ClaimBtn"));
    FillIfUnset(ships->EquipBtn, tree.Get<engine::Button>("EquipBtn"));
    FillIfUnset(ships->PercentageText, tree.Get<engine::Text>("PercentageText"));
    FillIfUnset(ships->ClaimNewShipPanel, tree.Object("ClaimNewShipPanel"));
    FillIfUnset(ships->claimableShipImage, tree.Get<engine::Image>("ClaimableShipImage"));
    return ships;
}

void FillScreens(const WidgetTree& tree) {
    for (std::string_view option : kGenderOptions) tree.Get<engine::Dropdown>("Gender")->options.emplace_back(option);
    for (std::string_view option : kAgeOptions) tree.Get<engine::Dropdown>("Age")->options.emplace_back(option);

    auto* blackout = tree.Get<engine::Image>("TransitionScreen");
    blackout->color = engine::Color::Clear();  // faded in to opaque at each boat transition
    blackout->raycastTarget = false;
    tree.Get<engine::Image>("BgImage")->color = {0.0f, 0.0f, 0.0f, 0.6f};
}

}  // namespace

void WireParkUI(engine::World& world, const WidgetTree& tree, const SceneComponents& scene, ParkManager& park,
                UIManager& ui, engine::AudioSource* popUpSound) {
    FillScreens(tree);
    FillUiManager(ui, tree, park, scene, popUpSound);
    FillParkManager(park, tree, &ui);
    FillCountdowns(tree, park, scene);
    FillVipCooldown(world, tree, park);
    FillCottonCandy(tree, park, scene.First<RideManager>([](const RideManager& r) { return r.isActivity; }));
    FillTouchControls(world, tree, park, scene);
    ShipUnlockingManager* ships = FillShipScreens(world, tree, scene);
    for (PlayerManager* player : scene.All<PlayerManager>())
        FillIfUnset(player->MoneyCounter, tree.Get<engine::Text>("MoneyCounter"));
    BindButtons(tree, &park, &ui, ships);
}

}  // namespace content::parkui
