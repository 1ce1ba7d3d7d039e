/*
 * Tests how touch, device and scripted input reach game code through a world that is stepped frame
 * by frame. Input set between frames is sampled by the next Step, after which sticks, fields and
 * the static Input queries report holds, values and edges. StickRig builds a started world with
 * one stick, and EdgeReader logs the frame or fixed step in which an edge was seen, so a missed or
 * doubled edge shows in its lists. ScriptedInput tests drive the same paths from a queue of
 * actions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/TouchStick.h"

using engine::Clock;
using engine::InputSystem;
using engine::ScriptedInput;
using engine::SceneObject;
using engine::TouchStick;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using engine::WorldOptions;

namespace {

// Records the fixed step or frame in which each stick edge is seen.
class EdgeReader : public engine::Behaviour {
public:
    engine::Handle<TouchStick> stick;
    // The fixed lists hold fixedStepCount values and the frame lists hold frameCount values. An
    // edge seen twice adds a second entry, which is how the tests catch repeats.
    std::vector<int64_t> fixedPresses, fixedReleases, framePresses, frameReleases;
    std::function<void()> beforeUpdate;  // runs once, at the start of the next Update

    void FixedUpdate() override {
        int64_t step = World::Current().clock.fixedStepCount;
        if (stick->WasJustPressed()) fixedPresses.push_back(step);
        if (stick->WasJustReleased()) fixedReleases.push_back(step);
    }
    void Update() override {
        // The exchange empties the member before the call, so the hook runs once. It runs ahead of
        // the edge checks below, so a release it causes is recorded in this same frame.
        if (beforeUpdate) std::exchange(beforeUpdate, nullptr)();
        int64_t frame = World::Current().clock.frameCount;
        if (stick->WasJustPressed()) framePresses.push_back(frame);
        if (stick->WasJustReleased()) frameReleases.push_back(frame);
    }
};

int64_t FixedStepsInNextFrame(const World& world) {
    const Clock& c = world.clock;
    // No fixed step is expected in the very first frame, whatever the accumulator holds.
    if (c.frameCount == 0) return 0;
    // Whole fixed steps that fit into the time left over plus one more frame. The integer division
    // drops the remainder, which is too short for a step.
    return (c.accumulator + c.frameStepTicks) / Clock::kFixedStepTicks;
}

// A started world with one stick on channel 0 and a reader of its edges.
struct StickRig {
    explicit StickRig(WorldOptions options = {}) : world(options) {
        SceneObject* o = world.CreateObject("Stick");
        stick = o->AddComponent<TouchStick>();
        reader = o->AddComponent<EdgeReader>();
        reader->stick = stick;
        // Runs the first frame so that the components have started. Tests therefore begin at frame
        // 1, and input given right after construction is seen in frame 2.
        world.Step();
    }
    InputSystem& Input() { return world.System<InputSystem>(); }

    World world;
    TouchStick* stick = nullptr;
    EdgeReader* reader = nullptr;
};

void ExpectVec2(Vec2 actual, Vec2 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(TouchStick, PressIsSeenAtTheNextSampleAndJustPressedLastsOneFrame) {
    StickRig rig;
    rig.Input().PressStick(0, {0.25f, -0.5f});
    // The press is only queued here; the stick changes when the next Step samples it.
    EXPECT_FALSE(rig.stick->IsPressed());

    rig.world.Step();
    EXPECT_TRUE(rig.stick->IsPressed());
    EXPECT_TRUE(rig.stick->WasJustPressed());
    ExpectVec2(rig.stick->Value(), {0.25f, -0.5f});
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.25f);
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Vertical"), -0.5f);

    rig.world.Step();
    EXPECT_TRUE(rig.stick->IsPressed());
    EXPECT_FALSE(rig.stick->WasJustPressed());
    // Two frames ran with the stick held, yet only the first of them, frame 2, recorded a press.
    EXPECT_EQ(rig.reader->framePresses, (std::vector<int64_t>{2}));
}

TEST(TouchStick, DeflectionIsKeptInsideTheUnitCircle) {
    struct Case {
        Vec2 deflection;
        Vec2 expected;
    };
    // Deflections longer than 1 are scaled back to length 1 with their direction kept: (3, -4) has
    // length 5 and becomes (0.6, -0.8). Shorter ones, and (0.6, 0.8) with length exactly 1, pass
    // unchanged. The stick stays pressed between cases, so later rows also cover moving a held
    // finger.
    const Case cases[] = {
        {{0.5f, 0.0f}, {0.5f, 0.0f}},
        {{2.0f, 0.0f}, {1.0f, 0.0f}},
        {{3.0f, -4.0f}, {0.6f, -0.8f}},
        {{0.6f, 0.8f}, {0.6f, 0.8f}},
    };
    StickRig rig;
    for (const Case& c : cases) {
        rig.Input().PressStick(0, c.deflection);
        rig.world.Step();
        ExpectVec2(rig.stick->Value(), c.expected);
    }
}

TEST(TouchStick, NonNumberDeflectionIsLoggedAndReadsAsTheCentre) {
    StickRig rig;
    // Capturing starts before the press, so the warning is caught whether it is logged at the
    // press or at the sampling.
    engine::LogCapture log;
    rig.Input().PressStick(0, {std::numeric_limits<float>::quiet_NaN(), 1.0f});
    rig.world.Step();
    EXPECT_TRUE(log.Contains("input", engine::LogLevel::Warning));
    EXPECT_TRUE(rig.stick->IsPressed());
    ExpectVec2(rig.stick->Value(), {0.0f, 0.0f});
}

// Frame code sees a release in the frame it was sampled; fixed-step code sees it in the first
// fixed step at or after it, whether the release frame runs 0, 1 or 2 fixed steps.
TEST(TouchStick, ReleaseIsSeenOncePerContextWhateverTheFixedStepsOfTheReleaseFrame) {
    struct Case {
        double fps;
        int64_t stepsInReleaseFrame;
    };
    // 50 fps runs one fixed step a frame and 25 fps runs two. At 120 fps a frame is shorter than a
    // fixed step, so frames with none and frames with one both occur, and the same rate serves two
    // rows.
    const Case cases[] = {{120.0, 0}, {120.0, 1}, {50.0, 1}, {25.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fps " << c.fps << ", steps " << c.stepsInReleaseFrame);
        WorldOptions options;
        options.fps = c.fps;
        StickRig rig(options);
        rig.Input().PressStick(0, {1.0f, 0.0f});
        rig.world.Step();
        // Steps until the coming frame is predicted to run the wanted number of fixed steps. The
        // guard bounds the search, and the assertion after it stops the case if no such frame
        // turned up.
        for (int guard = 0; guard < 10 && FixedStepsInNextFrame(rig.world) != c.stepsInReleaseFrame; ++guard)
            rig.world.Step();
        ASSERT_EQ(FixedStepsInNextFrame(rig.world), c.stepsInReleaseFrame);

        int64_t stepsBefore = rig.world.clock.fixedStepCount;
        rig.Input().ReleaseStick(0);
        rig.world.Step();
        int64_t releaseFrame = rig.world.clock.frameCount;
        EXPECT_FALSE(rig.stick->IsPressed());
        // More frames give the fixed steps time to catch up when the release frame ran none, and
        // give a repeated edge time to show.
        for (int i = 0; i < 6; ++i) rig.world.Step();

        EXPECT_EQ(rig.reader->frameReleases, (std::vector<int64_t>{releaseFrame}));
        // The first fixed step after the release has count stepsBefore + 1, even if it only runs
        // in a later frame.
        EXPECT_EQ(rig.reader->fixedReleases, (std::vector<int64_t>{stepsBefore + 1}));
        EXPECT_EQ(rig.reader->fixedPresses.size(), 1u);
    }
}

TEST(TouchStick, PressAndReleaseBetweenTwoSamplesShowBothEdgesAndNoHold) {
    StickRig rig;
    rig.Input().PressStick(0, {0.0f, 1.0f});
    rig.Input().ReleaseStick(0);
    rig.world.Step();
    // Neither edge may be lost although the stick was never down at a sample. Game code that waits
    // for a tap would otherwise miss a quick one.
    EXPECT_TRUE(rig.stick->WasJustPressed());
    EXPECT_TRUE(rig.stick->WasJustReleased());
    EXPECT_FALSE(rig.stick->IsPressed());
    ExpectVec2(rig.stick->Value(), {0.0f, 0.0f});
}

TEST(TouchStick, ReleaseAllTouchesLetsGoNowAndIgnoresTheHeldFingerUntilItLifts) {
    StickRig rig;
    rig.Input().PressStick(0, {0.0f, 1.0f});
    rig.world.Step();
    rig.world.Step();

    // Starts as true so that the check below also fails if the hook never runs.
    bool pressedAfterRelease = true;
    rig.reader->beforeUpdate = [&] {
        rig.stick->ReleaseAllTouches();
        pressedAfterRelease = rig.stick->IsPressed();
    };
    rig.world.Step();
    int64_t releaseFrame = rig.world.clock.frameCount;
    EXPECT_FALSE(pressedAfterRelease);
    ExpectVec2(rig.stick->Value(), {0.0f, 0.0f});

    // The finger is still down on the device: it neither presses again nor releases twice.
    rig.world.Step();
    EXPECT_FALSE(rig.stick->IsPressed());
    rig.Input().ReleaseStick(0);
    rig.world.Step();
    rig.world.Step();
    EXPECT_EQ(rig.reader->frameReleases, (std::vector<int64_t>{releaseFrame}));
    EXPECT_EQ(rig.reader->fixedReleases.size(), 1u);

    // Lifting the finger ended the ignoring, so a new press counts again with its own edge.
    rig.Input().PressStick(0, {1.0f, 0.0f});
    rig.world.Step();
    EXPECT_TRUE(rig.stick->IsPressed());
    EXPECT_TRUE(rig.stick->WasJustPressed());
}

TEST(TouchStick, ReleaseAllTouchesOnAnIdleStickReportsNothing) {
    StickRig rig;
    // With no touch to let go of, there must be no release edge, neither at once nor in the next
    // frame.
    rig.stick->ReleaseAllTouches();
    EXPECT_FALSE(rig.stick->WasJustReleased());
    rig.world.Step();
    EXPECT_TRUE(rig.reader->frameReleases.empty());
}

TEST(TouchStick, DisablingWhilePressedReleasesAndAFingerHeldSinceIsIgnored) {
    StickRig rig;
    rig.Input().PressStick(0, {0.0f, 1.0f});
    rig.world.Step();
    rig.stick->SetEnabled(false);
    // The release shows immediately, without waiting for a sample. The device finger is never
    // lifted in this test, so enabling the stick again must not turn it into a new press.
    EXPECT_FALSE(rig.stick->IsPressed());
    EXPECT_TRUE(rig.stick->WasJustReleased());

    rig.world.Step();
    rig.stick->SetEnabled(true);
    rig.world.Step();
    EXPECT_FALSE(rig.stick->IsPressed());
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST(Input, AxisRawReadsAPressedStickFirstThenTheDeviceAxis) {
    StickRig rig;
    rig.Input().SetDeviceAxis("Horizontal", -0.75f);
    rig.Input().SetDeviceAxis("Throttle", 3.0f);
    rig.world.Step();
    // While the stick is idle the device axis shows through. "Throttle" was set to 3 and reads 1,
    // and a name nobody set reads 0.
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), -0.75f);
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Throttle"), 1.0f);
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Unknown"), 0.0f);

    rig.Input().PressStick(0, {0.5f, 0.0f});
    rig.world.Step();
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(rig.stick->AxisRaw("Horizontal"), 0.5f);
    // The stick itself answers 0 for an axis it does not drive, although the device axis of that
    // name reads 1.
    EXPECT_FLOAT_EQ(rig.stick->AxisRaw("Throttle"), 0.0f);
}

TEST(ScriptedInput, TapShowsButtonDownForOneFrameThenButtonUp) {
    World world;
    auto* input = world.CreateObject("Driver")->AddComponent<ScriptedInput>();
    world.Step();
    input->Tap("Jump");
    world.Step();
    EXPECT_TRUE(engine::Input::GetButtonDown("Jump"));
    EXPECT_TRUE(engine::Input::GetButton("Jump"));
    EXPECT_FALSE(engine::Input::GetButtonUp("Jump"));
    // The button goes up by itself one frame after the tap, with no further call on the driver.
    world.Step();
    EXPECT_FALSE(engine::Input::GetButtonDown("Jump"));
    EXPECT_FALSE(engine::Input::GetButton("Jump"));
    EXPECT_TRUE(engine::Input::GetButtonUp("Jump"));
    world.Step();
    EXPECT_FALSE(engine::Input::GetButtonUp("Jump"));
    EXPECT_FALSE(engine::Input::GetButtonDown("Other"));
}

TEST(ScriptedInput, HoldKeepsTheStickPressedForItsDurationThenTheQueueGoesOn) {
    StickRig rig;  // 60 frames per second
    auto* input = rig.world.CreateObject("Driver")->AddComponent<ScriptedInput>();
    input->PressStick({0.0f, 1.0f});
    input->Hold(0.5);
    input->Release();
    input->Tap("Jump");
    EXPECT_FALSE(input->IsIdle());

    int pressedFrames = 0;
    // Stops at the frame that reports the release, so the checks below look at that very frame.
    // The limit of 40 keeps a stick that is never released from looping for ever.
    for (int i = 0; i < 40 && rig.reader->frameReleases.empty(); ++i) {
        rig.world.Step();
        if (rig.stick->IsPressed()) ++pressedFrames;
    }
    // Half a second at 60 frames per second is 30 frames. The release and the tap queued after it
    // then take effect together in the next frame.
    EXPECT_EQ(pressedFrames, 30);
    EXPECT_TRUE(engine::Input::GetButtonDown("Jump"));
    EXPECT_TRUE(input->IsIdle());
}

TEST(ScriptedInput, StickAxesTowardTurnAWorldDirectionByTheCameraYaw) {
    struct Case {
        Vec3 direction;
        float cameraYaw;
        Vec2 expected;
    };
    // The direction's yaw minus the camera's gives the stick angle. Direction (1, 0, 0) has yaw
    // 90, so with the camera at 90 the angle is 0 and the axes are (0, 1). Height is ignored and
    // length does not matter; a purely vertical direction gives a centred stick.
    const Case cases[] = {
        {{0, 0, 1}, 0.0f, {0, 1}},    {{1, 0, 0}, 0.0f, {1, 0}},     {{0, 0, -3}, 0.0f, {0, -1}},
        {{1, 0, 0}, 90.0f, {0, 1}},   {{0, 0, -1}, 90.0f, {1, 0}},   {{0, 0, 1}, 180.0f, {0, -1}},
        {{1, 5, 1}, 45.0f, {0, 1}},   {{0, 2, 0}, 30.0f, {0, 0}},    {{-1, 0, 0}, -90.0f, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.cameraYaw);
        Vec2 axes = ScriptedInput::StickAxesToward(c.direction, c.cameraYaw);
        ExpectVec2(axes, c.expected);
        if (axes.Length() > 0.0f) {
            // The controller's heading from these axes points back along the direction.
            float heading = std::atan2(axes.x, axes.y) * engine::kRad2Deg + c.cameraYaw;
            float directionYaw = std::atan2(c.direction.x, c.direction.z) * engine::kRad2Deg;
            // The remainder folds whole turns away: headings of 0 and 360 are the same direction
            // but differ as numbers.
            EXPECT_NEAR(std::remainder(heading - directionYaw, 360.0f), 0.0f, 1e-3f);
        }
    }
}

TEST(ScriptedInput, PressStickTowardUsesTheOwnerPositionAndTheMainCameraYaw) {
    StickRig rig;
    SceneObject* cam = rig.world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    SceneObject* player = rig.world.CreateObject("Player");
    player->transform().SetPosition({1.0f, 0.0f, 1.0f});
    auto* input = player->AddComponent<ScriptedInput>();

    // From (1, 0, 1) the target lies along +z, at yaw 0. Under a camera turned to 90 that is an
    // angle of -90, hence the axes (-1, 0).
    input->PressStickToward({1.0f, 0.0f, 5.0f});
    rig.world.Step();
    ExpectVec2(rig.stick->Value(), {-1.0f, 0.0f});

    // An explicit yaw of 0 replaces the camera's, so the same target is now straight ahead.
    input->PressStickToward({1.0f, 0.0f, 5.0f}, 0.0f);
    rig.world.Step();
    ExpectVec2(rig.stick->Value(), {0.0f, 1.0f});
}

TEST(ScriptedInput, DragMovesTheLookFieldEveryFrameUntilEnded) {
    World world;
    SceneObject* o = world.CreateObject("Look");
    auto* field = o->AddComponent<engine::TouchField>();
    auto* input = o->AddComponent<ScriptedInput>();
    world.Step();
    EXPECT_FALSE(field->IsPressed());

    input->Drag({4.0f, -2.0f});
    // A single Drag call must produce the same delta in each of these frames, not just in the
    // first.
    for (int i = 0; i < 3; ++i) {
        world.Step();
        EXPECT_TRUE(field->IsPressed());
        ExpectVec2(field->Delta(), {4.0f, -2.0f});
    }
    input->EndDrag();
    world.Step();
    EXPECT_FALSE(field->IsPressed());
    ExpectVec2(engine::Input::GetDragDelta(), {0.0f, 0.0f});
}

TEST(ScriptedInput, DisablingTheDriverLiftsWhatItHoldsAndDropsTheQueue) {
    StickRig rig;
    auto* input = rig.world.CreateObject("Driver")->AddComponent<ScriptedInput>();
    input->PressStick({1.0f, 0.0f});
    input->Hold(1.0);
    input->PressStick({0.0f, 1.0f});
    rig.world.Step();
    // The disable comes in the middle of the hold, with a second press still queued. The stick is
    // let go at the next sample and that press must not follow.
    input->SetEnabled(false);
    rig.world.Step();
    EXPECT_FALSE(rig.stick->IsPressed());
    EXPECT_TRUE(rig.stick->WasJustReleased());
    EXPECT_TRUE(input->IsIdle());
}
