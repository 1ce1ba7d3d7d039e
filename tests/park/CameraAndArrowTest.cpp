// What the player sees around the character, on the real park scene: the drag orbit, the look
// target's clamps, the repeating departure prompt and the guidance arrow's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "content/Scenes.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/TouchStick.h"
#include "park/character/CameraChangeController.h"
#include "park/character/Cinetouch.h"
#include "park/character/DirectionArrow.h"
#include "park/visitors/NpcController.h"
#include "park/core/ParkManager.h"
#include "park/character/PlayerCameraControl.h"
#include "park/character/ThirdPersonController.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"
#include "support/PlayerDriver.h"
#include "support/ParkLaunch.h"

namespace {

// Keeps the park's visitor list at a chosen size every frame, whatever else adds or removes.
class VisitorCount : public engine::Behaviour {
public:
    std::vector<engine::Handle<NpcController>> visitors;
    // Overwrites the manager's whole list at each update, so a new size set in the test takes
    // effect on the next frame. With an empty list, the default, the park counts as having no
    // visitors.
    void Update() override {
        if (ParkManager* park = ParkManager::instance.Get()) park->TotalNPCListInPark = visitors;
    }
};

// Records the game time of every frame in which the ship-stand camera is switched on.
class PromptWatch : public engine::Behaviour {
public:
    // Held as a handle, so a destroyed camera reads as null and counts as switched off.
    engine::Handle<engine::SceneObject> camera;
    std::vector<float> starts;
    bool wasOn = false;
    // Runs after the frame's Update calls, so a camera switched on in one of them is recorded in
    // the same frame. Only the change from off to on adds an entry: a swing lasting 3 s gives one
    // start, not 180.
    void LateUpdate() override {
        const engine::SceneObject* c = camera.Get();
        const bool on = c != nullptr && c->activeSelf();
        if (on && !wasOn) starts.push_back(engine::Time::time());
        wasOn = on;
    }
};

// A saved park loaded with the advertising manager kept from the boot scene.
struct Park {
    // Owns every object the raw pointers below refer to, so they are valid only while this world
    // lives.
    engine::World world;
    ParkManager* park = nullptr;
    ThirdPersonController* player = nullptr;
    CameraChangeController* prompt = nullptr;
    DirectionArrow* arrow = nullptr;
    VisitorCount* visitors = nullptr;

    // The order matters here: static flag and preferences first, then the advertising manager,
    // then the park, so the park's components meet those values when they start. beforeFirstFrame
    // runs once the components exist but before the first step, which is the place to change a
    // setting that is read at start-up. When the constructor returns, one frame has already run.
    explicit Park(const char* onboardingStep = "OnboardingEnd", const std::function<void(Park&)>& beforeFirstFrame = {},
                  bool withAds = true) {
        // The flag is static and outlives a world. An earlier test that showed the panel leaves it
        // false, so each park sets it back.
        CameraChangeController::_doShowDeparturePanel = true;
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", onboardingStep);
        if (withAds) park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        player = park->PlayerController.Get();
        prompt = park->cameraChangeController.Get();
        arrow = player->mDirectionArrow.Get();
        visitors = world.CreateObject("VisitorCount")->AddComponent<VisitorCount>();
        if (beforeFirstFrame) beforeFirstFrame(*this);
        world.Step();
    }
    // Boat mode is static too, and a test that switches it on would otherwise pass it to the next
    // park.
    ~Park() { ParkManager::isBoatScene = false; }
    Park(const Park&) = delete;
    Park& operator=(const Park&) = delete;

    // Replaces the wanted list but does not destroy the visitors made by an earlier call. The
    // manager's list follows at the next update.
    void SetVisitorCount(int n) {
        visitors->visitors.clear();
        for (int i = 0; i < n; ++i)
            visitors->visitors.emplace_back(world.CreateObject("Visitor")->AddComponent<NpcController>());
    }
    [[nodiscard]] bool ArrowShown() const { return arrow->arrow->activeSelf(); }
    [[nodiscard]] engine::SceneObject* ShipStandCamera() const { return prompt->ShipStandCamera.Get(); }
    [[nodiscard]] PromptWatch* Watch() {
        auto* w = world.CreateObject("PromptWatch")->AddComponent<PromptWatch>();
        w->camera = prompt->ShipStandCamera;
        return w;
    }
};

int Count(const std::vector<std::string>& events, const std::string& name) {
    int n = 0;
    for (const std::string& e : events) n += e == name ? 1 : 0;
    return n;
}

// Brings an angle difference into -180 to 180, so headings on both sides of north compare as
// close: 359 becomes -1, and 725 becomes 5.
float WrapDegrees(float a) { return std::remainder(a, 360.0f); }

}  // namespace

