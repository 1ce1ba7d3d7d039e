// Countdowns, the power-up popup cycle, the sound setting and the ambient motion, on the real
// park scene where the scene matters and on small fixtures where it does not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/Audio.h"
#include "engine/Prefs.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "park/interface/AudioManager.h"
#include "park/money/DollarPickup.h"
#include "park/core/ParkManager.h"
#include "park/interface/SlidePanel.h"
#include "park/interface/TailAnimation.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/interface/WaterMotion.h"
#include "support/TempDir.h"
#include "support/ParkLaunch.h"

namespace {

// The loaded park with its interface and power-up countdown. The constructor runs no frame, so a
// test that needs the first one steps the world itself.
struct Park {
    engine::World world;
    ParkManager* park = nullptr;
    UIManager* ui = nullptr;
    TimerManager* powerUp = nullptr;

    explicit Park(const std::string& storePath = {}, bool prepare = true) : world(Options(storePath)) {
        // A relaunch passes false, so nothing is written over the preferences that the earlier run
        // left in its store.
        if (prepare) {
            park_test::SetPastTheTutorial();
            engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        }
        park = park_test::LoadPark(world);
        // Read after the load, because the interface manager arrives with the scene.
        ui = UIManager::instance.Get();
        powerUp = ui ? ui->PowerUpTimerManager.Get() : nullptr;
    }
    // Static, because it is called from the initialiser list while the fixture is still being
    // built.
    static engine::WorldOptions Options(const std::string& storePath) {
        engine::WorldOptions o;
        o.storePath = storePath;
        return o;
    }

    [[nodiscard]] int PopupsShown() const {
        int shown = 0;
        for (const auto& b : ui->PopupBtns)
            if (b && b->gameObject()->activeSelf()) ++shown;
        return shown;
    }
    // Copies the sizes, so a list taken before a change can be compared with one taken after. A
    // null hub gives a zero entry, which keeps the positions in line with AllMoneyHubs.
    [[nodiscard]] std::vector<engine::Vec3> HubSizes() const {
        std::vector<engine::Vec3> sizes;
        for (const auto& hub : park->AllMoneyHubs) sizes.push_back(hub ? hub->size : engine::Vec3{});
        return sizes;
    }
    // Runs until a popup is up; false when none comes within `seconds`.
    bool RunUntilPopup(double seconds) {
        // The check comes before the step, so a popup that is already up returns without letting
        // time pass. Twenty seconds are 1200 steps, and the check after the loop covers the last
        // of them.
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
            if (PopupsShown() > 0) return true;
            world.Step();
        }
        return PopupsShown() > 0;
    }
};

float MasterVolume() {
    // Returned when there is no manager or mixer. It is far from the 0 and -80 that the tests
    // expect, so an unread volume cannot pass as a real one.
    float value = 12345.0f;
    AudioManager* audio = AudioManager::instance.Get();
    if (audio && audio->_audioMixer) audio->_audioMixer->GetFloat("MasterVolume", value);
    return value;
}
}  // namespace

TEST(Countdown, TextShowsWholeMinutesAndSecondsWithTwoDigitsEach) {
    engine::World world;
    engine::SceneObject* o = world.CreateObject("Countdown");
    auto* label = o->AddComponent<engine::Text>();
    auto* countdown = o->AddComponent<TimerManager>();
    countdown->timerText = label;
    struct Row {
        float secondsLeft;
        const char* text;
    };
    // Seconds are cut, not rounded: 59.99 stays at 00:59, and 125.4 is two minutes and 5.4
    // seconds, so 02:05. Minutes do not roll over into hours: 6000 / 60 gives 100:00.
    for (const Row row : {Row{19.7f, "00:19"}, Row{75.0f, "01:15"}, Row{125.4f, "02:05"}, Row{0.0f, "00:00"},
                          Row{59.99f, "00:59"}, Row{600.0f, "10:00"}, Row{6000.0f, "100:00"}}) {
        countdown->tempcountdownTime = row.secondsLeft;
        // Called directly and without stepping the world, so no time passes and the value set
        // above is the one formatted.
        countdown->UpdateTimerText();
        EXPECT_EQ(label->text, row.text) << row.secondsLeft;
    }
}

