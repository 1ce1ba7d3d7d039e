// Passenger stops on the real park scene: the boat root shown as the park's boat start shows it,
// the drive control held through the HUD, and at every stop the ship halts, the stop's riders
// walk aboard to their seats and the ship sails on. Also the riders' templates, a second contact
// at a stop and a ship short of seats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipManager.h"
#include "boat/SpotTarget.h"
#include "boat/StopManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/spline/SplineFollower.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"
#include "park/interface/AudioManager.h"
#include "park/visitors/NpcController.h"
#include "sdk/Analytics.h"
#include "support/ParkLaunch.h"

namespace {

using engine::SceneObject;

// Only an exact name match counts, so a longer event that starts with the same text adds nothing.
// Tests that start several runs and expect 1 for the same event in each need the log to start
// empty with each run.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

// The walk starts at the object itself, so an object counts as being under itself. A null object
// gives false.
bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
    for (const engine::Transform* t = o ? &o->transform() : nullptr; t != nullptr; t = t->Parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// A player past the tutorial in the park, about to leave for level `levelNo`.
class BoatLevelRun {
public:
    // `levelNo` counts from 0 and indexes `Levels` directly. The preferences are written before
    // the park is loaded, so that the start-up finds them in place. The search for the controller
    // passes true because the boat root may still be switched off here.
    explicit BoatLevelRun(int levelNo = 0) {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        engine::Prefs::SetInt("LevelNo", levelNo);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();
        root = park->BoatScene.Get();
        boat = root->GetComponentInChildren<BoatSceneManager>(true);
        level = boat->Levels[static_cast<size_t>(levelNo)].Get();
        engine::Transform* drive = root->transform().Find("BoatCanvas/DriveControl");
        // A missing drive control leaves this null instead of failing here. The frame helpers then
        // still step the world, and the waits run out at their frame limits.
        driveControl = drive ? drive->gameObject()->GetComponent<engine::PointerEvents>() : nullptr;
    }

    /// Shows the boat root as the park's boat start does, unless the start-up showed it already.
    /// The crossing craft are taken off the water: these runs are about the stops.
    void StartLevel() {
        // The seat counter is static, so it would carry the last level's count into the next run
        // and seat the first riders too far along. It is cleared before the root goes on.
        ShipManager::currentPosIndex = 0;
        // On a second call with the root still on, this line does nothing, so the call just clears
        // the counter and takes the craft away again.
        if (!root->activeSelf()) root->SetActive(true);
        world.Step();
        for (const std::string_view tag : {Tags::Obstacles, Tags::BigObstacle})
            for (auto* c : level->gameObject()->GetComponentsInChildren<engine::Collider>())
                if (c->gameObject()->CompareTag(tag)) c->gameObject()->SetActive(false);
    }

    // Read again on every call, because a restart or a change of ship replaces the object. A
    // pointer kept from before a restart must not be used after it.
    [[nodiscard]] ShipManager* Ship() const {
        SceneObject* o = boat->CurrentBoat.Get();
        return o ? o->GetComponent<ShipManager>() : nullptr;
    }
    [[nodiscard]] engine::SplineFollower* Follower() const { return boat->mSplineController.Get(); }
    // A halt shows as a disabled follower, not as a speed of zero, so a ship merely slowing down
    // is not halted. Without a follower the answer is false, and a wait for a halt then times out.
    [[nodiscard]] bool Halted() const { return Follower() != nullptr && !Follower()->IsEnabled(); }

    /// Holds the drive control (pressing again whenever it was let go) for one frame.
    void HoldDriveFrame() {
        if (driveControl && !driveControl->IsHeld()) driveControl->PointerDown();
        world.Step();
    }
    /// Holds the drive until the ship halts at a stop; false after `seconds` without one.
    bool SailToNextStop(double seconds = 90.0) {
        // Seconds become frames at 60 a second, so the default 90 gives at most 5400 frames. The
        // halt is tested after the step, which means the call returns on the very frame the ship
        // stops.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            HoldDriveFrame();
            if (Halted()) return true;
        }
        return false;
    }
    /// Frames until the halted ship is released, at most `seconds`; -1 when it stays halted.
    int FramesUntilReleased(double seconds = 10.0) {
        // Counting from 1 makes the result the number of frames stepped, including the one that
        // released the ship. A success is thus at least 1, and callers can test for more than 0 to
        // rule out the -1.
        for (int frame = 1; frame <= static_cast<int>(seconds * 60.0); ++frame) {
            HoldDriveFrame();
            if (!Halted()) return frame;
        }
        return -1;
    }

    engine::World world;
    ParkManager* park = nullptr;
    SceneObject* root = nullptr;
    BoatSceneManager* boat = nullptr;
    BoatLevel* level = nullptr;
    engine::PointerEvents* driveControl = nullptr;
};

// Plain pointers for use within one check; they own nothing and must not be kept across a restart.
struct Seat {
    const SpotTarget* seat;
    const NpcController* rider;
};

/// The seats of `ship` that hold `riders`, in boarding order from seat `first` on.
std::vector<Seat> SeatsOf(const ShipManager& ship, const std::vector<engine::Handle<NpcController>>& riders,
                          int first) {
    // There is no bounds check: `first` plus the number of riders must not exceed the ship's
    // seats. With `first` 3 and two riders the pairs are seat 3 with rider 0 and seat 4 with rider
    // 1.
    std::vector<Seat> out;
    for (size_t i = 0; i < riders.size(); ++i)
        out.push_back({ship.spotTargets[static_cast<size_t>(first) + i].Get(), riders[i].Get()});
    return out;
}

// Each level gets its own world, and one ship sails through all its stops in order. `seated`
// carries over from stop to stop, so a seat given out twice or skipped shows up at the next stop.
TEST(PassengerStops, AtEveryStopOfEveryLevelTheShipHaltsItsRidersSitDownAndItSailsOn) {
    for (int levelNo = 0; levelNo < 6; ++levelNo) {
        SCOPED_TRACE("level " + std::to_string(levelNo + 1));
        BoatLevelRun run(levelNo);
        run.StartLevel();
        ShipManager* ship = run.Ship();
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(run.driveControl, nullptr);

        const engine::AudioSource* sitting = AudioManager::instance->BoatNPCSittingAudioSource.Get();
        ASSERT_NE(sitting, nullptr);
        // The source may have played before the first stop, so later checks use the difference
        // from this count.
        const int sitSoundsBefore = sitting->PlayCount();
        int seated = 0;
        for (const auto& stopHandle : run.level->stopManagers) {
            const StopManager* stop = stopHandle.Get();
            SCOPED_TRACE(stop->gameObject()->name);
            // The riders are already standing at the stop before the ship gets there; the arrival
            // does not create them.
            ASSERT_EQ(static_cast<int>(stop->Riders.size()), stop->SpawnNPCs);
            ASSERT_TRUE(run.SailToNextStop()) << "the ship never halted";
            EXPECT_EQ(run.boat->StopNumber, stop->StopNumber);
            EXPECT_EQ(Sent("level_" + std::to_string(levelNo + 1) + "_boat_passenger_pickup" +
                           std::to_string(stop->StopNumber)),
                      1);
            // While the riders board, the HUD is off and the cut-scene camera is on. Both must be
            // reversed by the time the ship is released, which is checked again below.
            EXPECT_FALSE(run.boat->BoatSceneHud->IsEnabled());
            EXPECT_TRUE(ship->CutSceneCamera->gameObject()->activeSelf());

            const engine::Vec3 haltedAt = ship->transform()->Position();
            // The wait keeps holding the drive control, so the distance check also shows that a
            // held press cannot move a halted ship. The position is read after the releasing
            // frame, hence the allowance of half a unit.
            ASSERT_GT(run.FramesUntilReleased(), 0) << "the ship was never released";
            EXPECT_LT(engine::Distance(ship->transform()->Position(), haltedAt), 0.5f) << "it moved while halted";
            EXPECT_TRUE(run.boat->BoatSceneHud->IsEnabled());
            EXPECT_FALSE(ship->CutSceneCamera->gameObject()->activeSelf());
            EXPECT_FALSE(run.boat->once) << "the next press starts the drive from this stop";

            // Every rider is aboard, in its own seat in boarding order, and sits on the deck.
            for (const Seat& s : SeatsOf(*ship, stop->Riders, seated)) {
                // A rider handle that has gone null would mean the boarding lost or destroyed the
                // visitor, so the loop stops before using it.
                ASSERT_NE(s.rider, nullptr);
                EXPECT_EQ(s.seat->passenger.Get(), s.rider->gameObject());
                EXPECT_TRUE(s.seat->onTargetReached) << s.seat->gameObject()->name;
                EXPECT_EQ(s.seat->mineBotAi.Get(), s.rider);
                EXPECT_TRUE(s.rider->onBoard);
                EXPECT_TRUE(IsUnder(s.rider->gameObject(), ship->gameObject()));
            }
            // From here `seated` includes this stop. If the first stop has 2 riders and the second
            // 3, it goes from 0 to 2 to 5, and the sit sounds, the passenger list and the seat
            // counter must all agree with it.
            seated += stop->SpawnNPCs;
            EXPECT_EQ(sitting->PlayCount() - sitSoundsBefore, seated);
            EXPECT_EQ(static_cast<int>(ship->NpcOnboard.size()), seated);
            EXPECT_EQ(ShipManager::currentPosIndex.Value(), seated);

            // Sixty frames are about a second of driving. The distance is measured from the place
            // of the halt, so it proves the ship really left the stop and was not just enabled
            // again.
            for (int i = 0; i < 60; ++i) run.HoldDriveFrame();
            EXPECT_GT(engine::Distance(ship->transform()->Position(), haltedAt), 3.0f) << "it did not sail on";
        }
        // The passengers ride with the ship.
        for (const auto& passenger : ship->NpcOnboard) {
            // The check comes after the last stop, so the earliest passengers have been carried
            // along the longest. One left behind on the water would be far more than 12 units
            // away.
            ASSERT_NE(passenger.Get(), nullptr);
            EXPECT_LT(engine::Distance(passenger->transform()->Position(), ship->transform()->Position()), 12.0f);
        }
    }
}

// The limit is inclusive: exactly 2 units seats the passenger and 2.01 does not. A bare world is
// enough, because the seat looks at the distance to its passenger and the rider here has no
// visitor component.
TEST(ShipSeat, APassengerWithinTwoUnitsIsSeatedAndOneFurtherIsNot) {
    struct Case {
        float distance;
        bool seated;
    };
    for (const Case c : {Case{2.0f, true}, Case{2.01f, false}}) {
        SCOPED_TRACE(c.distance);
        engine::World world;
        SceneObject* seatObject = world.CreateObject("Seat");
        auto* seat = seatObject->AddComponent<SpotTarget>();
        SceneObject* rider = world.CreateObject("Rider");
        rider->transform().SetPosition({c.distance, 0.0f, 0.0f});
        // The seat has one frame of its own before it is given a passenger, and the next step is
        // the one in which it measures the distance.
        world.Step();
        seat->isSpotOccupied = true;
        seat->passenger = rider;
        world.Step();
        EXPECT_EQ(seat->onTargetReached, c.seated);

        seatObject->SetActive(false);  // a seat hidden with its ship is free again
        // Hiding clears both flags. For `onTargetReached` just the 2.0 case proves this, since at
        // 2.01 it was never set.
        EXPECT_FALSE(seat->isSpotOccupied);
        EXPECT_FALSE(seat->onTargetReached);
    }
}

// With no riders the three seconds run from the arrival. With two, the last one sets off 0.4 s
// after the arrival, which gives 3.4 s.
TEST(PassengerStops, TheShipIsReleasedThreeSecondsAfterItsLastRiderSetOff) {
    struct Case {
        int riders;
        double releasedAfter;  // game seconds from the arrival
    };
    for (const Case c : {Case{0, 3.0}, Case{2, 3.4}}) {
        SCOPED_TRACE(std::to_string(c.riders) + " riders");
        BoatLevelRun run;
        // The number is changed before the level starts, because the riders are created at the
        // start and a later change would not add or remove any.
        run.level->stopManagers.front()->SpawnNPCs = c.riders;
        run.StartLevel();
        ASSERT_TRUE(run.SailToNextStop());
        EXPECT_EQ(Sent("level_1_boat_passenger_pickup1"), 1);
        const int frames = run.FramesUntilReleased();
        // At 60 frames a second 3.4 s is 204 frames, and the margin of 0.05 s allows three frames
        // either way.
        const double released = frames / 60.0;
        EXPECT_GT(released, c.releasedAfter - 0.05);
        EXPECT_LT(released, c.releasedAfter + 0.05);
        EXPECT_EQ(static_cast<int>(run.Ship()->NpcOnboard.size()), c.riders);
    }
}

TEST(PassengerStops, ASecondContactAtTheSameStopSendsNoRiderAgain) {
    BoatLevelRun run;
    run.StartLevel();
    ShipManager* ship = run.Ship();
    const StopManager* stop = run.level->stopManagers.front().Get();
    ASSERT_TRUE(run.SailToNextStop());
    // One frame of boarding passes first, so the new contact falls in the middle of a boarding
    // that is already running.
    run.HoldDriveFrame();

    // The ship's zone goes off and on while it overlaps the stop: a fresh contact.
    auto* trigger = ship->GetComponent<engine::BoxCollider>();
    // The frame between off and on is needed: switched off and on within one frame, the collider
    // might never lose its contact, and no second one would be reported.
    trigger->SetEnabled(false);
    run.HoldDriveFrame();
    trigger->SetEnabled(true);
    ASSERT_GT(run.FramesUntilReleased(), 0);

    EXPECT_EQ(Sent("level_1_boat_passenger_pickup1"), 1);
    ASSERT_EQ(ship->NpcOnboard.size(), stop->Riders.size());
    // Same riders, same order and same length: a rider sent twice would appear twice in the list.
    for (size_t i = 0; i < stop->Riders.size(); ++i) EXPECT_EQ(ship->NpcOnboard[i], stop->Riders[i]);
    EXPECT_EQ(ShipManager::currentPosIndex.Value(), stop->SpawnNPCs);
    // Seats fill from index 0, so the one at index `SpawnNPCs` is the first a repeated boarding
    // would take. The ship needs at least one seat more than the stop has riders.
    EXPECT_FALSE(ship->spotTargets[static_cast<size_t>(stop->SpawnNPCs)]->isSpotOccupied);
}

TEST(PassengerStops, RidersComeFromTheParksTemplatesConsecutiveOnesDifferingWhileThereAreTwoOrMore) {
    struct Case {
        int templates;
        int riders;  // expected
        bool logged;
    };
    for (const Case c : {Case{4, 5, false}, Case{2, 5, false}, Case{1, 5, false}, Case{0, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.templates) + " templates");
        BoatLevelRun run;
        // The list is cut before the level starts, since the riders are picked from it at that
        // moment.
        run.park->Npcs.resize(static_cast<size_t>(c.templates));
        StopManager* stop = run.level->stopManagers.front().Get();
        stop->SpawnNPCs = 5;
        // Missing spawn points are filled with copies of the first, so all five riders have one
        // and the case depends on the templates alone.
        stop->SpawnPoints.resize(5, stop->SpawnPoints.front());
        engine::LogCapture log;
        run.StartLevel();

        ASSERT_EQ(static_cast<int>(stop->Riders.size()), c.riders);
        EXPECT_EQ(log.Contains("no visitor templates", engine::LogLevel::Warning), c.logged);
        std::vector<int> picks;
        for (const auto& rider : stop->Riders) {
            // A rider's name begins with the name of its template, which is how the pick is
            // recovered. The first match wins, so no template's name may be the beginning of a
            // later one's.
            const auto it = std::find_if(run.park->Npcs.begin(), run.park->Npcs.end(), [&](const auto& t) {
                return rider->gameObject()->name.rfind(t->name, 0) == 0;
            });
            ASSERT_NE(it, run.park->Npcs.end()) << rider->gameObject()->name;
            picks.push_back(static_cast<int>(it - run.park->Npcs.begin()));
            EXPECT_TRUE(IsUnder(rider->gameObject(), stop->gameObject()));
        }
        // With two templates both rules leave a single sequence: 1, 0, 1, 0, 1. The guard also
        // keeps `front()` away from the empty list of the case without templates.
        if (c.templates >= 2) {
            EXPECT_NE(picks.front(), 0) << "the first rider of a stop is never template 0";
            for (size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]);
        }
        if (c.templates == 1) {
            for (int pick : picks) EXPECT_EQ(pick, 0);
        }
    }
}

