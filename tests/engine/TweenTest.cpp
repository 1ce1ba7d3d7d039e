/*
 * Steps worlds frame by frame and compares easing curves and tweened values with results worked
 * out by hand. A tween starts with a Tweens call, changes nothing until the next Step, then after
 * any delay writes its property frame by frame until it ends, is killed or loses its target. The
 * cases therefore depend on exact frame counts: a default world runs at 60 frames per second, so
 * 30 steps are half a second. Ease curves supply the progress for these writes and give exactly 1
 * at the end, which is why some end values are compared without tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "support/Probe.h"

using engine::Ease;
using engine::EaseAt;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using engine::World;
namespace Tweens = engine::Tweens;

namespace {

// Absorbs float rounding in values read midway through a tween, where progress such as 1/60 has no
// exact binary form.
constexpr float kTol = 1e-4f;

void StepFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
}

void ExpectVec(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
    EXPECT_NEAR(actual.z, expected.z, kTol);
}

}  // namespace

// The ends must match exactly, the inner points within 1e-5 because the table holds six decimals.
// Only the progress going in is clamped, not the result: OutBack gives 1.087697 at 0.5 and InBack
// -0.087698.
TEST(EaseCurves, EveryCurveMatchesItsClosedFormAndEndsExactlyAtZeroAndOne) {
    struct Row {
        Ease ease;
        const char* name;
        float atQuarter;
        float atHalf;
    };
    const std::vector<Row> rows = {
        {Ease::Linear, "Linear", 0.25f, 0.5f},
        {Ease::InSine, "InSine", 0.076120f, 0.292893f},
        {Ease::OutSine, "OutSine", 0.382683f, 0.707107f},
        {Ease::InOutSine, "InOutSine", 0.146447f, 0.500000f},
        {Ease::InQuad, "InQuad", 0.062500f, 0.250000f},
        {Ease::OutQuad, "OutQuad", 0.437500f, 0.750000f},
        {Ease::InOutQuad, "InOutQuad", 0.125000f, 0.500000f},
        {Ease::InCubic, "InCubic", 0.015625f, 0.125000f},
        {Ease::OutCubic, "OutCubic", 0.578125f, 0.875000f},
        {Ease::InOutCubic, "InOutCubic", 0.062500f, 0.500000f},
        {Ease::InQuart, "InQuart", 0.003906f, 0.062500f},
        {Ease::OutQuart, "OutQuart", 0.683594f, 0.937500f},
        {Ease::InOutQuart, "InOutQuart", 0.031250f, 0.500000f},
        {Ease::InQuint, "InQuint", 0.000977f, 0.031250f},
        {Ease::OutQuint, "OutQuint", 0.762695f, 0.968750f},
        {Ease::InOutQuint, "InOutQuint", 0.015625f, 0.500000f},
        {Ease::InExpo, "InExpo", 0.005524f, 0.031250f},
        {Ease::OutExpo, "OutExpo", 0.823223f, 0.968750f},
        {Ease::InOutExpo, "InOutExpo", 0.015625f, 0.500000f},
        {Ease::InCirc, "InCirc", 0.031754f, 0.133975f},
        {Ease::OutCirc, "OutCirc", 0.661438f, 0.866025f},
        {Ease::InOutCirc, "InOutCirc", 0.066987f, 0.500000f},
        {Ease::InBack, "InBack", -0.064137f, -0.087698f},
        {Ease::OutBack, "OutBack", 0.817410f, 1.087697f},
        {Ease::InOutBack, "InOutBack", -0.099682f, 0.500000f},
        {Ease::InElastic, "InElastic", -0.005524f, -0.015625f},
        {Ease::OutElastic, "OutElastic", 0.911612f, 1.015625f},
        {Ease::InOutElastic, "InOutElastic", 0.011969f, 0.500000f},
        {Ease::InBounce, "InBounce", 0.027344f, 0.234375f},
        {Ease::OutBounce, "OutBounce", 0.472656f, 0.765625f},
        {Ease::InOutBounce, "InOutBounce", 0.117188f, 0.500000f},
        // Five spans: 1 on (0, 0.2), 0 on [0.2, 0.4), 1 on [0.4, 0.6), ...
        {Ease::Flash, "Flash", 0.0f, 1.0f},
    };
    // Flash has to stay the last enumerator, since its value plus one is taken as the number of
    // curves. A curve inserted before it without a row fails here.
    ASSERT_EQ(rows.size(), static_cast<size_t>(Ease::Flash) + 1) << "every curve has a row";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EaseAt(row.ease, 0.0f), 0.0f);
        EXPECT_NEAR(EaseAt(row.ease, 0.25f), row.atQuarter, 1e-5f);
        EXPECT_NEAR(EaseAt(row.ease, 0.5f), row.atHalf, 1e-5f);
        EXPECT_EQ(EaseAt(row.ease, 1.0f), 1.0f);
        EXPECT_EQ(EaseAt(row.ease, -0.5f), 0.0f) << "progress is clamped";
        EXPECT_EQ(EaseAt(row.ease, 1.5f), 1.0f) << "progress is clamped";
    }
}

TEST(EaseCurves, FlashBlinksBetweenItsEndsAndSettlesAtOne) {
    // Counted from zero, even spans give 1 and odd ones 0: 0.3 lies in span 1 and gives 0, 0.9 in
    // span 4 and gives 1. The last span already holds the end value, so finishing brings no jump.
    const std::vector<std::pair<float, float>> cases = {
        {0.1f, 1.0f}, {0.3f, 0.0f}, {0.5f, 1.0f}, {0.7f, 0.0f}, {0.9f, 1.0f}, {0.999f, 1.0f}};
    for (auto [t, expected] : cases) EXPECT_EQ(EaseAt(Ease::Flash, t), expected) << "t = " << t;
}

TEST(Tweens, ValueAtExactGameTimesFollowsTheEaseWithOutQuadByDefault) {
    struct Row {
        int frames;  // at 50 frames per second
        bool defaultEase;
        float expectedX;
    };
    // A frame is 0.02 s here, so one linear frame covers 0.02 of 10 units, which is 0.2. The row
    // with 75 frames runs half a second past the end and must still read 10. OutQuad at 0.5 is 1 -
    // 0.5 * 0.5 = 0.75, hence 7.5.
    const std::vector<Row> rows = {
        {1, false, 0.2f}, {25, false, 5.0f}, {50, false, 10.0f}, {75, false, 10.0f},
        {25, true, 7.5f},  // OutQuad at 0.5
        {50, true, 10.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.frames) + (row.defaultEase ? " default ease" : " linear"));
        World world(engine::WorldOptions{.seed = 1, .fps = 50.0, .storePath = {}});
        SceneObject* box = world.CreateObject("Box");
        engine::MoveOptions opts{.to = {10, 0, 0}, .duration = 1.0f};
        if (!row.defaultEase) opts.ease = Ease::Linear;
        Tweens::Move(box, opts);
        StepFrames(world, row.frames);
        EXPECT_NEAR(box->transform().Position().x, row.expectedX, kTol);
    }
}

TEST(Tweens, MoveAndMoveLocalWriteWorldAndLocalPositions) {
    World world;
    SceneObject* parent = world.CreateObject("Parent");
    // The offset makes world and local positions differ; without it, mixing up the two calls would
    // go unnoticed. Local x = 1 then lies at 101 in the world.
    parent->transform().localPosition = {100, 0, 0};
    SceneObject* world1 = world.CreateObject("World", parent);
    SceneObject* local1 = world.CreateObject("Local", parent);
    Tweens::Move(world1, {.to = {1, 2, 3}, .duration = 0.5f});
    Tweens::MoveLocal(&local1->transform(), {.to = {1, 2, 3}, .duration = 0.5f});
    StepFrames(world, 30);
    ExpectVec(world1->transform().Position(), {1, 2, 3});
    ExpectVec(local1->transform().localPosition, {1, 2, 3});
    ExpectVec(local1->transform().Position(), {101, 2, 3});
}

TEST(Tweens, DelayCountsGameTimeAndTheStartValueIsTakenWhenItEnds) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    // Delay and motion take 30 frames each. The box is moved to 4 during the delay, so at frame 45
    // it is halfway from 4 to 10, at 7. A start value taken at creation would give 5 there.
    Tweens::Move(box, {.to = {10, 0, 0}, .duration = 0.5f, .delay = 0.5f, .ease = Ease::Linear});
    StepFrames(world, 15);
    ExpectVec(box->transform().Position(), {0, 0, 0});
    box->transform().SetPosition({4, 0, 0});
    StepFrames(world, 15);  // the delay ends: the start value is 4
    ExpectVec(box->transform().Position(), {4, 0, 0});
    StepFrames(world, 15);
    ExpectVec(box->transform().Position(), {7, 0, 0});
    StepFrames(world, 15);
    ExpectVec(box->transform().Position(), {10, 0, 0});
}

TEST(Tweens, ZeroLengthTweenAppliesItsEndValueAtItsFirstUpdate) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    int completed = 0;
    // A zero duration counts as full progress at the first update, with no division by it. Full
    // progress eases to exactly 1, so the scale can be compared with EXPECT_EQ.
    engine::TweenId id = Tweens::Scale(&box->transform(), {.to = Vec3::Zero(), .duration = 0.0f,
                                                           .ease = Ease::InOutExpo,
                                                           .onComplete = [&] { ++completed; }});
    EXPECT_EQ(box->transform().localScale, Vec3::One()) << "nothing happens before the tween phase";
    EXPECT_TRUE(Tweens::IsActive(id));
    world.Step();
    EXPECT_EQ(box->transform().localScale, Vec3::Zero());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tweens::IsActive(id));
}

TEST(Tweens, LaterCreatedTweenOnOnePropertyWritesLast) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    Tweens::Scale(box, {.to = Vec3::One() * 0.1f, .duration = 0.1f});
    Tweens::Scale(box, {.to = Vec3::One() * 3.0f, .duration = 1.0f, .ease = Ease::Linear});
    world.Step();
    // The second tween starts from what the first wrote in the same pass.
    float first = 1.0f + (0.1f - 1.0f) * engine::EaseAt(Ease::OutQuad, 1.0f / 6.0f);
    // The first tween lasts 6 frames, so it stands at progress 1/6, where OutQuad gives 11/36, and
    // writes 1 - 0.9 * 11/36 = 0.725. The second takes that as its start and goes 1/60 of the way
    // to 3, to about 0.7629.
    EXPECT_NEAR(box->transform().localScale.x, first + (3.0f - first) / 60.0f, kTol);
    StepFrames(world, 59);
    ExpectVec(box->transform().localScale, Vec3::One() * 3.0f);
}

TEST(Tweens, DestroyedTargetKillsTheTweenSilently) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    SceneObject* holder = world.CreateObject("Holder");
    Probe* owner = holder->AddComponent<Probe>();
    float alpha = 0.0f;
    bool called = false;
    // No duration is given, so the case relies on the default being longer than the 10 frames
    // stepped before the targets are destroyed; otherwise the callbacks would run.
    engine::TweenId move = Tweens::Move(box, {.to = {10, 0, 0}, .onComplete = [&] { called = true; }});
    // A bare float has no lifetime to watch, so the handle names the component whose destruction
    // ends the tween.
    engine::TweenId fade = Tweens::Float(&alpha, engine::Handle<Probe>(owner),
                                         {.to = 1.0f, .onComplete = [&] { called = true; }});
    StepFrames(world, 10);
    world.Destroy(box);
    world.Destroy(owner);  // the component alone
    StepFrames(world, 120);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Tweens::IsActive(move));
    EXPECT_FALSE(Tweens::IsActive(fade));
    EXPECT_LT(alpha, 1.0f);
    EXPECT_EQ(world.System<engine::TweenSystem>().ActiveCount(), 0);
}

TEST(Tweens, CompletionCallbackRunsOnceAfterTheEndValueIsApplied) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    std::vector<float> seen;
    // OutElastic overshoots on the way, so reading exactly 5 in the callback shows that the end
    // value was written first. The tween takes 15 frames; the other 45 would reveal a second call.
    Tweens::Move(box, {.to = {0, 5, 0}, .duration = 0.25f, .ease = Ease::OutElastic,
                       .onComplete = [&] { seen.push_back(box->transform().Position().y); }});
    StepFrames(world, 60);
    EXPECT_EQ(seen, std::vector<float>{5.0f});
}

TEST(Tweens, KillStopsInPlaceOrCompletesWhenAsked) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "stop in place");
        World world;
        SceneObject* box = world.CreateObject("Box");
        int completed = 0;
        // Both modes kill at frame 30, with x at 5. Stopping in place leaves it there without a
        // callback, while completing writes 10 and calls back once.
        engine::TweenId id = Tweens::Move(
            box, {.to = {10, 0, 0}, .duration = 1.0f, .ease = Ease::Linear, .onComplete = [&] { ++completed; }});
        StepFrames(world, 30);
        EXPECT_TRUE(Tweens::Kill(id, complete));
        EXPECT_FALSE(Tweens::Kill(id, complete)) << "already ended";
        EXPECT_FALSE(Tweens::IsActive(id));
        StepFrames(world, 60);
        EXPECT_NEAR(box->transform().Position().x, complete ? 10.0f : 5.0f, kTol);
        EXPECT_EQ(completed, complete ? 1 : 0);
    }
}

TEST(Tweens, KillAllStopsTheTweensOfOneObjectAndItsComponentsOnly) {
    World world;
    SceneObject* a = world.CreateObject("A");
    SceneObject* b = world.CreateObject("B");
    Probe* onA = a->AddComponent<Probe>();
    float value = 0.0f;
    Tweens::Move(a, {.to = {1, 0, 0}});
    Tweens::Scale(a, {.to = Vec3::Zero()});
    Tweens::Float(&value, onA, {.to = 1.0f});
    engine::TweenId other = Tweens::Move(b, {.to = {1, 0, 0}});
    // Counts the two tweens on the object and the float tied to its Probe. The next call goes
    // through the transform of the same object and finds nothing left to stop.
    EXPECT_EQ(Tweens::KillAll(a), 3);
    EXPECT_EQ(Tweens::KillAll(&a->transform()), 0);
    EXPECT_TRUE(Tweens::IsActive(other));
    StepFrames(world, 60);
    ExpectVec(a->transform().Position(), Vec3::Zero());
    ExpectVec(b->transform().Position(), {1, 0, 0});
}

TEST(Tweens, TimeScaleZeroFreezesTweens) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    Tweens::Move(box, {.to = {10, 0, 0}, .duration = 1.0f, .delay = 0.1f, .ease = Ease::Linear});
    StepFrames(world, 36);  // 0.1 s of delay, then 0.5 s
    engine::Time::SetTimeScale(0.0f);
    // Steps still run, but game time stands still, so these 100 frames add no progress. The 30
    // frames after the scale is restored supply the missing half second.
    StepFrames(world, 100);
    EXPECT_NEAR(box->transform().Position().x, 5.0f, kTol);
    engine::Time::SetTimeScale(1.0f);
    StepFrames(world, 30);
    EXPECT_NEAR(box->transform().Position().x, 10.0f, kTol);
}

TEST(Tweens, CallbackMayStartAndKillTweens) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    bool otherCompleted = false;
    engine::TweenId chained;
    engine::TweenId other = Tweens::Scale(box, {.to = Vec3::Zero(), .duration = 5.0f,
                                                .onComplete = [&] { otherCompleted = true; }});
    // With zero duration the callback runs inside the first update pass, so one tween is killed
    // and another started while the system is still working through its tweens.
    Tweens::Move(box, {.to = {1, 0, 0}, .duration = 0.0f, .onComplete = [&] {
                           Tweens::Kill(other);
                           chained = Tweens::Move(box, {.to = {2, 0, 0}, .duration = 0.5f, .ease = Ease::Linear});
                       }});
    world.Step();
    ExpectVec(box->transform().Position(), {1, 0, 0});
    EXPECT_TRUE(Tweens::IsActive(chained)) << "a tween started in a callback begins in the next frame";
    StepFrames(world, 30);
    ExpectVec(box->transform().Position(), {2, 0, 0});
    EXPECT_FALSE(otherCompleted);
    EXPECT_FALSE(Tweens::IsActive(other));
}

TEST(Tweens, JumpTravelsEasedAndHopsToJumpPowerOnTheWay) {
    World world;
    SceneObject* bill = world.CreateObject("Bill");
    bool landed = false;
    // The position is the straight line to the target plus a hop height that rises to jumpPower
    // and falls back to 0 in each hop. Two hops in 60 frames take 30 each: at frame 15 the line
    // gives y = 0.25 and the hop adds 2, at frame 30 the line gives 0.5 and the hop adds nothing.
    Tweens::Jump(bill, {.to = {4, 1, 0}, .jumpPower = 2.0f, .numJumps = 2, .duration = 1.0f,
                        .ease = Ease::Linear, .onComplete = [&] { landed = true; }});
    StepFrames(world, 15);  // top of the first hop
    ExpectVec(bill->transform().Position(), {1, 0.25f + 2.0f, 0});
    StepFrames(world, 15);  // between the hops
    ExpectVec(bill->transform().Position(), {2, 0.5f, 0});
    StepFrames(world, 30);
    EXPECT_EQ(bill->transform().Position(), (Vec3{4, 1, 0}));
    EXPECT_TRUE(landed);
}

TEST(Tweens, JumpWithFlashEaseLandsExactlyOnTheTarget) {
    World world;
    SceneObject* bill = world.CreateObject("Bill");
    // Flash switches between 0 and 1 instead of approaching the target smoothly. The exact
    // comparison at frame 18 also rules out any leftover hop height.
    Tweens::Jump(bill, {.to = {3, 0, -2}, .jumpPower = 2.0f, .numJumps = 1, .duration = 0.3f, .ease = Ease::Flash});
    StepFrames(world, 18);
    EXPECT_EQ(bill->transform().Position(), (Vec3{3, 0, -2}));
}

TEST(Tweens, RotateTurnsTheShortWayToTheTarget) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    // The short way passes 45 degrees at the halfway frame; turning 270 degrees the other way
    // would be at -135 there.
    Tweens::Rotate(box, {.to = Quat::Euler(0, 90, 0), .duration = 1.0f, .ease = Ease::Linear});
    StepFrames(world, 30);
    EXPECT_NEAR(box->transform().Rotation().Yaw(), 45.0f, 1e-2f);
    StepFrames(world, 30);
    EXPECT_NEAR(box->transform().Rotation().Yaw(), 90.0f, 1e-2f);
}

TEST(Tweens, FadeRunsThroughTheAccessorsFromTheCurrentValueAndIsNotClamped) {
    World world;
    SceneObject* screen = world.CreateObject("Screen");
    float alpha = 0.5f;
    std::vector<float> written;
    // The tween reaches the value only through these two functions, and the screen's handle gives
    // it an owner to follow. Its 6 frames must bring exactly 6 writes, so none happens at
    // creation. The first is already above 1, far from a fade limited to 0 to 1.
    Tweens::Fade([&] { return alpha; },
                 [&](float a) {
                     alpha = a;
                     written.push_back(a);
                 },
                 engine::Handle<SceneObject>(screen), {.to = 255.0f, .duration = 0.1f});
    StepFrames(world, 6);
    EXPECT_EQ(alpha, 255.0f);
    EXPECT_GT(written.front(), 1.0f);
    EXPECT_EQ(written.size(), 6u);
}

TEST(Tweens, YoyoLoopsRunBackAndCompleteAfterTheLastLoop) {
    World world;
    float value = 0.0f;
    int completed = 0;
    // A null owner ties the float to no object. Each loop takes 30 frames and the second runs from
    // 10 back to 0, so the value is 5 at frames 15 and 45 and ends where it began. The callback
    // waits for frame 60 and doesn't fire when the first loop ends at 30.
    Tweens::Float(&value, nullptr, {.from = 0.0f, .to = 10.0f, .duration = 0.5f, .ease = Ease::Linear,
                                    .onComplete = [&] { ++completed; }, .loops = 2, .yoyo = true});
    StepFrames(world, 15);
    EXPECT_NEAR(value, 5.0f, kTol);
    StepFrames(world, 30);
    EXPECT_NEAR(value, 5.0f, kTol) << "halfway back";
    EXPECT_EQ(completed, 0);
    StepFrames(world, 15);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST(Tweens, NegativeDurationIsLoggedAndReadAsZero) {
    World world;
    // Has to exist before the tween is created, or a warning logged during that call would be
    // missed.
    engine::LogCapture log;
    float value = 0.0f;
    Tweens::Float(&value, nullptr, {.to = 2.0f, .duration = -1.0f});
    world.Step();
    EXPECT_EQ(value, 2.0f);
    EXPECT_TRUE(log.Contains("tween", engine::LogLevel::Warning));
}