TEST(Countdown, ShowingStartsFromTheFullLengthAndHidingResetsIt) {
    engine::World world;
    engine::SceneObject* o = world.CreateObject("Countdown");
    auto* countdown = o->AddComponent<TimerManager>();
    countdown->countdownTime = 8.0f;
    // The length was set after the component was added, so the object is hidden and shown again to
    // start from 8 seconds.
    o->SetActive(false);
    o->SetActive(true);
    world.RunFor(3.0);
    EXPECT_TRUE(countdown->timerIsRunning);
    EXPECT_LT(countdown->tempcountdownTime, 8.0f);
    o->SetActive(false);
    // Hiding alone puts the full length back. No frame runs between the two lines.
    EXPECT_FLOAT_EQ(countdown->tempcountdownTime, 8.0f);
    // No effect flag: it stays at zero and ends nothing.
    o->SetActive(true);
    // Two seconds more than the length, so a countdown that did not stop at zero would be negative
    // here.
    world.RunFor(10.0);
    EXPECT_FLOAT_EQ(countdown->tempcountdownTime, 0.0f);
    EXPECT_TRUE(o->activeSelf());
}

TEST(Countdown, OnlyTheFirstSetFlagInPriorityOrderActs) {
    struct Row {
        const char* name;
        // Pointers to members let a row name the flags it sets. Each row sets two neighbours in
        // the priority order, and the first one has to win.
        std::vector<bool TimerManager::*> flags;
        bool DollarPickup::*ended;       // this vehicle ends, or null
        bool DollarPickup::*untouched;   // this vehicle stays, or null
        bool magnetEnds;                 // the pile zones shrink back
        bool popupEnds;                  // the power-up countdown is hidden
    };
    const Row rows[] = {
        {"car before plane", {&TimerManager::isDrivingCar, &TimerManager::isFlyingPlane}, &DollarPickup::haveCar,
         &DollarPickup::havePlane, false, false},
        {"plane before bike", {&TimerManager::isFlyingPlane, &TimerManager::isBiking}, &DollarPickup::havePlane,
         &DollarPickup::haveBike, false, false},
        {"bike before hovercraft", {&TimerManager::isBiking, &TimerManager::isHovercrafting}, &DollarPickup::haveBike,
         &DollarPickup::haveHovercraft, false, false},
        {"hovercraft before magnet", {&TimerManager::isHovercrafting, &TimerManager::isMagneticEffect},
         &DollarPickup::haveHovercraft, nullptr, false, false},
        {"magnet before triple money", {&TimerManager::isMagneticEffect, &TimerManager::is130x}, nullptr, nullptr,
         true, true},
        {"triple money before activity", {&TimerManager::is130x, &TimerManager::isActivityManager}, nullptr, nullptr,
         false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own park, since ending a countdown changes vehicles, zones and the
        // interface.
        Park p;
        p.world.RunFor(0.2);
        DollarPickup* cash = p.park->m_dollarpickup.Get();
        ASSERT_NE(cash, nullptr);
        // The character owns all four vehicles at once, so the flag that gets cleared shows which
        // branch ran.
        cash->haveCar = cash->havePlane = cash->haveBike = cash->haveHovercraft = true;
        p.ui->PowerUpTimer->SetActive(true);
        p.park->EnableMangeticMechanics();  // a running magnet, so its end has a widening to take back
        // Taken with the magnet already on, so a zone that was 4 wide is recorded as 10 and goes
        // back to 4 when the magnet ends.
        const std::vector<engine::Vec3> before = p.HubSizes();
        ASSERT_FALSE(before.empty());

        // A countdown separate from the interface's own, so it carries just the flags of this row.
        engine::SceneObject* o = p.world.CreateObject("Countdown");
        auto* countdown = o->AddComponent<TimerManager>();
        countdown->TPController = cash;
        for (auto flag : row.flags) countdown->*flag = true;
        // Ended by hand. The branch taken depends on the flags and not on how the time ran out.
        countdown->TimerEnd();

        if (row.ended) {
            EXPECT_FALSE(cash->*row.ended);
        }
        if (row.untouched) {
            EXPECT_TRUE(cash->*row.untouched);
        }
        // Six is the whole widening, so the width drops by that or not at all. In the rows where
        // something else ends, the magnet must stay on.
        EXPECT_EQ(p.HubSizes()[0].x, before[0].x - (row.magnetEnds ? 6.0f : 0.0f));
        EXPECT_EQ(p.ui->PowerUpTimer->activeSelf(), !row.popupEnds);
    }
}

TEST(PowerUpPopups, NoneBeforeTheTutorialIsDoneOrWithAnEmptyList) {
    {
        Park p;
        p.world.Step();
        // The fixture has marked the tutorial as done, so this takes it back after the first
        // frame. The popup cycle has to look at the setting while it runs, not just at the start.
        engine::Prefs::SetInt("Tutorial", 0);
        p.world.RunFor(p.ui->popupInterval * 4);
        EXPECT_EQ(p.PopupsShown(), 0);
    }
    Park p;
    // The tutorial is done here, so the empty list is the one reason for no popup. Picking from it
    // must not fail or mark a popup as active.
    p.ui->PopupBtns.clear();
    p.world.RunFor(30.0);
    EXPECT_FALSE(p.ui->popupIsActive);
}

TEST(PowerUpPopups, UntakenPopupLeavesAfterItsTimeClearsBothFlagsAndTheNextFollowsThatLongAfter) {
    Park p;
    const double interval = p.ui->popupInterval;
    const double shown = p.ui->timerForNewPopUp;
    const int sounds = p.ui->popUpSound->PlayCount();
    // The checks sit half a second either side of each change. With an interval T and a showing
    // time S, this is T - 0.5 and the next is T + 0.5.
    p.world.RunFor(interval - 0.5);
    EXPECT_EQ(p.PopupsShown(), 0);
    p.world.RunFor(1.0);
    ASSERT_EQ(p.PopupsShown(), 1);
    EXPECT_TRUE(p.ui->popupIsActive);
    EXPECT_EQ(p.ui->popUpSound->PlayCount(), sounds + 1);

    // Set by hand with no reward granted, so it is the popup's leaving that clears them.
    p.powerUp->is130x = p.powerUp->isMagneticEffect = true;
    // This reaches T + S - 0.5, just before the popup leaves, and the next wait goes half a second
    // past it.
    p.world.RunFor(shown - 1.0);
    EXPECT_EQ(p.PopupsShown(), 1);
    p.world.RunFor(1.0);
    EXPECT_EQ(p.PopupsShown(), 0);
    EXPECT_FALSE(p.powerUp->is130x);
    EXPECT_FALSE(p.powerUp->isMagneticEffect);
    // The second popup comes S after the first one left, so the last two checks are at T + 2S -
    // 0.5 and T + 2S + 0.5.
    p.world.RunFor(shown - 1.0);
    EXPECT_EQ(p.PopupsShown(), 0);
    p.world.RunFor(1.0);
    EXPECT_EQ(p.PopupsShown(), 1);
}

TEST(PowerUpPopups, AddVisitorsPopupHidesThePowerUpCountdown) {
    Park p;
    // With one button in the list, the next popup has to be this one.
    p.ui->PopupBtns = {p.ui->CallVistorsBtn};
    p.ui->PowerUpTimer->SetActive(true);
    ASSERT_TRUE(p.RunUntilPopup(20.0));
    EXPECT_FALSE(p.ui->PowerUpTimer->activeSelf());
}

TEST(PowerUpPopups, LateRewardPausesTheCycleUntilItsCountdownEnds) {
    struct Row {
        const char* name;
        // The grant and the flag it sets are named by member pointers, so both rewards go through
        // the same steps.
        void (UIManager::*grant)();
        bool TimerManager::*flag;
        bool widensHubs;
    };
    for (const Row row : {Row{"magnet", &UIManager::MagnetPowerUp, &TimerManager::isMagneticEffect, true},
                          Row{"triple money", &UIManager::MultiplyPowerUp, &TimerManager::is130x, false}}) {
        SCOPED_TRACE(row.name);
        Park p;
        ASSERT_TRUE(p.RunUntilPopup(20.0));
        // The popup has left untaken, which also cleared its flags. The grant below then arrives
        // as from a video that ended late.
        p.world.RunFor(p.ui->timerForNewPopUp + 0.5);
        ASSERT_EQ(p.PopupsShown(), 0);
        const std::vector<engine::Vec3> before = p.HubSizes();

        (p.ui->*row.grant)();
        EXPECT_TRUE(p.ui->PowerUpTimer->activeSelf());
        EXPECT_EQ(p.HubSizes()[0].x, before[0].x + (row.widensHubs ? 6.0f : 0.0f));
        // Read after the grant, so it is the length of the countdown now running.
        const double length = p.powerUp->countdownTime;
        p.world.RunFor(length - 1.0);
        EXPECT_TRUE(p.powerUp->*row.flag);
        EXPECT_TRUE(p.ui->PowerUpTimer->activeSelf());
        EXPECT_LE(p.PopupsShown(), 1);
        // Half a second past the end, so the countdown has finished and its effect has been taken
        // back.
        p.world.RunFor(1.5);
        EXPECT_FALSE(p.ui->PowerUpTimer->activeSelf());
        EXPECT_FALSE(p.powerUp->*row.flag);
        // Compared without a tolerance: the zones must return to exactly the sizes they had.
        EXPECT_EQ(p.HubSizes(), before);
        EXPECT_FALSE(p.ui->popupIsActive);
        // The cycle starts again with a full interval, so the next popup is due within it. The
        // extra second is slack.
        EXPECT_TRUE(p.RunUntilPopup(p.ui->popupInterval + 1.0));
    }
}

TEST(PowerUpPopups, SecondMagnetWhileRunningDoesNotWidenAgainAndTheEndRestoresTheSizes) {
    Park p;
    p.world.Step();
    const std::vector<engine::Vec3> before = p.HubSizes();
    p.ui->MagnetPowerUp();
    const std::vector<engine::Vec3> widened = p.HubSizes();
    // Only the width grows: a zone of 4 by 2 becomes 10 by 2.
    EXPECT_EQ(widened[0].x, before[0].x + 6.0f);
    EXPECT_EQ(widened[0].y, before[0].y);
    p.world.RunFor(2.0);
    p.ui->MagnetPowerUp();
    // A second grant that added again would give 12 over the original width, and a single end
    // could not take that back.
    EXPECT_EQ(p.HubSizes(), widened);
    // Counted from the second grant, so the magnet is over whether or not that grant restarted the
    // countdown.
    p.world.RunFor(p.powerUp->countdownTime + 1.0);
    EXPECT_EQ(p.HubSizes(), before);
}

TEST(PowerUpPopups, TripleMoneyTakingOverARunningMagnetRestoresTheSizes) {
    Park p;
    p.world.Step();
    const std::vector<engine::Vec3> before = p.HubSizes();
    p.ui->MagnetPowerUp();
    p.world.RunFor(2.0);
    p.ui->MultiplyPowerUp();
    // No frame runs after the grant. The takeover itself must shrink the zones, because the
    // countdown now ends the triple money and not the magnet.
    EXPECT_EQ(p.HubSizes(), before);
    EXPECT_TRUE(p.powerUp->is130x);
    p.world.RunFor(p.powerUp->countdownTime + 1.0);
    EXPECT_EQ(p.HubSizes(), before);
    EXPECT_FALSE(p.powerUp->is130x);
}

TEST(PowerUpPopups, AddVisitorsGrantRestartsTheCycleAtOnce) {
    Park p;
    p.ui->PopupBtns = {p.ui->MagneticPowerupBtn, p.ui->MultiplePowerupbtn, p.ui->CallVistorsBtn};
    // Shown by hand so that the grant has a popup to hide.
    p.ui->CallVistorsBtn->gameObject()->SetActive(true);
    p.ui->VisitorsPowerUp();
    EXPECT_FALSE(p.ui->CallVistorsBtn->gameObject()->activeSelf());
    EXPECT_FALSE(p.ui->popupIsActive);
    // The wait is back at a full interval straight after the call. Unlike the other two rewards,
    // this one has no countdown to wait for.
    EXPECT_FLOAT_EQ(p.ui->timer, p.ui->popupInterval);
    EXPECT_EQ(p.park->NumberOfNpcsToSpawn, 25);
}

TEST(UserInterface, CanvasProtocolAndSettingsToggle) {
    Park p;
    p.world.Step();
    UIManager& ui = *p.ui;
    ui.ShowCanvas(ui.InvestmentPanel.Get());
    EXPECT_TRUE(ui.PowerUpsCanvas->IsEnabled());
    // Closing a different panel hides the shared canvas but leaves the investment panel's own flag
    // set, so a close acts on the panel it is given and on the canvas.
    ui.CloseBtn(ui.CheerleaderPanel.Get());
    EXPECT_FALSE(ui.PowerUpsCanvas->IsEnabled());
    EXPECT_TRUE(ui.InvestmentPanel->activeSelf());

    const std::vector<engine::Button*> sound = {ui.vibrateButton.Get(), ui.soundButton.Get(),
                                                ui.vibrateButtonHUD.Get(), ui.soundButtonHUD.Get()};
    // The four buttons start hidden, so the toggles show, hide and show them, and all four have to
    // move together.
    for (bool shown : {true, false, true}) {
        ui.ToggleSettings();
        for (engine::Button* b : sound) EXPECT_EQ(b->gameObject()->activeSelf(), shown);
    }
}

TEST(Sound, ToggleIsSavedAndRestoredAcrossARelaunch) {
    TempDir dir;
    // The path is shared by both blocks, so the second world opens the store that the first one
    // wrote.
    const std::string path = dir.Path() + "/prefs.kv";
    {
        Park p(path);
        p.world.Step();
        UIManager& ui = *p.ui;
        // The button for the current state cannot be pressed. With the sound on, soundButton is
        // off and vibrateButton is the one that can be clicked to mute.
        EXPECT_FALSE(ui.soundButton->interactable);
        EXPECT_TRUE(ui.vibrateButton->interactable);
        EXPECT_FALSE(ui.soundButtonHUD->interactable);
        EXPECT_TRUE(ui.vibrateButtonHUD->interactable);
        EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);
        ui.ToggleSettings();  // the settings panel opens
        ASSERT_TRUE(ui.vibrateButton->Click());
        // The default of 1 is the opposite of the expected value, so a setting that was never
        // written fails the check.
        EXPECT_EQ(engine::Prefs::GetInt("GameSound", 1), 0);
        EXPECT_FLOAT_EQ(MasterVolume(), -80.0f);
        // Quitting comes before the world is destroyed, as in a real exit, so the relaunch finds
        // the saved setting.
        p.world.RaiseQuit();
    }
    {
        // No preparation here: the muted state has to come from the store alone.
        Park p(path, false);
        p.world.Step();
        UIManager& ui = *p.ui;
        EXPECT_FALSE(ui.vibrateButton->interactable);
        EXPECT_TRUE(ui.soundButton->interactable);
        EXPECT_FALSE(ui.vibrateButtonHUD->interactable);
        EXPECT_TRUE(ui.soundButtonHUD->interactable);
        EXPECT_FLOAT_EQ(MasterVolume(), -80.0f);
        ui.ToggleSettings();
        // The first run used the panel's button and this one uses the HUD's. Both must change the
        // same setting.
        ASSERT_TRUE(ui.soundButtonHUD->Click());
        EXPECT_EQ(engine::Prefs::GetInt("GameSound", 0), 1);
        EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);
    }
}