// Drags the orbit for a second and compares the axis with a sum over the physics steps that really
// ran. It then checks that release stops the turn and that the stick's "up" follows the new camera
// direction.
TEST(TouchOrbit, TheOrbitFollowsTheDragOncePerPhysicsStep) {
    Park p;
    engine::SceneObject* fieldObject = p.world.Find("CameraTouchField");
    ASSERT_NE(fieldObject, nullptr);
    Cinetouch* orbit = fieldObject->GetComponent<Cinetouch>();
    engine::VirtualCamera* cam = orbit->cineCam.Get();
    ASSERT_NE(cam, nullptr);

    engine::ScriptedInput* finger = p.world.CreateObject("Finger")->AddComponent<engine::ScriptedInput>();
    const float start = cam->orbitalAxis.value;
    // Physics steps are counted instead of assumed, because the number that fits into one second
    // of frames can differ by one.
    const int64_t stepsBefore = p.world.clock.fixedStepCount;
    finger->Drag({0.05f, 3.0f});  // the vertical movement is not used
    p.world.RunFor(1.0);
    finger->EndDrag();
    const int64_t steps = p.world.clock.fixedStepCount - stepsBefore;
    // Each step adds 0.05 * 300 * 2 * 0.02 = 0.6 degrees, so 50 steps turn the orbit by 30. The
    // difference is wrapped below because the axis value may have gone round.
    const float expected = start + static_cast<float>(steps) * 0.05f * 300.0f * 2.0f * 0.02f;
    EXPECT_NEAR(WrapDegrees(cam->orbitalAxis.value - expected), 0.0f, 0.05f);

    // Let go: the orbit stays where it is.
    p.world.Step();
    // Read one frame after the release, so the end of the drag has been processed before the value
    // is taken as the resting one.
    const float held = cam->orbitalAxis.value;
    p.world.RunFor(0.5);
    EXPECT_FLOAT_EQ(cam->orbitalAxis.value, held);

    // The character's heading follows the turned camera: "up" on the stick now walks along it.
    PlayerDriver drive(p.world);
    const float cameraYaw = PlayerDriver::CameraYaw();
    const engine::Vec3 from = drive.Position();
    drive.Stick().PressStick({0.0f, 1.0f});
    p.world.RunFor(0.5);
    const engine::Vec3 moved = drive.Position() - from;
    // With x before z, atan2 measures the heading from +z toward +x, the same way as yaw: a move
    // along (1, 0, 0) gives 90 degrees.
    EXPECT_NEAR(WrapDegrees(std::atan2(moved.x, moved.z) * engine::kRad2Deg - cameraYaw), 0.0f, 2.0f);
}