// One point is left, so the first rider gets it and the rest fall back to the stop's own position.
// The stop must have at least two riders, or front and back would be the same one.
TEST(PassengerStops, RidersWithoutASpawnPointWaitAtTheStopItself) {
    BoatLevelRun run;
    StopManager* stop = run.level->stopManagers.front().Get();
    stop->SpawnPoints.resize(1);
    engine::LogCapture log;
    run.StartLevel();
    ASSERT_EQ(static_cast<int>(stop->Riders.size()), stop->SpawnNPCs);
    EXPECT_TRUE(log.Contains("no spawn point", engine::LogLevel::Warning));
    EXPECT_EQ(stop->Riders.front()->transform()->Position(), stop->SpawnPoints.front()->transform().Position());
    EXPECT_EQ(stop->Riders.back()->transform()->Position(), stop->transform()->Position());
}

TEST(PassengerStops, AShipShortOfSeatsLeavesTheExtraRidersAshoreAndSailsOn) {
    BoatLevelRun run;
    run.StartLevel();
    ShipManager* ship = run.Ship();
    const StopManager* stop = run.level->stopManagers.front().Get();
    // With a single seat left, two riders are the fewest that leave somebody without one.
    ASSERT_GE(stop->SpawnNPCs, 2);
    // The seats are cut after the start, because the ship does not exist before it.
    ship->spotTargets.resize(1);
    engine::LogCapture log;
    ASSERT_TRUE(run.SailToNextStop());
    ASSERT_GT(run.FramesUntilReleased(), 0);
    EXPECT_TRUE(log.Contains("stays ashore", engine::LogLevel::Warning));
    ASSERT_EQ(ship->NpcOnboard.size(), 1u);
    EXPECT_EQ(ship->NpcOnboard.front(), stop->Riders.front());
    EXPECT_FALSE(stop->Riders.back()->onBoard);
}