TEST(Sound, MuteDrivesTheMixerAndClicksOverlap) {
    Park p;
    p.world.Step();
    AudioManager* audio = AudioManager::instance.Get();
    ASSERT_NE(audio, nullptr);
    // An odd starting level shows that muting and unmuting set fixed values: -20 goes to -80 and
    // then to 0, not back to -20.
    audio->_audioMixer->SetFloat("MasterVolume", -20.0f);
    audio->MuteAllSounds(true);
    EXPECT_FLOAT_EQ(MasterVolume(), -80.0f);
    audio->MuteAllSounds(false);
    EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);

    const int clicks = audio->UIBtnAudioSource->OneShotCount();
    audio->PlayClickSound();
    audio->PlayClickSound();
    // The clicks are one-shots on one source, so the second does not replace the first and both
    // are counted.
    EXPECT_EQ(audio->UIBtnAudioSource->OneShotCount(), clicks + 2);
    EXPECT_EQ(audio->UIBtnAudioSource->LastOneShotName(), audio->UIMainClip.name);
    audio->PlayBoatChangingSound();
    EXPECT_EQ(audio->UIBtnAudioSource->LastOneShotName(), audio->BoatChangingClip.name);
    // Both sources are started by hand, or the stop would have nothing to prove.
    audio->BoatAmbienceAudioSource->Play();
    audio->BoatBgAudioSource->Play();
    audio->StopBoatBgSounds();
    EXPECT_FALSE(audio->BoatAmbienceAudioSource->IsPlaying());
    EXPECT_FALSE(audio->BoatBgAudioSource->IsPlaying());
}

