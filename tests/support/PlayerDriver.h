// Walks the park's character with the scripted touch stick, as a player would: the stick is
// pushed fully toward the goal relative to the main camera's heading, re-aimed every frame, and
// let go just before the goal; the character then stops and stands. Input goes through the
// engine's input layer only, so the controller, the stick bridge and the zones see a real walk.
#pragma once
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CharacterMover.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"

class PlayerDriver {
public:
    /// How a walk ended: whether the character stands within the tolerance of the goal.
    struct Walk {
        bool reached = false;
        float distance = 0.0f;  // metres left on the ground plane once standing
        int frames = 0;         // frames stepped, standing included
    };

    /// Drives the park manager's character unless another one is given.
    explicit PlayerDriver(engine::World& w, ThirdPersonController* player = nullptr) : world(w) {
        if (player == nullptr)
            if (ParkManager* park = ParkManager::instance.Get()) player = park->PlayerController.Get();
        character = player;
        engine::SceneObject* o = world.CreateObject("ScriptedStick");
        stick = o->AddComponent<engine::ScriptedInput>();
    }

    [[nodiscard]] ThirdPersonController* Player() const { return character.Get(); }
    [[nodiscard]] engine::ScriptedInput& Stick() const { return *stick.Get(); }
    [[nodiscard]] engine::Vec3 Position() const {
        const ThirdPersonController* p = character.Get();
        return p ? p->transform()->Position() : engine::Vec3{};
    }
    /// The main camera's yaw in degrees, the heading the controller turns the stick by.
    [[nodiscard]] static float CameraYaw() {
        const engine::Camera* cam = engine::Camera::Main();
        return cam ? cam->transform()->Rotation().Yaw() : 0.0f;
    }

    /// Pushes the stick fully toward `point` (seen from the character, relative to the camera).
    void PushToward(engine::Vec3 point) const {
        Stick().PressStick(engine::ScriptedInput::StickAxesToward(point - Position(), CameraYaw()));
    }
    /// Lets go of the stick.
    void Release() const { Stick().Release(); }
    /// Steps `frames` frames.
    void Frames(int frames) const {
        for (int i = 0; i < frames; ++i) world.Step();
    }
    /// Lets go and stands for `seconds`.
    void Stand(double seconds) const {
        Release();
        world.RunFor(seconds);
    }

    /// Walks to `point` and stands there. When the character makes no headway for a quarter of a
    /// second (a visitor, a booth) it steps aside and tries again, a few times; it gives up after
    /// that (a wall, a fence) or after `timeoutSeconds`.
    Walk WalkTo(engine::Vec3 point, float tolerance = 0.3f, double timeoutSeconds = 30.0) const {
        return WalkRoute({point}, tolerance, timeoutSeconds);
    }

    /// Walks through `points` in order without stopping, and stands at the last.
    Walk WalkRoute(std::initializer_list<engine::Vec3> points, float tolerance = 0.3f,
                   double timeoutSeconds = 30.0) const {
        Walk walk;
        if (!character) return walk;
        const std::vector<engine::Vec3> route(points);
        const float frameSeconds = static_cast<float>(engine::Clock::ToSeconds(world.clock.frameStepTicks));
        const int maxFrames = static_cast<int>(timeoutSeconds / static_cast<double>(frameSeconds));
        size_t next = 0;
        float best = 1e30f;
        int stalled = 0;
        int detours = 0;
        while (next < route.size() && walk.frames < maxFrames) {
            const bool last = next + 1 == route.size();
            const float d = Flat(route[next] - Position());
            // The character still moves one frame after the stick lets go.
            const float step = std::fabs(Player()->_speed) * frameSeconds + 1e-3f;
            if (d <= (last ? std::max(step, tolerance * 0.5f) : std::max(step, tolerance))) {
                ++next;
                best = 1e30f;
                continue;
            }
            PushToward(route[next]);
            world.Step();
            ++walk.frames;
            if (d < best - 0.01f) {
                best = d;
                stalled = 0;
            } else if (++stalled > kStallFrames) {
                // Something stands in the way: step aside, to alternate sides, and try again.
                if (detours == kMaxDetours) break;
                const float side = detours % 2 == 0 ? 70.0f : -70.0f;
                ++detours;
                const engine::Vec3 ahead = route[next] - Position();
                const engine::Vec3 aside = engine::Quat::AngleAxis(side, engine::Vec3::Up()) * ahead;
                for (int i = 0; i < kDetourFrames && walk.frames < maxFrames; ++i, ++walk.frames) {
                    PushToward(Position() + aside);
                    world.Step();
                }
                best = 1e30f;
                stalled = 0;
            }
        }
        Release();
        for (int i = 0; i < 12; ++i, ++walk.frames) world.Step();
        walk.distance = Flat(route.back() - Position());
        walk.reached = walk.distance <= tolerance;
        return walk;
    }

    /// Walks to the centre of `zone` (its first collider's centre, else its position) and stands.
    Walk WalkInto(const engine::SceneObject* zone, double timeoutSeconds = 30.0) const {
        if (zone == nullptr) return {};
        engine::Vec3 centre = zone->transform().Position();
        if (const engine::Collider* c = zone->GetComponent<engine::Collider>()) {
            const engine::Bounds b = c->WorldBounds();
            centre = {b.Center().x, centre.y, b.Center().z};
        }
        return WalkTo(centre, 0.3f, timeoutSeconds);
    }

private:
    static constexpr int kStallFrames = 15;   // frames without 1 cm of headway
    static constexpr int kMaxDetours = 4;     // side steps before a walk gives up
    static constexpr int kDetourFrames = 20;  // frames of one side step

    static float Flat(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

    engine::World& world;
    engine::Handle<ThirdPersonController> character;
    engine::Handle<engine::ScriptedInput> stick;
};
