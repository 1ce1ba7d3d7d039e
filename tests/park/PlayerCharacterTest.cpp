// The character on the real park scene, steered through the scripted touch stick: walking a
// route, ground and walls, the stop on release and a quick re-touch, jumps and falls, and the
// animator parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Scenes.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterMover.h"
#include "park/core/ParkManager.h"
#include "park/character/SingleJoystick.h"
#include "park/character/ThirdPersonController.h"
#include "support/PlayerDriver.h"
#include "support/ParkLaunch.h"

namespace {

// A saved park past the tutorial, loaded and run for its first frame.
struct Park {
    // The pointers below reach into this world's objects, so they are good only while the fixture
    // lives.
    engine::World world;
    ParkManager* park = nullptr;
    ThirdPersonController* player = nullptr;

    Park() {
        // The saved state has to be in the preferences before the scene loads, so that the park
        // starts past the tutorial.
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        park = park_test::LoadPark(world);
        // Stays null when the park did not load. Anim(), Mover() and Input() dereference it
        // unchecked, so they need a loaded park.
        player = park ? park->PlayerController.Get() : nullptr;
        world.Step();
    }
    [[nodiscard]] engine::Animator& Anim() const { return *player->GetComponent<engine::Animator>(); }
    [[nodiscard]] engine::CharacterMover& Mover() const { return *player->GetComponent<engine::CharacterMover>(); }
    [[nodiscard]] engine::InputHolder& Input() const { return *player->GetComponent<engine::InputHolder>(); }
    [[nodiscard]] engine::InputSystem& Devices() { return world.System<engine::InputSystem>(); }
};

// Distance on the ground plane. Height is left out, so a jump or a fall does not count as
// movement: offsets of 3 in x and 4 in z give 5 at any y.
float Flat(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST(PlayerWalk, ARouteWithTheStickReachesEachPointAtWalkingSpeedAndStopsOnRelease) {
    Park p;
    ASSERT_NE(p.player, nullptr);
    EXPECT_FLOAT_EQ(p.player->MoveSpeed, 7.3f);
    PlayerDriver drive(p.world);

    // After the first point the legs are 6, 8 and 6 metres with a right angle at each turn, so the
    // walk is steered in three different directions.
    const engine::Vec3 route[] = {{-6, 0, -34}, {-6, 0, -28}, {-14, 0, -28}, {-14, 0, -34}};
    for (engine::Vec3 point : route) {
        PlayerDriver::Walk walk = drive.WalkTo(point);
        EXPECT_TRUE(walk.reached) << point.x << "," << point.z << " missed by " << walk.distance;
        EXPECT_FALSE(p.player->IsEnabled()) << "a standing character's controller is off";
        EXPECT_FLOAT_EQ(p.player->_speed, 0.0f);
    }

    // On a long straight the speed settles at exactly the walking speed.
    drive.PushToward({-14, 0, -22});
    // The walks above ended with the stick released, and after a first release speed changes are
    // instant, so half a second is ample for the speed to settle.
    p.world.RunFor(0.5);
    EXPECT_FLOAT_EQ(p.player->_speed, 7.3f);
    const engine::Vec3 before = drive.Position();
    drive.Frames(30);
    // Thirty frames are half a second: 7.3 * 0.5 = 3.65 metres, checked to within two centimetres.
    EXPECT_NEAR(Flat(drive.Position(), before), 7.3f * 0.5f, 0.02f);

    // Let go: one more frame on the old input, then it stands still.
    drive.Release();
    drive.Frames(2);
    const engine::Vec3 stopped = drive.Position();
    p.world.RunFor(1.0);
    EXPECT_FLOAT_EQ(Flat(drive.Position(), stopped), 0.0f);
}

TEST(PlayerWalk, WalkIntoAZoneStandsInsideItsBox) {
    Park p;
    PlayerDriver drive(p.world);
    engine::SceneObject* zone = p.world.Find("CheerleaderZone");
    ASSERT_NE(zone, nullptr);
    // WalkInto takes the zone object itself, so the test follows the zone if the scene moves it.
    PlayerDriver::Walk walk = drive.WalkInto(zone);
    EXPECT_TRUE(walk.reached) << walk.distance;
    engine::Bounds box = zone->GetComponent<engine::Collider>()->WorldBounds();
    engine::Vec3 at = drive.Position();
    // The comparison is strict and covers x and z only. Height does not decide whether the
    // character stands in a zone.
    EXPECT_TRUE(at.x > box.min.x && at.x < box.max.x && at.z > box.min.z && at.z < box.max.z);
}

TEST(PlayerWalk, TheCharacterStaysOnTheGroundAndAWallStopsIt) {
    Park p;
    PlayerDriver drive(p.world);
    ASSERT_TRUE(drive.WalkTo({-23, 0, -36}).reached);

    // Push into the gate wall (its north face at z = -39.5) for two seconds.
    float lowest = 1e9f;
    // The push is renewed on each of the 120 frames, so the aim is kept while the wall holds the
    // character back.
    for (int i = 0; i < 120; ++i) {
        drive.PushToward({-23, 0, -45});
        p.world.Step();
        // The start value of 1e9 lies above any real height, so the first frame replaces it and
        // the minimum covers the whole push.
        lowest = std::min(lowest, drive.Position().y);
        EXPECT_TRUE(p.player->Grounded);
    }
    const float capsuleRadius = p.Mover().radius;
    // The position is the capsule's centre, so it stops one radius north of the face: a radius of
    // 0.5 would give z = -39.0. This bound catches sinking into the wall, the next one catches
    // stopping short of it.
    EXPECT_GE(drive.Position().z, -39.5f + capsuleRadius - 0.01f);
    EXPECT_NEAR(drive.Position().z, -39.5f + capsuleRadius, 0.05f);
    EXPECT_GE(lowest, -0.01f);
    // The stick is still held, so a character that the wall has brought to a halt keeps its
    // controller on.
    EXPECT_TRUE(p.player->IsEnabled());

    // A walk straight into the wall gives up where the wall stands.
    PlayerDriver::Walk blocked = drive.WalkTo({-23, 0, -45}, 0.3f, 5.0);
    // The target lies 5.5 metres behind the wall's face, far beyond the 0.3 passed to the walk, so
    // it can count as reached only by going through.
    EXPECT_FALSE(blocked.reached);
    EXPECT_GT(drive.Position().z, -39.5f);
}

TEST(PlayerStick, AQuickReTouchWithinTheReleaseDelayKeepsControl) {
    Park p;
    PlayerDriver drive(p.world);
    drive.PushToward({0, 0, -20});
    drive.Frames(20);
    drive.Release();
    drive.Frames(2);  // released, the stop is pending
    // A release does not switch the controller off itself. It schedules DisableThis, and that
    // delay is the gap in which a new touch can arrive.
    EXPECT_TRUE(p.player->IsInvoking("DisableThis"));
    drive.PushToward({0, 0, -20});
    p.world.RunFor(0.5);
    // Half a second is longer than the release delay, so a stop that the new touch had failed to
    // cancel would have switched the controller off by now.
    EXPECT_TRUE(p.player->IsEnabled());
    EXPECT_FALSE(p.player->IsInvoking("DisableThis"));
    const engine::Vec3 before = drive.Position();
    drive.Frames(10);
    // Ten frames at 7.3 metres per second are about 1.2 metres, so passing 1.0 needs nearly full
    // speed throughout.
    EXPECT_GT(Flat(drive.Position(), before), 1.0f);
}

TEST(PlayerStick, PressAndReleaseInOneFrameEnablesThenStartsTheStop) {
    Park p;
    PlayerDriver drive(p.world);
    drive.Stand(0.3);  // nothing was pressed: the controller stays on
    EXPECT_TRUE(p.player->IsEnabled());
    // Switched off by hand, so that the enabled state checked below can come only from the press.
    p.player->SetEnabled(false);

    // Both events are queued before a single step, so one frame has to handle the press first and
    // the release after it.
    p.Devices().PressStick(0, {0.0f, 1.0f});
    p.Devices().ReleaseStick(0);
    p.world.Step();
    EXPECT_TRUE(p.player->IsEnabled());
    EXPECT_TRUE(p.player->IsInvoking("DisableThis"));
    // Longer than the release delay, so the scheduled stop has run.
    p.world.RunFor(0.2);
    EXPECT_FALSE(p.player->IsEnabled());
}

TEST(PlayerStick, TheFirstReleaseMakesEverySpeedChangeInstant) {
    Park p;
    PlayerDriver drive(p.world);
    EXPECT_FLOAT_EQ(p.player->SpeedChangeRate, 10.0f);
    drive.PushToward({0, 0, -20});
    drive.Frames(2);  // the bridge passes the axes late; the controller moves on them next frame
    EXPECT_GT(p.player->_speed, 0.0f);
    EXPECT_LT(p.player->_speed, 7.3f) << "before any release the speed ramps up";

    // This is the first release in the test, and it raises the change rate from 10 to 10000 for
    // good.
    drive.Stand(0.5);
    EXPECT_FLOAT_EQ(p.player->SpeedChangeRate, 10000.0f);
    drive.PushToward({0, 0, -20});
    drive.Frames(2);
    // Two frames after the touch the speed is already within a thousandth of full. The third frame
    // must then hit 7.3 exactly, with no remainder left from the ramp.
    EXPECT_NEAR(p.player->_speed, 7.3f, 1e-3f);
    drive.Frames(1);
    EXPECT_FLOAT_EQ(p.player->_speed, 7.3f);
}

TEST(PlayerJump, AJumpStartsAtSixMetresPerSecondOnlyFromTheGroundAfterTheTimeout) {
    Park p;
    PlayerDriver drive(p.world);
    drive.PushToward({0, 0, -33});  // held, so the controller stays on
    p.world.RunFor(0.6);            // past the jump timeout
    ASSERT_TRUE(p.player->Grounded);

    p.Input().JumpInput(true);
    p.world.Step();
    // Gravity of 15 already acts in the frame of the jump: 6.0 - 15 / 60 = 5.75 metres per second.
    EXPECT_NEAR(p.Mover().Velocity().y, 6.0f - 15.0f / 60.0f, 1e-3f);
    EXPECT_TRUE(p.Anim().GetBool("Jump"));

    // A jump pressed in the air is dropped.
    p.world.RunFor(0.2);
    // A jump at 6 against a gravity of 15 stays up for 2 * 6 / 15 = 0.8 seconds, so 0.2 seconds
    // in, the character is well off the ground.
    ASSERT_FALSE(p.player->Grounded);
    p.Input().JumpInput(true);
    p.world.Step();
    // The request has to be cleared in the air, or it would fire as a second jump on landing.
    EXPECT_FALSE(p.Input().jump);

    // Landed: a jump pressed before the timeout waits, then goes.
    int guard = 0;
    while (!p.player->Grounded && ++guard < 200) p.world.Step();
    // The loop gives up after 200 frames, over three seconds against a flight of 0.8, so a
    // character that never lands fails here and does not hang the test.
    ASSERT_TRUE(p.player->Grounded);
    p.Input().JumpInput(true);
    p.world.RunFor(0.2);
    EXPECT_TRUE(p.Input().jump) << "kept until the timeout has run out";
    EXPECT_NEAR(drive.Position().y, 0.0f, 0.01f);
    p.world.RunFor(0.5);
    // The waiting jump started after the previous check, so it has had at most half of a second of
    // its 0.8 second flight and is still in the air.
    EXPECT_GT(drive.Position().y, 0.1f);
}

TEST(PlayerJump, FreeFallWaitsForTheFallTimeoutWithoutGround) {
    Park p;
    PlayerDriver drive(p.world);
    drive.PushToward({0, 0, -33});
    p.world.RunFor(0.6);
    p.Input().JumpInput(true);
    int guard = 0;
    while (p.player->Grounded && ++guard < 10) p.world.Step();
    // The loop stops at the first frame without ground, so the fall timeout is measured from here
    // and not from the jump request.
    ASSERT_FALSE(p.player->Grounded);
    EXPECT_FALSE(p.Anim().GetBool("FreeFall"));
    p.world.RunFor(0.1);
    EXPECT_FALSE(p.Anim().GetBool("FreeFall")) << "about 0.12 s without ground";
    p.world.RunFor(0.1);
    // The rise alone lasts 6 / 15 = 0.4 seconds, so the character may still be going up. The flag
    // depends on the time without ground, not on falling.
    EXPECT_TRUE(p.Anim().GetBool("FreeFall"));
    EXPECT_FALSE(p.Anim().GetBool("Grounded"));
}

TEST(PlayerJump, AStickReleasedInTheAirHoldsTheCharacterAtItsHeightUntilTouchedAgain) {
    Park p;
    PlayerDriver drive(p.world);
    drive.PushToward({0, 0, -33});
    p.world.RunFor(0.6);
    p.Input().JumpInput(true);
    // After a tenth of a second the jump has risen about half a metre, which leaves room above the
    // 0.3 checked below.
    p.world.RunFor(0.1);
    drive.Release();
    p.world.RunFor(0.2);
    // The release stops the controller in the air too, once its delay has run out.
    ASSERT_FALSE(p.player->IsEnabled());
    const float height = drive.Position().y;
    EXPECT_GT(height, 0.3f);
    p.world.RunFor(1.0);
    // With the controller off nothing moves the character, gravity included, so the height must be
    // equal and not merely close.
    EXPECT_FLOAT_EQ(drive.Position().y, height);

    drive.PushToward({0, 0, -33});
    // The touch switches the controller back on and the interrupted jump goes on. One and a half
    // seconds cover the rest of it and the landing.
    p.world.RunFor(1.5);
    EXPECT_NEAR(drive.Position().y, 0.0f, 0.01f);
    EXPECT_TRUE(p.player->Grounded);
}

TEST(PlayerAnimator, ParametersFollowTheWalkAndTheStop) {
    Park p;
    PlayerDriver drive(p.world);
    engine::Animator& anim = p.Anim();
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(anim.GetBool("Grounded"));

    drive.PushToward({0, 0, -20});
    // Nothing has been released yet, so the speed still ramps up slowly and the parameter needs
    // this time to come close to 7.3.
    p.world.RunFor(1.5);
    EXPECT_NEAR(anim.GetFloat("Speed"), 7.3f, 0.01f);
    EXPECT_NEAR(anim.GetFloat("MotionSpeed"), 1.0f, 1e-4f) << "a full push of the analog stick";
    EXPECT_TRUE(anim.GetBool("Grounded"));
    EXPECT_FALSE(anim.GetBool("Jump"));
    EXPECT_FALSE(anim.GetBool("FreeFall"));

    drive.PushToward({0, 0, -20});
    // The axes for world forward, turned by the camera's yaw, at half of their length. The direct
    // press replaces the full push made just before.
    engine::Vec2 half = engine::ScriptedInput::StickAxesToward({0, 0, 1}, PlayerDriver::CameraYaw()) * 0.5f;
    drive.Stick().PressStick(half);
    drive.Frames(3);
    // MotionSpeed follows how far the stick is pushed, so half of the deflection gives 0.5.
    EXPECT_NEAR(anim.GetFloat("MotionSpeed"), 0.5f, 1e-3f);

    drive.Stand(0.5);
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 0.0f);
}

TEST(PlayerAnimator, GiveTicketPoseLastsHalfASecondAndTheHoverboardPoseStays) {
    Park p;
    engine::Animator& anim = p.Anim();
    p.player->PlayGiveTicketAnimation();
    EXPECT_EQ(anim.GetInteger("AnimState"), 1);
    // The two waits bracket the half second: state 1 still holds at 0.4 and the default 0 is back
    // at 0.6.
    p.world.RunFor(0.4);
    EXPECT_EQ(anim.GetInteger("AnimState"), 1);
    p.world.RunFor(0.2);
    EXPECT_EQ(anim.GetInteger("AnimState"), 0);

    p.player->PlayIdleHoverboardingAnimation();
    // Twice the length of the ticket pose. State 2 has no timed reset, so it is still there.
    p.world.RunFor(1.0);
    EXPECT_EQ(anim.GetInteger("AnimState"), 2);
}

TEST(PlayerAnimator, WithoutAnAnimatorThePosesAreSkippedAndTheDelayedResetStillRuns) {
    Park p;
    p.world.Destroy(p.player->GetComponent<engine::Animator>());
    // One frame passes between the removal and the calls, so the poses are requested with the
    // animator already gone.
    p.world.Step();
    p.player->PlayGiveTicketAnimation();
    // The reset is scheduled although no pose could be set. It has to cope with the absent
    // animator when it fires half a second later.
    EXPECT_TRUE(p.player->IsInvoking("ChangeStateToDefault"));
    p.player->PlayIdleHoverboardingAnimation();
    p.world.RunFor(0.6);
    EXPECT_FALSE(p.player->IsInvoking("ChangeStateToDefault"));
    EXPECT_FALSE(p.player->_hasAnimator);
}

TEST(PlayerAudio, FootstepsAndLandingsPlayOnlyAboveHalfWeight) {
    Park p;
    auto& audio = p.world.System<engine::AudioSystem>();
    const uint64_t before = audio.ClipsPlayedAtPointCount();
    // Neither weight passes: 0.4 is below the threshold and 0.5 sits exactly on it, which does not
    // count as above.
    p.player->OnFootstep(0.4f);
    p.player->OnLand(0.5f);
    EXPECT_EQ(audio.ClipsPlayedAtPointCount(), before);
    p.player->OnFootstep(0.6f);
    p.player->OnLand(0.9f);
    // An assertion, because the lines below index the last two entries and need both to exist.
    ASSERT_EQ(audio.ClipsPlayedAtPointCount(), before + 2);
    const auto& played = audio.ClipsPlayedAtPoint();
    EXPECT_EQ(played[played.size() - 2].name, "Footstep");
    EXPECT_EQ(played.back().name, "Land");
    // The clip plays at a volume of 0.5, not at the weight of 0.9 passed in. The weight only
    // decides whether it plays.
    EXPECT_FLOAT_EQ(played.back().volume, 0.5f);

    // An empty clip list is a valid setup: even at full weight a footstep then plays nothing.
    p.player->FootstepAudioClips.clear();
    p.player->OnFootstep(1.0f);
    EXPECT_EQ(audio.ClipsPlayedAtPointCount(), before + 2);
}
