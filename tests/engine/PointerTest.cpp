// The primary pointer: sampled once per frame like the other devices, with press and release
// edges seen for one frame, its screen position, and the camera's ray through it; the scripted
// driver presses it at a screen point or over a world point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Records what frame code sees of the pointer each frame.
class PointerReader : public engine::Behaviour {
public:
    struct Seen {
        bool held, down, up;
        Vec2 at;
    };
    std::vector<Seen> frames;
    void Update() override {
        frames.push_back({engine::Input::GetPointer(), engine::Input::GetPointerDown(), engine::Input::GetPointerUp(),
                          engine::Input::PointerPosition()});
    }
};

engine::Camera* AddMainCamera(engine::World& world) {
    engine::SceneObject* o = world.CreateObject("MainCamera");
    o->tag = "MainCamera";
    o->transform().SetPosition({0.0f, 10.0f, -10.0f});
    o->transform().LookAt({0.0f, 0.0f, 0.0f});
    return o->AddComponent<engine::Camera>();
}

TEST(Pointer, PressHoldAndReleaseAreSeenAsEdgesAndAHeldState) {
    engine::World world;
    auto* reader = world.CreateObject("Reader")->AddComponent<PointerReader>();
    auto* driver = world.CreateObject("Driver")->AddComponent<engine::ScriptedInput>();
    world.Step();
    driver->PressPointer({100.0f, 50.0f});
    driver->Hold(2.0 / 60.0);
    driver->PressPointer({120.0f, 60.0f});
    driver->Hold(1.0 / 60.0);
    driver->ReleasePointer();
    for (int i = 0; i < 6; ++i) world.Step();
    const auto& f = reader->frames;
    ASSERT_GE(f.size(), 6u);
    // Frame 0 ran before the press.
    EXPECT_FALSE(f[0].held);
    EXPECT_TRUE(f[1].held && f[1].down && !f[1].up);
    EXPECT_EQ(f[1].at, (Vec2{100.0f, 50.0f}));
    EXPECT_TRUE(f[2].held && !f[2].down);
    EXPECT_EQ(f[3].at, (Vec2{120.0f, 60.0f}));
    EXPECT_TRUE(f[4].up && !f[4].held);
    EXPECT_FALSE(f[5].up);
}

TEST(Pointer, TheRayThroughAWorldPointsScreenPointPassesThroughIt) {
    engine::World world;
    engine::Camera* cam = AddMainCamera(world);
    for (Vec3 p : {Vec3{0.0f, 0.0f, 0.0f}, Vec3{3.0f, 0.0f, 2.0f}, Vec3{-4.0f, 1.0f, -3.0f}}) {
        const auto pixel = cam->WorldToScreenPoint(p);
        ASSERT_TRUE(pixel.has_value());
        const engine::Ray ray = cam->ScreenPointToRay(*pixel);
        const Vec3 toPoint = p - ray.origin;
        const Vec3 along = ray.direction * toPoint.Length();
        EXPECT_LT((along - toPoint).Length(), 1e-3f);
    }
    EXPECT_FALSE(cam->WorldToScreenPoint({0.0f, 10.0f, -20.0f}).has_value());
}

TEST(Pointer, TheScriptedDriverPressesOverAWorldPointAndRefusesWithoutACamera) {
    engine::World world;
    auto* driver = world.CreateObject("Driver")->AddComponent<engine::ScriptedInput>();
    world.Step();
    {
        engine::LogCapture log;
        driver->PressPointerAt({1.0f, 0.0f, 1.0f});
        world.Step();
        EXPECT_TRUE(log.Contains("no main camera", engine::LogLevel::Warning));
        EXPECT_FALSE(engine::Input::GetPointer());
    }
    engine::Camera* cam = AddMainCamera(world);
    driver->PressPointerAt({1.0f, 0.0f, 1.0f});
    world.Step();
    ASSERT_TRUE(engine::Input::GetPointer());
    EXPECT_EQ(engine::Input::PointerPosition(), *cam->WorldToScreenPoint({1.0f, 0.0f, 1.0f}));
    // Disabling the driver lets go of the pointer.
    driver->SetEnabled(false);
    world.Step();
    EXPECT_FALSE(engine::Input::GetPointer());
}

}  // namespace
