/*
 * Checks how one view is chosen and moved among several virtual cameras. A virtual camera works
 * out a pose from its own transform, its targets and its noise; on a world step the brain picks
 * the live one by priority and writes the pose and field of view, blended if needed, to the main
 * camera's object. Tests that go through the brain therefore change something, step the world and
 * then read the result. Others skip the brain and ask a virtual camera or an axis directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

using engine::Camera;
using engine::CameraBinding;
using engine::CameraBrain;
using engine::CameraNoise;
using engine::OrbitalAxis;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using engine::VirtualCamera;
using engine::World;

namespace {

// A main camera with a brain, and helpers to add virtual cameras at given spots.
struct CameraRig {
    // The body can use world although it is declared further down, since members are built before
    // the constructor body runs. A blend of 0 means the brain cuts between cameras.
    explicit CameraRig(float blend = 0.0f) {
        SceneObject* o = world.CreateObject("Main Camera");
        o->tag = "MainCamera";
        camera = o->AddComponent<Camera>();
        brain = o->AddComponent<CameraBrain>();
        brain->defaultBlend = blend;
    }
    // The order of calls matters: a camera is enabled as it is added, and among equal priorities
    // the one enabled last wins. Setting the priority afterwards is fine because the choice is
    // made on the next step.
    VirtualCamera* Add(const std::string& name, int priority, Vec3 position = {}, float fov = 60.0f) {
        SceneObject* o = world.CreateObject(name);
        o->transform().SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    [[nodiscard]] std::string LiveName() const {
        VirtualCamera* v = brain->ActiveVirtualCamera();
        return v ? v->gameObject()->name : "none";
    }
    // The brain moves the object it sits on, which is also the camera's, so this is the position
    // of the view.
    [[nodiscard]] Vec3 Position() const { return brain->transform()->Position(); }

    World world;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

void ExpectVec3(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(CameraBrain, LiveCameraIsTheHighestPriorityWithTiesToTheMostRecentlyEnabled) {
    CameraRig rig;
    VirtualCamera* a = rig.Add("A", 10);
    VirtualCamera* b = rig.Add("B", 10);
    VirtualCamera* c = rig.Add("C", 5);
    // The steps run on one rig and build on each other, so their order cannot be changed freely.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* live;
    };
    // Enabling again counts as most recent: A passes B at priority 10 after being switched off and
    // on, and C later does the same. A hidden object drops out like a disabled camera, and a lone
    // camera is live even at -5.
    const Step steps[] = {
        {"start: A and B tie, B enabled later", [] {}, "B"},
        {"raise C", [&] { c->priority = 20; }, "C"},
        {"disable the live one", [&] { c->SetEnabled(false); }, "B"},
        {"re-enable A", [&] { a->SetEnabled(false); a->SetEnabled(true); }, "A"},
        {"hide A's object", [&] { a->gameObject()->SetActive(false); }, "B"},
        {"C back at the tie", [&] { c->priority = 10; c->SetEnabled(true); }, "C"},
        {"destroy C", [&] { rig.world.Destroy(c->gameObject()); }, "B"},
        {"B alone, even at a low priority", [&] { b->priority = -5; }, "B"},
        {"disable B", [&] { b->SetEnabled(false); }, "none"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        rig.world.Step();
        EXPECT_EQ(rig.LiveName(), s.live);
    }
}

TEST(CameraBrain, ChangeIsAnnouncedOnceWithIncomingAndOutgoing) {
    CameraRig rig;
    VirtualCamera* a = rig.Add("A", 10);
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
    rig.brain->cameraActivated.Subscribe([&](VirtualCamera* in, VirtualCamera* out) { changes.push_back({in, out}); });
    // The second step without a change must announce nothing, which is why the world is stepped
    // twice after adding either camera.
    rig.world.Step();
    rig.world.Step();
    VirtualCamera* b = rig.Add("B", 20);
    rig.world.Step();
    rig.world.Step();
    using Pair = std::pair<VirtualCamera*, VirtualCamera*>;
    // The first camera has no predecessor, so its outgoing side is null.
    EXPECT_EQ(changes, (std::vector<Pair>{{a, nullptr}, {b, a}}));
}

TEST(CameraBrain, ZeroBlendCutsToTheNewCameraInTheSameFrame) {
    CameraRig rig(0.0f);
    rig.Add("A", 10, {0, 0, 0}, 40.0f);
    rig.world.Step();
    rig.Add("B", 20, {10, 0, 0}, 80.0f);
    rig.world.Step();
    EXPECT_FALSE(rig.brain->IsBlending());
    ExpectVec3(rig.Position(), {10, 0, 0});
    EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 80.0f);
}

TEST(CameraBrain, FirstLiveCameraIsCutToEvenWithABlendTime) {
    CameraRig rig(2.0f);
    rig.Add("A", 10, {3, 0, 0});
    rig.world.Step();
    // There is no earlier view to blend from, so the 2 s blend is skipped.
    EXPECT_FALSE(rig.brain->IsBlending());
    ExpectVec3(rig.Position(), {3, 0, 0});
}

TEST(CameraBrain, BlendEasesInAndOutOverDefaultBlendSeconds) {
    // Weights follow 3t² - 2t³ with t = frames / 60. At 15 frames t is 0.25, giving 0.1875 -
    // 0.03125 = 0.15625; at 60 the blend is over.
    struct Case {
        int framesAfterSwitch;  // at 60 frames per second, blend of 1 s
        float weight;
        bool blending;
    };
    const Case cases[] = {{0, 0.0f, true},       {15, 0.15625f, true}, {30, 0.5f, true},
                          {45, 0.84375f, true},  {59, 0.99916f, true}, {60, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesAfterSwitch << " frames after the switch");
        CameraRig rig(1.0f);
        rig.Add("A", 10, {0, 0, 0}, 40.0f);
        rig.world.Step();
        rig.Add("B", 20, {10, 0, 0}, 80.0f);
        // B becomes live in this step at weight 0, so the frames in the table are counted from
        // after it.
        rig.world.Step();
        for (int i = 0; i < c.framesAfterSwitch; ++i) rig.world.Step();
        EXPECT_EQ(rig.brain->IsBlending(), c.blending);
        EXPECT_NEAR(rig.brain->BlendWeight(), c.weight, 1e-4f);
        ExpectVec3(rig.Position(), {10.0f * c.weight, 0, 0}, 1e-3f);
        EXPECT_NEAR(rig.camera->fieldOfView, 40.0f + 40.0f * c.weight, 1e-3f);
        // B is reported as live from the start of the blend, even while the view still sits at A.
        EXPECT_EQ(rig.LiveName(), "B");
    }
}

TEST(CameraBrain, SwitchInTheMiddleOfABlendStartsFromTheViewOnScreen) {
    CameraRig rig(1.0f);
    rig.Add("A", 10, {0, 0, 0});
    rig.world.Step();
    VirtualCamera* b = rig.Add("B", 20, {10, 0, 0});
    rig.world.Step();
    for (int i = 0; i < 30; ++i) rig.world.Step();
    ExpectVec3(rig.Position(), {5, 0, 0}, 1e-3f);

    // A takes over again while the view is halfway, at x = 5.
    b->SetEnabled(false);
    rig.world.Step();
    EXPECT_TRUE(rig.brain->IsBlending());
    // The new blend begins at weight 0 from the view on screen. Starting from B's own pose would
    // make the view jump to 10.
    ExpectVec3(rig.Position(), {5, 0, 0}, 1e-3f);
    for (int i = 0; i < 30; ++i) rig.world.Step();
    // Half of the new blend from 5 to 0 is 2.5.
    ExpectVec3(rig.Position(), {2.5f, 0, 0}, 1e-3f);
}

TEST(CameraBrain, OutgoingCameraDestroyedDuringABlendIsHeldAtItsLastPose) {
    CameraRig rig(1.0f);
    VirtualCamera* a = rig.Add("A", 10, {0, 0, 0});
    rig.world.Step();
    rig.Add("B", 20, {10, 0, 0});
    rig.world.Step();
    // Moved and destroyed with no step between, so the pose held is the one at destruction.
    // Halfway from -10 to 10 is 0; holding the last pose shown, x = 0, would give 5.
    a->transform()->SetPosition({-10, 0, 0});
    rig.world.Destroy(a->gameObject());
    for (int i = 0; i < 30; ++i) rig.world.Step();
    ExpectVec3(rig.Position(), {0, 0, 0}, 1e-3f);
}

TEST(CameraBrain, WithoutALiveCameraTheLastViewStays) {
    CameraRig rig;
    VirtualCamera* a = rig.Add("A", 10, {4, 5, 6});
    rig.world.Step();
    a->SetEnabled(false);
    rig.world.Step();
    // With no candidate left the brain reports null and stops writing to the view.
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), nullptr);
    ExpectVec3(rig.Position(), {4, 5, 6});
}

TEST(CameraNoise, ZeroAmplitudeGainLeavesThePoseUntouched) {
    CameraRig rig;
    VirtualCamera* a = rig.Add("A", 10, {1, 2, 3});
    auto* noise = a->gameObject()->AddComponent<CameraNoise>();
    noise->amplitudeGain = 0.0f;
    // Left above zero to show that the amplitude alone decides whether there is shake.
    noise->frequencyGain = 5.0f;
    for (int i = 0; i < 20; ++i) {
        rig.world.Step();
        EXPECT_EQ(rig.Position(), (Vec3{1, 2, 3}));
        EXPECT_EQ(rig.brain->transform()->Rotation(), Quat::Identity());
    }
}

TEST(CameraNoise, ShakeStaysWithinItsAmplitudeAndRepeatsForTheSameSeed) {
    // A run builds its own rig, so equal seeds also start from equal time and state.
    auto run = [](uint32_t seed) {
        CameraRig rig;
        VirtualCamera* a = rig.Add("A", 10, {0, 0, 0});
        auto* noise = a->gameObject()->AddComponent<CameraNoise>();
        noise->seed = seed;
        noise->amplitudeGain = 2.0f;
        noise->frequencyGain = 3.0f;
        std::vector<Vec3> path;
        for (int i = 0; i < 30; ++i) {
            rig.world.Step();
            path.push_back(rig.Position());
        }
        // Silencing the noise puts the view back at the camera's own position, so shake is added
        // on top and does not build up in the transform.
        noise->amplitudeGain = 0.0f;
        rig.world.Step();
        EXPECT_EQ(rig.Position(), Vec3{});
        return path;
    };
    std::vector<Vec3> first = run(7);
    EXPECT_EQ(first, run(7));
    EXPECT_NE(first, run(8));
    float largest = 0.0f;
    for (Vec3 p : first) {
        // The length of a vector with 2.0 * 0.1 = 0.2 on each axis, using the square root of 3:
        // about 0.346.
        EXPECT_LE(p.Length(), 2.0f * 0.1f * 1.7321f);
        largest = std::max(largest, p.Length());
    }
    // Without this, a noise that does nothing would satisfy the upper bound.
    EXPECT_GT(largest, 0.01f);
}

TEST(VirtualCamera, FollowBindingsPlaceTheCameraAroundTheTarget) {
    struct Case {
        CameraBinding binding;
        float targetYaw;
        float orbitValue;
        Vec3 expected;
    };
    // The target stands at (1, 0, 1) and the offset is (0, 2, -4). World ignores the yaw of 90,
    // Target turns the offset to (-4, 2, 0), and Orbit turns it by the axis value instead: 180
    // gives (0, 2, 4), and 540 is the same angle a full turn later.
    const Case cases[] = {
        {CameraBinding::World, 90.0f, 0.0f, {1, 2, -3}},
        {CameraBinding::Target, 90.0f, 0.0f, {-3, 2, 1}},
        {CameraBinding::Orbit, 90.0f, 180.0f, {1, 2, 5}},
        {CameraBinding::Orbit, 0.0f, 540.0f, {1, 2, 5}},
    };
    for (const Case& c : cases) {
        World world;
        SceneObject* target = world.CreateObject("Target");
        target->transform().SetPosition({1, 0, 1});
        target->transform().SetEulerAngles({0, c.targetYaw, 0});
        auto* v = world.CreateObject("V")->AddComponent<VirtualCamera>();
        v->follow = target;
        v->binding = c.binding;
        v->followOffset = {0, 2, -4};
        v->orbitalAxis.value = c.orbitValue;
        // The pose is worked out on request, with no brain and no step.
        ExpectVec3(v->State().position, c.expected);
    }
}

TEST(VirtualCamera, LookAtTargetTurnsTheCameraTowardIt) {
    World world;
    SceneObject* target = world.CreateObject("Target");
    target->transform().SetPosition({5, 0, 0});
    auto* v = world.CreateObject("V")->AddComponent<VirtualCamera>();
    v->lookAt = target;
    ExpectVec3(v->State().rotation * Vec3::Forward(), {1, 0, 0});
    world.Destroy(target);
    world.Step();
    // The test leaves lookAt set to the destroyed target. The camera drops its aim and faces along
    // its own forward direction again.
    ExpectVec3(v->State().rotation * Vec3::Forward(), {0, 0, 1});
}

TEST(VirtualCamera, OrbitInputTurnsTheAxisEachFrame) {
    World world;  // 60 frames per second
    auto* v = world.CreateObject("V")->AddComponent<VirtualCamera>();
    v->binding = CameraBinding::Orbit;
    v->orbitalAxis.speed = 120.0f;
    v->orbitalAxis.inputAxisValue = 1.0f;
    for (int i = 0; i < 60; ++i) world.Step();
    EXPECT_NEAR(v->orbitalAxis.value, 120.0f, 1e-2f);
    // Another 120 degrees makes 240, which wraps to 240 - 360 = -120.
    for (int i = 0; i < 60; ++i) world.Step();
    EXPECT_NEAR(v->orbitalAxis.value, -120.0f, 1e-2f);
}

TEST(OrbitalAxis, ValuesWrapOrClampIntoTheRange) {
    struct Case {
        bool wrap;
        float angle;
        float expected;
    };
    // The default range is -180 to 180. When wrapping, the upper end belongs to the next turn, so
    // 180 becomes -180, as does 900 = 2 * 360 + 180. Clamping keeps 180 as a valid value.
    const Case cases[] = {
        {true, 0.0f, 0.0f},       {true, 190.0f, -170.0f}, {true, -190.0f, 170.0f}, {true, 180.0f, -180.0f},
        {true, 900.0f, -180.0f},  {false, 190.0f, 180.0f}, {false, -400.0f, -180.0f}, {false, 45.0f, 45.0f},
    };
    for (const Case& c : cases) {
        OrbitalAxis axis;
        axis.wrap = c.wrap;
        EXPECT_NEAR(axis.InRange(c.angle), c.expected, 1e-3f) << c.angle << (c.wrap ? " wrapped" : " clamped");
    }
}

TEST(VirtualCamera, BadLensAndOrbitRangeAreLoggedAndReplaced) {
    World world;
    engine::LogCapture log;
    SceneObject* o = world.CreateObject("V");
    // Hidden first so the bad values are in place before the component is enabled; showing the
    // object is what gets them checked.
    o->SetActive(false);
    auto* v = o->AddComponent<VirtualCamera>();
    v->fieldOfView = -1.0f;
    // Equal ends leave a range of zero width, which is replaced by a full turn.
    v->orbitalAxis.minValue = 10.0f;
    v->orbitalAxis.maxValue = 10.0f;
    o->SetActive(true);
    EXPECT_TRUE(log.Contains("camera", engine::LogLevel::Warning));
    EXPECT_FLOAT_EQ(v->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(v->orbitalAxis.maxValue - v->orbitalAxis.minValue, 360.0f);
}

TEST(Camera, MainIsTheFirstEnabledCameraOnAnObjectTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::Main(), nullptr);
    world.CreateObject("Untagged")->AddComponent<Camera>();
    // An enabled camera does not count without the tag.
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject* first = world.CreateObject("First");
    first->tag = "MainCamera";
    Camera* firstCam = first->AddComponent<Camera>();
    SceneObject* second = world.CreateObject("Second");
    second->tag = "MainCamera";
    Camera* secondCam = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), firstCam);
    firstCam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), secondCam);
    // Hiding the object rules its camera out like disabling it. The untagged camera is still
    // enabled but does not step in, and no world step is needed for the change to show.
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}