TEST(CameraLook, PitchStopsAtItsClampsAndASmallLookIsIgnored) {
    Park p;
    auto* look = p.player->GetComponent<PlayerCameraControl>();
    engine::SceneObject* target = look->CameraFollowTarget.Get();
    auto* input = p.player->GetComponent<engine::InputHolder>();
    // Derives the pitch from the direction the target faces, with looking down as positive. A
    // forward y of -0.5 gives 30 degrees.
    auto pitch = [&] {
        const engine::Vec3 f = target->transform().Forward();
        return -std::asin(f.y) * engine::kRad2Deg;
    };
    struct Case {
        engine::Vec2 look;
        float seconds;
        float pitch;
    };
    // Touch look is in degrees per second.
    const Case cases[] = {
        {{0.0f, 300.0f}, 1.0f, 70.0f},
        {{0.0f, -300.0f}, 1.0f, -30.0f},
        {{0.0f, 60.0f}, 0.5f, 30.0f},
        {{0.0f, 0.0999f}, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Start each case from the level pitch.
        input->LookInput({0.0f, -1.0e5f});
        // One frame at -100000 degrees per second is about -1667 degrees, so wherever the last
        // case ended the pitch now rests on its lower clamp of -30.
        p.world.Step();
        // 1800 degrees per second for one frame of 1/60 s adds exactly 30 and brings the pitch
        // from -30 to level.
        input->LookInput({0.0f, 30.0f * 60.0f});
        p.world.Step();
        input->LookInput({});
        p.world.Step();
        ASSERT_NEAR(pitch(), 0.0f, 0.01f);
        input->LookInput(c.look);
        p.world.RunFor(c.seconds);
        input->LookInput({});
        EXPECT_NEAR(pitch(), c.pitch, 0.6f) << c.look.y;
    }

    // Yaw is only wrapped: a long turn keeps going round.
    const float yawBefore = target->transform().Rotation().Yaw();
    // Ninety degrees per second for one second should add 90. The sum is wrapped because the yaw
    // may pass a full turn on the way.
    input->LookInput({90.0f, 0.0f});
    p.world.RunFor(1.0);
    input->LookInput({});
    EXPECT_NEAR(WrapDegrees(target->transform().Rotation().Yaw() - yawBefore - 90.0f), 0.0f, 2.0f);

    look->LockCameraPosition = true;
    const float locked = target->transform().Rotation().Yaw();
    // Unlocked, this look would turn the target by 45 degrees in half a second.
    input->LookInput({90.0f, 90.0f});
    p.world.RunFor(0.5);
    EXPECT_NEAR(target->transform().Rotation().Yaw(), locked, 1e-3f);
}

// The first prompt comes at 15 s and the next ones 25 s apart, at 40 and 65. A fourth would be due
// at 90, so a run of 70 s holds three. One visitor in the park still allows the prompt, while two
// block it in a later test.
TEST(DeparturePrompt, FirstComesFifteenSecondsInThenEveryRepeatRate) {
    Park p;
    p.SetVisitorCount(1);
    PromptWatch* watch = p.Watch();
    const float firstFrame = engine::Time::time();
    p.world.RunFor(70.0);
    ASSERT_EQ(watch->starts.size(), 3u);
    const float frame = 1.0f / 60.0f;
    const float expected[] = {15.0f, 40.0f, 65.0f};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(watch->starts[i] - firstFrame, expected[i], 2.0f * frame) << i;
    // The third swing starts near 65 s and ends near 68, so its camera must be off at 70.
    EXPECT_FALSE(p.ShipStandCamera()->activeSelf()) << "each swing lasts 3 s";

    // The panel and its event come once per run; the camera swing at every prompt.
    EXPECT_FALSE(CameraChangeController::_doShowDeparturePanel);
    EXPECT_EQ(Count(sdk::Analytics::SentEvents(), "boat_departure_popup_appeared"), 1);
    EXPECT_TRUE(p.park->SceneShiftingPoint->activeSelf());
}

TEST(DeparturePrompt, DuringThePromptTheStickIsLetGoAndItsCanvasIsOff) {
    Park p;
    PlayerDriver drive(p.world);
    // Stops half a second before the prompt. The stick is pushed then, and the next 0.6 s carry
    // the run to 15.1, just inside the swing.
    p.world.RunFor(14.5);
    drive.PushToward({0, 0, -20});
    p.world.RunFor(0.6);
    ASSERT_TRUE(p.ShipStandCamera()->activeSelf());
    EXPECT_FALSE(p.park->touchJoystick->IsPressed()) << "the held finger no longer counts";
    EXPECT_FALSE(p.park->JoystickCanvas->IsEnabled());
    // This reaches 18.1 s, just past the end of the swing.
    p.world.RunFor(3.0);
    EXPECT_FALSE(p.ShipStandCamera()->activeSelf());
    EXPECT_TRUE(p.park->JoystickCanvas->IsEnabled());
}

// Built without the advertising manager, the prompt still swings the camera and clears its flag.
// The event is not sent, and a warning with its name is logged.
TEST(DeparturePrompt, WithoutTheAdvertisingManagerThePanelFlagClearsAndTheMissingEventIsLogged) {
    Park p("OnboardingEnd", {}, false);
    engine::LogCapture log;
    p.world.RunFor(15.1);
    EXPECT_TRUE(p.ShipStandCamera()->activeSelf());
    EXPECT_FALSE(CameraChangeController::_doShowDeparturePanel);
    EXPECT_TRUE(log.Contains("boat_departure_popup_appeared", engine::LogLevel::Warning));
    EXPECT_EQ(Count(sdk::Analytics::SentEvents(), "boat_departure_popup_appeared"), 0);
}

// Each case breaks one condition in an otherwise willing park and runs past the 15 s mark. The
// change is made after the park's first frame, so the prompt has to look at these values when it
// is due and not just at start-up. The flag must stay true, so a skipped prompt does not use up
// the one panel of the run.
TEST(DeparturePrompt, EachFailingConditionSkipsThePromptSilently) {
    struct Case {
        const char* name;
        std::function<void(Park&)> set;
    };
    const Case cases[] = {
        {"two visitors in the park", [](Park& p) { p.SetVisitorCount(2); }},
        {"tutorial not over", [](Park&) { engine::Prefs::SetInt("Tutorial", 0); }},
        {"onboarding not over", [](Park&) { engine::Prefs::SetString("OnboardingStep", "GoToShipPoint"); }},
        {"boat mode", [](Park&) { ParkManager::isBoatScene = true; }},
        {"character busy", [](Park& p) { p.player->isBusy = true; }},
    };
    for (const Case& c : cases) {
        // A new park per case puts back the flag, the preferences and boat mode, so one broken
        // condition does not leak into the next.
        Park p;
        c.set(p);
        PromptWatch* watch = p.Watch();
        p.world.RunFor(16.0);
        EXPECT_TRUE(watch->starts.empty()) << c.name;
        EXPECT_TRUE(CameraChangeController::_doShowDeparturePanel) << c.name;
    }
}

TEST(DeparturePrompt, ASetRepeatRateIsUsed) {
    // The rate has to be set before the first frame, hence the hook. The first wait is still 15 s,
    // and with a rate of 10 the later prompts come at 25 and 35.
    Park p("OnboardingEnd", [](Park& park) { park.prompt->repeatRate = 10.0f; });
    PromptWatch* watch = p.Watch();
    const float from = engine::Time::time();
    p.world.RunFor(36.0);
    ASSERT_EQ(watch->starts.size(), 3u);
    EXPECT_NEAR(watch->starts[1] - from, 25.0f, 0.05f);
    EXPECT_NEAR(watch->starts[2] - from, 35.0f, 0.05f);
}

TEST(DeparturePrompt, AfterOnboardingTheArrowReturnsOnlyIfItWasShownWhenThePromptBegan) {
    for (bool shownBefore : {false, true}) {
        Park p;
        engine::SceneObject* target = p.world.CreateObject("Goal");
        p.world.RunFor(14.0);
        // With a hidden arrow the second argument decides whether it is on when the prompt begins
        // at 15 s. The swing hides it in both passes, and 18.1 s is past the point where it may
        // return.
        p.arrow->SetTarget(target, shownBefore);
        p.world.RunFor(1.1);
        ASSERT_TRUE(p.ShipStandCamera()->activeSelf());
        EXPECT_FALSE(p.ArrowShown());
        p.world.RunFor(3.0);
        EXPECT_EQ(p.ArrowShown(), shownBefore) << shownBefore;
    }
}

// Calls the two onboarding variants directly, with no wait for the timer. The arrow starts hidden,
// so its being shown after the swing cannot come from restoring an earlier state.
TEST(DeparturePrompt, DuringOnboardingTheVariantsAlwaysBringTheArrowBack) {
    using Variant = void (CameraChangeController::*)();
    for (Variant variant : {&CameraChangeController::ShowShipStandCamOnce,
                            &CameraChangeController::ShowDeparturePanelInOnboarding}) {
        Park p("GoToShipPoint");
        p.arrow->SetTarget(p.world.CreateObject("Goal"), false);
        ASSERT_FALSE(p.ArrowShown());
        (p.prompt->*variant)();
        EXPECT_TRUE(p.ShipStandCamera()->activeSelf());
        EXPECT_FALSE(p.park->JoystickCanvas->IsEnabled());
        p.world.RunFor(3.1);
        EXPECT_FALSE(p.ShipStandCamera()->activeSelf());
        EXPECT_TRUE(p.ArrowShown());
        EXPECT_TRUE(p.park->JoystickCanvas->IsEnabled());
    }
    Park p("GoToShipPoint");
    p.prompt->ShowShipStandCamOnce();
    EXPECT_TRUE(CameraChangeController::_doShowDeparturePanel) << "the camera alone shows no panel";
    // No frame runs between the two calls, so the panel variant is called while the first swing is
    // still on.
    p.prompt->ShowDeparturePanelInOnboarding();
    EXPECT_FALSE(CameraChangeController::_doShowDeparturePanel);
    EXPECT_TRUE(p.park->SceneShiftingPoint->activeSelf());
}

// Goes through all eight combinations of arrow shown, boat mode and turnOn. Just one ends with a
// visible arrow: hidden before, park mode, and asked for. The new target is stored in every row,
// also when the arrow ends up hidden.
TEST(GuidanceArrow, SetTargetShowsOnlyAHiddenArrowInParkModeWhenAskedAndHidesOtherwise) {
    struct Case {
        bool shownBefore;
        bool boatMode;
        bool turnOn;
        bool shownAfter;
    };
    const Case cases[] = {
        {false, false, true, true},  {true, false, true, false}, {false, true, true, false},
        {true, true, true, false},   {false, false, false, false}, {true, false, false, false},
        {false, true, false, false}, {true, true, false, false},
    };
    Park p;
    engine::SceneObject* a = p.world.CreateObject("GoalA");
    engine::SceneObject* b = p.world.CreateObject("GoalB");
    for (const Case& c : cases) {
        // Passing false hides the arrow whatever its state, which gives each row the same start
        // before ShowArrow may switch it on. Boat mode is set after that, so it applies to the
        // call under test.
        p.arrow->SetTarget(a, false);
        if (c.shownBefore) p.arrow->ShowArrow();
        ParkManager::isBoatScene = c.boatMode;
        p.arrow->SetTarget(b, c.turnOn);
        EXPECT_EQ(p.ArrowShown(), c.shownAfter)
            << "before " << c.shownBefore << " boat " << c.boatMode << " turnOn " << c.turnOn;
        EXPECT_EQ(p.arrow->target.Get(), b);
    }
    ParkManager::isBoatScene = false;

    // Calling it twice toggles.
    p.arrow->SetTarget(a, false);
    p.arrow->SetTarget(b, true);
    EXPECT_TRUE(p.ArrowShown());
    p.arrow->SetTarget(b, true);
    EXPECT_FALSE(p.ArrowShown());
    // The arrow is already hidden here, and hiding it again must not toggle it back.
    p.arrow->HideArrow();
    EXPECT_FALSE(p.ArrowShown());
}

TEST(GuidanceArrow, TurnsTowardItsTargetOnTheGroundAndHidesWhenTheTargetIsGone) {
    Park p;
    engine::SceneObject* target = p.world.CreateObject("Target");
    const engine::Vec3 from = p.player->transform()->Position();
    target->transform().SetPosition(from + engine::Vec3{10.0f, 5.0f, 0.0f});  // due east, up high
    p.arrow->SetTarget(target, true);
    ASSERT_TRUE(p.ArrowShown());
    // The arrow gets a second to finish turning. Due east is yaw 90, and the 5 units of height
    // must not tilt it.
    p.world.RunFor(1.0);
    const engine::Quat r = p.arrow->arrow->transform().Rotation();
    EXPECT_NEAR(r.Yaw(), 90.0f, 0.5f);
    EXPECT_NEAR((r * engine::Vec3::Forward()).y, 0.0f, 1e-4f) << "stays level";

    p.world.Destroy(target);
    // Destruction completes during the first step, and the second gives the arrow a frame in which
    // its target is already gone.
    p.world.Step();
    p.world.Step();
    EXPECT_FALSE(p.ArrowShown());

    // Unset: hidden again every frame.
    p.arrow->ShowArrow();
    // Clearing the field directly skips SetTarget, so the hiding has to come from the arrow's own
    // update.
    p.arrow->target = nullptr;
    p.world.Step();
    EXPECT_FALSE(p.ArrowShown());
}