TEST(AmbientMotion, TailWagsWithinItsAmplitudeKeepingTheOtherAnglesAndStillWaterStaysStill) {
    engine::World world;
    engine::SceneObject* tail = world.CreateObject("Tail");
    const engine::Quat tilt = engine::Quat::Euler(10.0f, 20.0f, 0.0f);
    tail->transform().localRotation = tilt;
    tail->AddComponent<TailAnimation>();
    float lowest = 0.0f, highest = 0.0f;
    // Twelve seconds of frames, enough for the wag to swing to both sides.
    for (int i = 0; i < 60 * 12; ++i) {
        world.Step();
        const engine::Quat q = tail->transform().localRotation;
        const engine::Vec3 forward = q * engine::Vec3::Forward();
        const engine::Vec3 expected = tilt * engine::Vec3::Forward();
        // The wag turns about the tail's own forward axis, which leaves that axis where the tilt
        // put it. A change in the other two angles would move it.
        ASSERT_NEAR(forward.x, expected.x, 1e-3f);
        ASSERT_NEAR(forward.y, expected.y, 1e-3f);
        // Taking the tilt off leaves the wag alone. At 15 degrees the up vector is about (-0.26,
        // 0.97), and atan2(0.26, 0.97) gives the 15 back.
        const engine::Vec3 up = tilt.Inverse() * (q * engine::Vec3::Up());
        const float z = std::atan2(-up.x, up.y) * engine::kRad2Deg;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    // Both sides must pass 10 degrees, so a tail that hardly moves fails, while the limit of 15
    // has a hundredth to spare for rounding.
    EXPECT_GT(highest, 10.0f);
    EXPECT_LT(lowest, -10.0f);
    EXPECT_LE(highest, 15.01f);
    EXPECT_GE(lowest, -15.01f);

    auto still = std::make_shared<engine::Material>();
    auto flowing = std::make_shared<engine::Material>();
    engine::SceneObject* water = world.CreateObject("Water");
    // Two components sit on one object, each with its own material, so they must not affect each
    // other. This one keeps its default offset and leaves its material alone.
    auto* a = water->AddComponent<WaterMotion>();
    a->river = still;
    auto* b = water->AddComponent<WaterMotion>();
    b->river = flowing;
    b->offset = {0.5f, -0.25f};
    world.RunFor(2.0);
    EXPECT_EQ(still->mainTextureOffset, (engine::Vec2{0.0f, 0.0f}));
    // The offset is a speed per second: over two seconds 0.5 adds up to 1.0 and -0.25 to -0.5. The
    // tolerance covers a few frames more or less.
    EXPECT_NEAR(flowing->mainTextureOffset.x, 1.0f, 0.05f);
    EXPECT_NEAR(flowing->mainTextureOffset.y, -0.5f, 0.05f);
}

TEST(SlidePanelDrag, PointerDownMarksTheDragAndPointerUpClearsIt) {
    engine::World world;
    engine::SceneObject* panel = world.CreateObject("ShipPanel");
    auto* pointer = panel->AddComponent<engine::PointerEvents>();
    auto* slide = panel->AddComponent<SlidePanel>();
    // The listeners hold a handle and look the panel up on each event, so an event that comes
    // after the panel is gone does nothing.
    engine::Handle<SlidePanel> h(slide);
    pointer->onPointerDown.AddListener([h] { if (SlidePanel* s = h.Get()) s->OnPointerDown(); });
    pointer->onPointerUp.AddListener([h] { if (SlidePanel* s = h.Get()) s->OnPointerUp(); });
    pointer->onDrag.AddListener([h](engine::Vec2 d) { if (SlidePanel* s = h.Get()) s->OnDrag(d); });
    world.Step();
    EXPECT_FALSE(slide->IsDrag);
    pointer->PointerDown();
    // Moving the pointer must not end the drag. Only the pointer going up does.
    pointer->Drag({12.0f, 0.0f});
    EXPECT_TRUE(slide->IsDrag);
    pointer->PointerUp();
    EXPECT_FALSE(slide->IsDrag);
}
