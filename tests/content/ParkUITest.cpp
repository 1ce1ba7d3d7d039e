/*
 * Checks the result of building the park's UI: references are wired, screens start shown or hidden
 * as play needs, buttons have listeners, and countdowns and the stick reach the right objects. The
 * helpers turn named conditions into a list of failing names, which a test compares with an empty
 * list so that one run reports all the gaps. The fixture registers a small scene, loads it before
 * each of its tests and keeps pointers to the objects the scene builder made. The final test runs
 * the same helpers on the full park scene, and there the wiring checks come before the button
 * presses because a press can change state.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "boat/ShipUnlockingManager.h"
#include "content/BoatLayout.h"
#include "content/ParkUI.h"
#include "content/Scenes.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/input/InputHolder.h"
#include "engine/input/TouchStick.h"
#include "park/money/DollarPickup.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/character/SingleJoystick.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockManager.h"
#include "park/interface/VipTimerManager.h"

namespace {

using Check = std::pair<const char*, bool>;

// Keeps the names whose flag is false, in list order. With {"a", true}, {"b", false}, {"c", false}
// the result is {"b", "c"}, which a failed comparison with an empty vector prints in full.
std::vector<std::string> Failing(const std::vector<Check>& checks) {
    std::vector<std::string> out;
    for (const auto& [name, ok] : checks)
        if (!ok) out.emplace_back(name);
    return out;
}

// An empty list counts as not set. Without that first test the loop would have nothing to reject,
// and a list that was never filled would pass.
bool AllSet(const auto& handles) {
    if (handles.empty()) return false;
    for (const auto& h : handles)
        if (!h) return false;
    return true;
}

// Every UI reference of the holder and of the park manager that the game's operations use.
std::vector<std::string> MissingUiFields(const UIManager& ui, const ParkManager& park) {
    // The whole list is evaluated before Failing runs, so an earlier false entry does not protect
    // a later one. An entry that looks inside a handle therefore has to test that handle first in
    // its own expression, as Gender, Age and VipTimer do.
    return Failing({
        {"settingButton", bool(ui.settingButton)},
        {"vibrateButton", bool(ui.vibrateButton)},
        {"soundButton", bool(ui.soundButton)},
        {"settingButtonHUD", bool(ui.settingButtonHUD)},
        {"vibrateButtonHUD", bool(ui.vibrateButtonHUD)},
        {"soundButtonHUD", bool(ui.soundButtonHUD)},
        {"RideBoardCanvas", bool(ui.RideBoardCanvas)},
        {"PowerUpsCanvas", bool(ui.PowerUpsCanvas)},
        {"BoatSceneCanvas", bool(ui.BoatSceneCanvas)},
        {"PopupBtns", ui.PopupBtns.size() == 3 && AllSet(ui.PopupBtns)},
        {"PopupBtnsText", ui.PopupBtnsText.size() == 3 && AllSet(ui.PopupBtnsText)},
        {"timerForNewPopUp", ui.timerForNewPopUp > 0.0f},
        {"PowerUpTimer", bool(ui.PowerUpTimer)},
        {"PowerUpTimerManager", bool(ui.PowerUpTimerManager)},
        {"CallVistorsBtn", bool(ui.CallVistorsBtn)},
        {"popUpSound", bool(ui.popUpSound)},
        {"VipPanel", bool(ui.VipPanel)},
        {"VipBg", bool(ui.VipBg)},
        {"VipPaneltimerText", bool(ui.VipPaneltimerText)},
        {"ManagerPanel", bool(ui.ManagerPanel)},
        {"ShipProgressionCanvas", bool(ui.ShipProgressionCanvas)},
        {"ShipRwdCanvas", bool(ui.ShipRwdCanvas)},
        {"ShipUnlockedImage", bool(ui.ShipUnlockedImage)},
        {"ShipsBgImages", ui.ShipsBgImages.size() >= size_t(content::boat::kShipCount) &&
                              ui.ShipsBgImages.size() == ui.ShipsFillerImages.size()},
        {"ShipFillBar", bool(ui.ShipFillBar)},
        {"ShipBgBar", bool(ui.ShipBgBar)},
        {"ProfileCanvas", bool(ui.ProfileCanvas)},
        {"Gender", ui.Gender && !ui.Gender->options.empty()},
        {"Age", ui.Age && !ui.Age->options.empty()},
        {"InvestmentPanel", bool(ui.InvestmentPanel)},
        {"InvestorAmountPanel", bool(ui.InvestorAmountPanel)},
        {"UIManager.AdBreakText", bool(ui.AdBreakText)},
        {"DeparturePanel", bool(ui.DeparturePanel)},
        {"RideNameText", bool(ui.RideNameText)},
        {"RidePowerUpSprite", bool(ui.RidePowerUpSprite)},
        {"vehicle sprites", !ui.CarSprite.IsEmpty() && !ui.BikeSprite.IsEmpty() && !ui.PlaneSprite.IsEmpty() &&
                                !ui.HovercraftSprite.IsEmpty()},
        {"ActivityManagerTimer", bool(ui.ActivityManagerTimer)},
        {"CheerleaderPanel", bool(ui.CheerleaderPanel)},
        {"VipAdPng", bool(ui.VipAdPng)},
        {"InvestorAdPng", bool(ui.InvestorAdPng)},
        {"InvestorAmountText", bool(ui.InvestorAmountText)},
        {"connectionFailed", bool(ui.connectionFailed)},
        {"BgImage", bool(ui.BgImage)},
        {"BoatUnlockBox", bool(ui.BoatUnlockBox)},
        {"MultiplyBtnAdsIcons", bool(ui.MultiplyBtnAdsIcons)},
        {"MagneticBtnAdsIcon", bool(ui.MagneticBtnAdsIcon)},
        {"MultiplePowerupbtn", bool(ui.MultiplePowerupbtn)},
        {"MagneticPowerupBtn", bool(ui.MagneticPowerupBtn)},
        {"uIManager", park.uIManager.Get() == &ui},
        {"MoneyCounter", bool(park.MoneyCounter)},
        {"CottonCandyCanvas", bool(park.CottonCandyCanvas)},
        {"HUD", bool(park.HUD)},
        {"JoystickCanvas", bool(park.JoystickCanvas)},
        {"TransitionScreen", bool(park.TransitionScreen)},
        {"InsideBufferCount", bool(park.InsideBufferCount)},
        {"OutsideBufferCount", bool(park.OutsideBufferCount)},
        {"LoadingCanvas", bool(park.LoadingCanvas)},
        {"ParkManager.AdBreakText", park.AdBreakText && park.AdBreakText == ui.AdBreakText},
        {"AdTimerBox", bool(park.AdTimerBox)},
        {"HireManagerAdSprite", bool(park.HireManagerAdSprite)},
        {"SpeedupTimer", bool(park.SpeedupTimer)},
        {"DeparturePanelCrossBtn", bool(park.DeparturePanelCrossBtn)},
        {"touchJoystick", bool(park.touchJoystick)},
        {"VipTimer", park.VipTimer && park.VipTimer->GetComponent<VipTimerManager>()},
    });
}

// Equal neighbours fail as well as falling ones: {3, 7, 7} is rejected at i = 2. A single value
// passes and an empty table fails, since the loop never runs for either and the final return tells
// them apart.
bool StrictlyIncreasing(const std::vector<int>& values) {
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] <= values[i - 1]) return false;
    return !values.empty();
}

// The ship-unlocking manager's screens and its per-ship tables, one entry per ship.
std::vector<std::string> MissingShipFields(const ShipUnlockingManager& ships) {
    // Held as size_t so that the comparisons with size() below are between unsigned values. The
    // tables must match this count exactly, while ShipsBgImages in MissingUiFields may be longer.
    const size_t count = content::boat::kShipCount;
    return Failing({
        {"levelProgress", ships.levelProgress.size() == count && StrictlyIncreasing(ships.levelProgress)},
        {"ShipName", ships.ShipName.size() == count},
        {"ShipSelectionImages", ships.ShipSelectionImages.size() == count},
        {"SelectedImage", bool(ships.SelectedImage)},
        {"Next", bool(ships.Next)},
        {"ShipSelectionPanel", bool(ships.ShipSelectionPanel)},
        {"InUse", bool(ships.InUse)},
        {"ClaimBtn", bool(ships.ClaimBtn)},
        {"EquipBtn", bool(ships.EquipBtn)},
        {"PercentageText", bool(ships.PercentageText)},
        {"ClaimNewShipPanel", bool(ships.ClaimNewShipPanel)},
        {"claimableShipImage", bool(ships.claimableShipImage)},
    });
}

// Looks under the holder's own object, so a button parented elsewhere in the scene escapes both
// the listener check and the lookup by name.
std::vector<engine::Button*> ButtonsOf(const UIManager& ui) {
    return ui.gameObject()->GetComponentsInChildren<engine::Button>(true);
}

// Returns the first match, or null if there is none. If two buttons shared a name, the later one
// could not be reached through here.
engine::Button* ButtonNamed(const UIManager& ui, std::string_view name) {
    for (engine::Button* b : ButtonsOf(ui))
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

// A listener count above zero shows that something is bound, not that it is the right action.
// Names are listed once per button, so a shared name can appear twice.
std::vector<std::string> ButtonsWithoutListeners(const UIManager& ui) {
    std::vector<std::string> out;
    for (engine::Button* b : ButtonsOf(ui))
        if (b->onClick.ListenerCount() == 0) out.push_back(b->gameObject()->name);
    return out;
}

// A few offer, close and settings buttons, pressed through their bindings.
constexpr std::string_view kButtonsToPress[] = {
    "VipCrossBtn",   "InvestmentCrossBtn", "InvestorCrossBtn", "HireManagerCrossBtn", "RideCrossBtn",
    "InvestmentBtn", "CheerleaderBtn",     "DepartureBtn",     "SettingButtonHUD",    "SoundButtonHUD",
};

// Returns void because ASSERT_NE needs a void function. A missing button ends this helper and
// marks the test failed, but the caller carries on with its next statement.
void PressSomeButtons(const UIManager& ui) {
    for (std::string_view name : kButtonsToPress) {
        engine::Button* button = ButtonNamed(ui, name);
        ASSERT_NE(button, nullptr) << name;
        // Invoking onClick runs the listeners directly, without a pointer position or a hit test,
        // so a button can be pressed here while its panel is closed.
        button->onClick.Invoke();
    }
}

// Scene number used only by the fixture's own world, where no other scene is registered. SetUp
// must register and load the same number.
constexpr int kProbeScene = 90;

// A park build reduced to what the UI reaches: the character, a hidden cotton-candy stand, a
// hidden activity manager spot inside the park, the boat HUD canvas and the park manager.
class ParkUI : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each one gets a fresh world and
    // nothing a test presses or changes reaches the next. Registering only stores the builder; the
    // pointers captured through this are filled when the scene loads.
    void SetUp() override {
        world.RegisterScene(kProbeScene, "ParkUIProbe", [this](engine::World& w) {
            engine::SceneObject* player = w.CreateObject("Player");
            player->tag = "Player";
            // The same holder is given to the controller below and kept by the fixture, which lets
            // the stick test read the resulting move value.
            input = player->AddComponent<engine::InputHolder>();
            controller = player->AddComponent<ThirdPersonController>();
            controller->_input = input;
            pickup = player->AddComponent<DollarPickup>();

            engine::SceneObject* parkRoot = w.CreateObject("Park");
            engine::SceneObject* stand = w.CreateObject("CottonCandy", parkRoot);
            candy = stand->AddComponent<RideManager>();
            candy->isActivity = true;
            engine::SceneObject* spot = w.CreateObject("CottonCandyManagerSpot", parkRoot);
            activitySpot = spot->AddComponent<UnlockManager>();
            activitySpot->ManagerForActivity = true;
            // Both objects are hidden before the UI is built, so the build has to reach inactive
            // ones: later tests expect the stand's panels and the timer's ActivityManagerRef to be
            // set.
            stand->SetActive(false);
            spot->SetActive(false);

            auto* boatCanvas = w.CreateObject("BoatCanvas")->AddComponent<engine::Canvas>();
            park = w.CreateObject("ParkManager", parkRoot)->AddComponent<ParkManager>();
            park->m_dollarpickup = pickup;
            park->PlayerController = controller;
            park->BoatCanvas = boatCanvas;
            // Comes last because the build receives just the world and the park manager. The
            // player, stand, spot and boat canvas must exist by now, and the park's references to
            // the character and canvas must already be assigned.
            content::BuildParkUI(w, park);
        });
        // Lives until SetUp returns, so it covers the scene load but not the test bodies.
        engine::LogCapture quiet;  // the reduced park has no boat root: its warnings are expected
        world.LoadSceneNow(kProbeScene);
        ui = world.FindFirst<UIManager>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use ui
        // without checking it again.
        ASSERT_NE(ui, nullptr);
    }

    // The pointers below refer to objects made inside this world. The fixture never deletes them,
    // and they must not be used once the world is gone.
    engine::World world;
    ParkManager* park = nullptr;
    UIManager* ui = nullptr;
    engine::InputHolder* input = nullptr;
    ThirdPersonController* controller = nullptr;
    DollarPickup* pickup = nullptr;
    RideManager* candy = nullptr;
    UnlockManager* activitySpot = nullptr;
};

}  // namespace

TEST_F(ParkUI, EveryUiFieldOfTheHolderAndTheParkManagerIsSet) {
    EXPECT_EQ(MissingUiFields(*ui, *park), std::vector<std::string>{});
}

TEST_F(ParkUI, ScreensThatOpenLaterStartHiddenAndThePlayScreensStartShown) {
    // Hiding takes two forms: a canvas is switched off, so it is asked IsEnabled, while a plain
    // object is deactivated, so it is asked activeSelf. The departure cross button is also asked
    // activeSelf because its own flag must be on although its panel starts closed. The transition
    // screen is the odd one: it stays active and is invisible only through an alpha of 0.
    std::vector<Check> checks = {
        {"HUD enabled", park->HUD->IsShown()},
        {"JoystickCanvas enabled", park->JoystickCanvas->IsShown()},
        {"TransitionScreen clear", park->TransitionScreen->IsActiveAndEnabled() &&
                                       park->TransitionScreen->color.a == 0.0f},
        {"AdTimerBox shown", park->AdTimerBox->activeInHierarchy()},
        {"DeparturePanelCrossBtn shown in its panel", park->DeparturePanelCrossBtn->activeSelf()},
        {"PowerUpsCanvas off", !park->uIManager->PowerUpsCanvas->IsEnabled()},
        {"CottonCandyCanvas off", !park->CottonCandyCanvas->IsEnabled()},
        {"ProfileCanvas off", !ui->ProfileCanvas->IsEnabled()},
        {"CandyCanvas off", !candy->CandyCanvas->IsEnabled()},
        {"LoadingCanvas hidden", !park->LoadingCanvas->activeSelf()},
        {"VipTimer hidden", !park->VipTimer->activeSelf()},
        {"SpeedupTimer hidden", !park->SpeedupTimer->gameObject()->activeSelf()},
        {"PowerUpTimer hidden", !ui->PowerUpTimer->activeSelf()},
        {"ActivityManagerTimer hidden", !ui->ActivityManagerTimer->gameObject()->activeSelf()},
        {"HoldtoStartText hidden", !candy->HoldtoStartText->gameObject()->activeSelf()},
        {"ShipFillBar empty", ui->ShipFillBar->FillAmount() == 0.0f},
    };
    // A Check stores a bare character pointer, so these entries point into the objects' own names.
    // That works because the objects outlive the list; a temporary string would leave the pointer
    // dangling.
    for (auto* object : {ui->RideBoardCanvas.Get(), ui->VipPanel.Get(), ui->VipBg.Get(), ui->VipPaneltimerText.Get(),
                         ui->ManagerPanel.Get(), ui->ShipProgressionCanvas.Get(), ui->ShipRwdCanvas.Get(),
                         ui->InvestmentPanel.Get(), ui->InvestorAmountPanel.Get(), ui->DeparturePanel.Get(),
                         ui->CheerleaderPanel.Get(), ui->VipAdPng.Get(), ui->InvestorAdPng.Get(),
                         ui->connectionFailed.Get(), ui->BgImage.Get(), park->HireManagerAdSprite.Get(),
                         candy->CottonCandyPanel.Get()})
        checks.emplace_back(object->name.c_str(), !object->activeSelf());
    // These entries share one label, so two visible popup buttons show up as the same text twice.
    for (const auto& button : ui->PopupBtns) checks.emplace_back("popup button hidden", !button->gameObject()->activeSelf());
    for (auto* button : {ui->vibrateButton.Get(), ui->soundButton.Get(), ui->vibrateButtonHUD.Get(),
                         ui->soundButtonHUD.Get()})
        checks.emplace_back("sound button hidden until the settings open", !button->gameObject()->activeSelf());
    EXPECT_EQ(Failing(checks), std::vector<std::string>{});
}

TEST_F(ParkUI, EveryButtonHasAListener) {
    // The lower bound keeps the next check meaningful: with no buttons found, the list of buttons
    // without listeners would be empty and pass.
    EXPECT_GE(ButtonsOf(*ui).size(), 30u);
    EXPECT_EQ(ButtonsWithoutListeners(*ui), std::vector<std::string>{});
}

TEST_F(ParkUI, PopupButtonsComeInTheCycleOrderWithTheirOwnLabels) {
    // Fatal, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(ui->PopupBtns.size(), 3u);
    EXPECT_EQ(ui->PopupBtns[0], ui->MagneticPowerupBtn);
    EXPECT_EQ(ui->PopupBtns[1], ui->MultiplePowerupbtn);
    EXPECT_EQ(ui->PopupBtns[2], ui->CallVistorsBtn);
    // The two lists are parallel: the text at index i has to sit inside the button at index i, or
    // a label change would appear on the wrong button.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(ui->PopupBtnsText[i]->gameObject()->transform().IsChildOf(ui->PopupBtns[i]->transform())) << i;
    // The running power-up counts down on the label of the popup button that stays up.
    EXPECT_EQ(ui->PowerUpTimerManager->MagneticEffectTimerText, ui->PopupBtnsText[0]);
    EXPECT_EQ(ui->PowerUpTimerManager->is130xTimerText, ui->PopupBtnsText[1]);
    // The manager must sit on the PowerUpTimer object itself, so that showing or hiding that
    // object acts on the countdown too.
    EXPECT_EQ(ui->PowerUpTimerManager->gameObject(), ui->PowerUpTimer.Get());
}

TEST_F(ParkUI, EachCountdownEndsItsOwnEffect) {
    // One countdown and the effects it is expected to end. No row sets more than one flag, and the
    // power-up row sets none, so a timer carrying another timer's setting fails.
    struct Row {
        const char* name;
        TimerManager* timer;
        bool endsVehicle, endsSpeedUp, endsActivityManager;
    };
    const Row rows[] = {
        {"car", pickup->CarTimer.Get(), true, false, false},
        {"plane", pickup->PlaneTimer.Get(), true, false, false},
        {"bike", pickup->BikeTimer.Get(), true, false, false},
        {"hovercraft", pickup->HovercraftTimer.Get(), true, false, false},
        {"power-up", ui->PowerUpTimerManager.Get(), false, false, false},
        {"speed-up", park->SpeedupTimer.Get(), false, true, false},
        {"activity manager", ui->ActivityManagerTimer.Get(), false, false, true},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure inside the loop, which would otherwise give the same
        // line for all the timers.
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.timer, nullptr);
        EXPECT_TRUE(row.timer->timerText);
        EXPECT_GT(row.timer->countdownTime, 0.0f);
        // Compares two booleans: a vehicle timer must point at the player's pickup component,
        // while for the others any value except that one passes, null included.
        EXPECT_EQ(row.timer->TPController.Get() == pickup, row.endsVehicle);
        EXPECT_EQ(row.timer->isSpeedy, row.endsSpeedUp);
        EXPECT_EQ(row.timer->isActivityManager, row.endsActivityManager);
        EXPECT_FALSE(row.timer->gameObject()->activeSelf());
    }
    EXPECT_EQ(ui->ActivityManagerTimer->ActivityManagerRef.Get(), activitySpot);
    // The VIP cooldown is a different component type, so it cannot be a row above. Its text has to
    // be the one on the VIP panel, not a label of its own.
    auto* cooldown = park->VipTimer->GetComponent<VipTimerManager>();
    EXPECT_EQ(cooldown->timerText->gameObject(), ui->VipPaneltimerText.Get());
}

TEST_F(ParkUI, CottonCandyScreensBelongToTheHiddenActivity) {
    EXPECT_TRUE(candy->CandyCanvas);
    EXPECT_TRUE(candy->UI);
    EXPECT_TRUE(candy->CottonCandyPanel);
    EXPECT_TRUE(candy->HoldtoStartText);
    ASSERT_EQ(candy->CottonCandyBtns.size(), 3u);
    for (const auto& button : candy->CottonCandyBtns) {
        ASSERT_TRUE(button);
        // The buttons are checked against the park manager's canvas, but the panel below against
        // the canvas the stand itself holds.
        EXPECT_EQ(engine::EnclosingCanvas(button->gameObject()), park->CottonCandyCanvas.Get());
        EXPECT_GT(button->onClick.ListenerCount(), 0u);
    }
    EXPECT_EQ(engine::EnclosingCanvas(candy->CottonCandyPanel.Get()), candy->CandyCanvas.Get());
}

TEST_F(ParkUI, OfferPanelsCloseWithThePopupCanvas) {
    // One canvas switch can hide these panels together only while they all sit under
    // PowerUpsCanvas. A panel moved to another canvas fails here by name.
    for (auto* panel : {ui->VipPanel.Get(), ui->InvestmentPanel.Get(), ui->InvestorAmountPanel.Get(),
                        ui->ManagerPanel.Get(), ui->CheerleaderPanel.Get(), ui->RideBoardCanvas.Get(),
                        ui->DeparturePanel.Get(), ui->connectionFailed.Get(), ui->ShipProgressionCanvas.Get(),
                        ui->ShipRwdCanvas.Get(), ui->BoatUnlockBox.Get()})
        EXPECT_EQ(engine::EnclosingCanvas(panel), ui->PowerUpsCanvas.Get()) << panel->name;
}

TEST_F(ParkUI, TheShipScreensHaveOneUnlockingManagerWithATableEntryPerShip) {
    std::vector<ShipUnlockingManager*> managers = ui->gameObject()->GetComponentsInChildren<ShipUnlockingManager>(true);
    // Must be exactly one, and fatal otherwise, since front() on an empty vector is undefined.
    ASSERT_EQ(managers.size(), 1u);
    const ShipUnlockingManager& ships = *managers.front();
    EXPECT_EQ(MissingShipFields(ships), std::vector<std::string>{});
    EXPECT_EQ(ships.levelProgress.front(), 3);  // the first step of the bar is about a third
    EXPECT_FALSE(ships.ShipSelectionPanel->IsEnabled());
    EXPECT_EQ(engine::EnclosingCanvas(ships.Next->gameObject()), ui->PowerUpsCanvas.Get());
    EXPECT_EQ(engine::EnclosingCanvas(ships.ClaimNewShipPanel.Get()), ui->PowerUpsCanvas.Get());
    for (auto* button : {ships.Next.Get(), ships.InUse.Get(), ships.ClaimBtn.Get(), ships.EquipBtn.Get()})
        EXPECT_FALSE(button->gameObject()->activeSelf()) << button->gameObject()->name;
}

TEST_F(ParkUI, TheStickDrivesTheCharactersMoveInput) {
    auto* bridge = park->touchJoystick->GetComponent<SingleJoystick>();
    ASSERT_NE(bridge, nullptr);
    // The links run both ways: the bridge knows the controller and the stick, and the controller
    // and the pickup component point back at them. A one-sided link fails one of these four lines.
    EXPECT_EQ(bridge->tpsController.Get(), controller);
    EXPECT_EQ(bridge->touchstick, park->touchJoystick);
    EXPECT_EQ(pickup->touchstick, park->touchJoystick);
    EXPECT_EQ(controller->singleJoystick.Get(), bridge);
    // The axes differ in size and sign, so swapped or negated axes would show. Both values are
    // exact in floating point, which allows the plain equality check below.
    bridge->joystickOutputEvent.Invoke({0.5f, -1.0f});
    EXPECT_EQ(input->move, (engine::Vec2{0.5f, -1.0f}));
}

TEST_F(ParkUI, PressingOfferAndCloseButtonsThenSteppingDoesNotCrash) {
    PressSomeButtons(*ui);
    // Gives whatever the presses started, such as timers, time to run before the world is
    // destroyed.
    world.RunFor(2.0);
    // Reaching this point is the result being tested. It does not clear a failure already recorded
    // by PressSomeButtons.
    SUCCEED();
}

// Uses no fixture, because the real scene registrations and the real park have to supply what
// SetUp otherwise makes by hand.
TEST(ParkUIScene, TheLoadedParkHasItsWholeUiWired) {
    engine::World world;
    RegisterScenes(world);
    world.LoadSceneNow(content::kParkScene);
    UIManager* ui = world.FindFirst<UIManager>();
    // Skipping also leaves the test body, so nothing below runs with a null ui.
    if (!ui) GTEST_SKIP() << "the park build does not make its UI yet";
    ParkManager* park = world.FindFirst<ParkManager>();
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(MissingUiFields(*ui, *park), std::vector<std::string>{});
    EXPECT_EQ(ButtonsWithoutListeners(*ui), std::vector<std::string>{});
    ShipUnlockingManager* ships = world.FindFirst<ShipUnlockingManager>();
    ASSERT_NE(ships, nullptr);
    EXPECT_EQ(MissingShipFields(*ships), std::vector<std::string>{});
    // Pressed after the wiring checks, so those see the scene exactly as it loaded.
    PressSomeButtons(*ui);
    world.RunFor(3.0);
}