TEST(PassengerStops, ARestartStopsTheBoardingAndGivesEveryStopFreshRiders) {
    BoatLevelRun run;
    run.StartLevel();
    StopManager* stop = run.level->stopManagers.front().Get();
    ASSERT_TRUE(run.SailToNextStop());
    // The handles are copied, because the stop's own list is filled anew by the restart. The
    // copies then read null once the old riders are destroyed.
    const std::vector<engine::Handle<NpcController>> first = stop->Riders;
    run.HoldDriveFrame();

    run.boat->Restartlevel();
    run.driveControl->PointerUp();
    // The control is let go, so the new ship stays at its start. Five seconds outlast a boarding's
    // wait of about three, so one that survived the restart would have acted on the new ship by
    // now.
    for (int i = 0; i < 5 * 60; ++i) run.world.Step();
    for (const auto& rider : first) EXPECT_EQ(rider.Get(), nullptr);
    EXPECT_EQ(static_cast<int>(stop->Riders.size()), stop->SpawnNPCs);
    EXPECT_TRUE(run.Follower()->IsEnabled()) << "the new ship is not held by the old boarding";
    ShipManager* ship = run.Ship();
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->NpcOnboard.empty());
    // The restart itself has cleared the counter, as no `StartLevel` call has come in between.
    EXPECT_EQ(ShipManager::currentPosIndex.Value(), 0);

    // The replay boards the fresh riders at the same stop.
    run.StartLevel();
    ASSERT_TRUE(run.SailToNextStop());
    ASSERT_GT(run.FramesUntilReleased(), 0);
    // `ship` was fetched after the restart, so it is the ship that has just boarded them.
    ASSERT_EQ(ship->NpcOnboard.size(), stop->Riders.size());
    for (size_t i = 0; i < stop->Riders.size(); ++i) EXPECT_EQ(ship->NpcOnboard[i], stop->Riders[i]);
}

}  // namespace
