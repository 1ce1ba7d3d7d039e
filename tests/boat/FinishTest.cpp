// The finish of a boat level on the real park scene: the ship stops, its passengers join the
// park's visitor lists and walk in, the park's buffers make room, the money reward lands on the
// park's pile and the interstitial interval shortens.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "boat/FinishStop.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/nav/DestinationSetter.h"
#include "sdk/Analytics.h"
#include "support/BoatLaunch.h"

namespace {

using boat_test::BoatRun;
using Visitors = std::vector<engine::Handle<NpcController>>;

// Compares addresses and never reads through npc.
bool Listed(const Visitors& list, const NpcController* npc) {
    return std::any_of(list.begin(), list.end(), [npc](const auto& v) { return v.Get() == npc; });
}

/// The park's lists after a frame: nobody destroyed is listed, nobody twice in one list, every
/// listed visitor is one of the park's, and nobody waits in both buffers.
void ExpectListsSound(const ParkManager& park) {
    // Holds references, so the park's own lists are checked and not copies; the name labels the
    // failure message.
    const struct {
        const char* name;
        const Visitors& list;
    } lists[] = {{"AvailableNPC", park.AvailableNPC},
                 {"TotalNPCListInPark", park.TotalNPCListInPark},
                 {"OutsideParkBuffer", park.OutsideParkBuffer},
                 {"InsideParkBuffer", park.InsideParkBuffer}};
    for (const auto& l : lists) {
        // Fresh for each list, since one visitor may rightly stand in several lists but not twice
        // in the same one.
        std::set<const NpcController*> seen;
        for (const auto& v : l.list) {
            EXPECT_TRUE(v) << l.name << " lists a destroyed visitor";
            // An empty handle has already been reported above, and the checks below read through
            // it.
            if (!v) continue;
            EXPECT_TRUE(seen.insert(v.Get()).second) << l.name << " lists " << v->gameObject()->name << " twice";
            EXPECT_TRUE(Listed(park.TotalNPCListInPark, v.Get())) << l.name << " lists a visitor the park does not count";
        }
    }
    for (const auto& v : park.OutsideParkBuffer)
        EXPECT_FALSE(v && Listed(park.InsideParkBuffer, v.Get())) << "a visitor waits in both buffers";
}

// Returns the preparation instead of running it, with the arguments captured by value because it
// is called later, during the launch. LevelNo counts the levels already finished, so 0 means that
// the first level is being played.
std::function<void()> AfterLevels(int levelNo, int outside = 0, int segments = 0) {
    return [=] {
        boat_test::InThePark(outside)();
        // Written after InThePark has run, so these two values stand whatever it saved.
        engine::Prefs::SetInt("LevelNo", levelNo);
        engine::Prefs::SetInt("UnlockedSegments", segments);
    };
}

// A launched boat level with its ship and passengers. Call Board before Arrive: the handles must
// be taken while the passengers still exist. Both vectors keep boarding order, so index i is the
// same passenger in each. The raw pointers in aboard may be used just for passengers known to be
// kept, while the handles can be tested for any of them.
struct Arrival {
    BoatRun run;
    ShipManager* ship = nullptr;
    std::vector<NpcController*> aboard;
    std::vector<engine::Handle<NpcController>> handles;

    explicit Arrival(const std::function<void()>& prepare) : run(boat_test::Launch{.prepare = prepare}) {
        ship = run.Ship();
    }
    void Board(int passengers) {
        aboard = run.Board(ship, passengers);
        handles.assign(aboard.begin(), aboard.end());
    }
    FinishStop* Finish() const { return run.boat->CurrentLevel->gameObject()->GetComponentInChildren<FinishStop>(); }
    /// Drives the ship into the finish from just before it.
    void Arrive() {
        run.PlaceShip(ship, 0.9f);
        run.PlaceShip(ship, 1.0f);
    }
    [[nodiscard]] int Alive() const {
        return static_cast<int>(std::count_if(handles.begin(), handles.end(), [](const auto& h) { return bool(h); }));
    }
};

}  // namespace

// With nobody available in the park, the first level has room for five: passengers 0 to 4 stay and
// 5 to 7 are destroyed. No ride is open, so the reward is the flat 30 bills.
TEST(Finish, AFirstLevelStopsTheShipKeepsFiveOfEightPassengersPaysThirtyBillsAndSendsThemTowardTheGates) {
    Arrival a(boat_test::FirstRun);
    ParkManager& park = *a.run.park;
    ASSERT_TRUE(park.AvailableNPC.empty());
    // Analytics gets its start before the list is cleared further down, so the count covers what
    // the arrival sends.
    a.run.LetAnalyticsStart();
    a.Board(8);
    engine::Prefs::SetFloat("timedelay", 90.0f);
    const int bills = a.run.Bills();
    sdk::Analytics::ClearSentEvents();
    a.Arrive();

    const auto& sent = sdk::Analytics::SentEvents();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Level1_boat_complete"), 1);
    EXPECT_FALSE(a.run.boat->mSplineController->IsEnabled()) << "the ship stops";
    EXPECT_FALSE(a.run.boat->BoatSceneHud->IsEnabled());
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("timedelay", 0.0f), 90.0f) << "the first level keeps the interval";
    EXPECT_EQ(a.run.Bills(), bills + 30);

    // The hand-over happens on arrival, but destroyed passengers are looked for a frame later,
    // when their handles read as empty.
    a.run.world.Step();
    EXPECT_EQ(a.Alive(), 5) << "the three last boarded leave";
    for (size_t i = 0; i < a.handles.size(); ++i) EXPECT_EQ(bool(a.handles[i]), i < 5) << i;
    ASSERT_EQ(park.AvailableNPC.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        NpcController* npc = a.aboard[static_cast<size_t>(i)];
        EXPECT_EQ(park.AvailableNPC[static_cast<size_t>(i)].Get(), npc);
        EXPECT_TRUE(Listed(park.TotalNPCListInPark, npc));
        EXPECT_TRUE(Listed(park.OutsideParkBuffer, npc));
        EXPECT_TRUE(npc->IsEnabled());
        EXPECT_EQ(npc->transform()->Parent(), &park.parentNpc->transform());
        // Each kept passenger walks to the spawn position with its own index, so no two share a
        // target.
        EXPECT_EQ(npc->mNpcDestinationSetter->Target(), &park.NpcSpawnPos[static_cast<size_t>(i)]->transform());
    }
    EXPECT_EQ(a.ship->BufferPosCount, 5);
    ExpectListsSound(park);

    // Just past the two-second delay; until then the ship may still list its passengers.
    a.run.world.RunFor(2.1);
    EXPECT_TRUE(a.ship->NpcOnboard.empty()) << "the ship's list empties 2 s after the finish";
    a.run.world.RunFor(6.0);
    EXPECT_GT(park.NpcAtTheGate, 0) << "the gate stream takes the new visitors";
    ExpectListsSound(park);
}

TEST(Finish, ActsOncePerPlayOfItsLevelAndOnlyForTheShip) {
    Arrival a(AfterLevels(3));
    a.Board(3);
    FinishStop* finish = a.Finish();
    // Calls the trigger directly with another object of the park, which must not use up the one
    // finish of this level.
    finish->OnTriggerEnter(a.run.park->Gate1.Get());
    EXPECT_FALSE(finish->once) << "only the ship finishes";
    a.Arrive();
    EXPECT_TRUE(finish->once);
    const int bills = a.run.Bills();
    // Moves the ship back out to 0.9 and in again, so the finish is entered a second time and
    // `once` has to hold the reward back.
    a.Arrive();
    EXPECT_EQ(a.run.Bills(), bills);
    a.run.boat->CurrentLevel->gameObject()->SetActive(false);
    EXPECT_FALSE(finish->once) << "hiding the level re-arms it";
}

TEST(Finish, TheIntervalShortensByTwentyAfterEveryLevelButTheFirstWhileAboveSixty) {
    // The limit is tested on the value before the cut, so 70 becomes 50 and ends below sixty,
    // while 60 itself stays. LevelNo 0 keeps 90 because it is the first level. No passengers board
    // here: the cut does not depend on them.
    const struct {
        int levelNo;
        float before;
        float after;
    } cases[] = {{1, 90.0f, 70.0f}, {2, 70.0f, 50.0f}, {3, 50.0f, 50.0f}, {0, 90.0f, 90.0f}, {4, 60.0f, 60.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelNo);
        Arrival a(AfterLevels(c.levelNo));
        engine::Prefs::SetFloat("timedelay", c.before);
        a.Arrive();
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("timedelay", 0.0f), c.after);
    }
}

TEST(Finish, TheNewestOutsideVisitorsGiveWayOneForOneWhenTheOutsideBufferWouldPassFortyFour) {
    // 40 + 5 is 45 and passes 44, so five visitors go and NpcRemaining is 35. 39 + 5 is exactly 44
    // and removes nobody, leaving NpcRemaining at 0 and not 39. 3 + 45 would call for 45 removals,
    // but there are just three to take.
    const struct {
        int outside;
        int passengers;
        int removed;
        int remaining;
    } cases[] = {{40, 5, 5, 35}, {39, 5, 0, 0}, {3, 45, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outside);
        Arrival a(AfterLevels(3, c.outside));
        ParkManager& park = *a.run.park;
        ASSERT_EQ(static_cast<int>(park.OutsideParkBuffer.size()), c.outside);
        // A copy of the handles, since the park's list changes on arrival and could no longer tell
        // who was removed.
        const Visitors before = park.OutsideParkBuffer;
        a.Board(c.passengers);
        a.Arrive();
        a.run.world.Step();

        EXPECT_EQ(a.ship->NpcRemaining, c.remaining);
        for (int i = 0; i < c.outside; ++i) {
            // The list grows at its end, so the newest are the last c.removed entries: with 40
            // outside and five removed, indexes 35 to 39.
            const bool removed = i >= c.outside - c.removed;
            EXPECT_EQ(bool(before[static_cast<size_t>(i)]), !removed) << i;
        }
        EXPECT_EQ(a.Alive(), c.passengers) << "after the first levels every passenger is kept";
        EXPECT_EQ(static_cast<int>(park.OutsideParkBuffer.size()), c.outside - c.removed + c.passengers);
        for (NpcController* npc : a.aboard) EXPECT_TRUE(Listed(park.OutsideParkBuffer, npc));
        ExpectListsSound(park);
    }
}

TEST(Finish, TheInsideBufferIsCutToFiftyWhenItAndThePassengersReachNinetyAndItsCutVisitorsLeaveEveryList) {
    // 85 + 5 reaches ninety and cuts the buffer to its first fifty. 84 + 5 is 89 and cuts nothing.
    // 40 + 50 reaches ninety too, but forty visitors are already below fifty, so all of them stay.
    const struct {
        int inside;
        int passengers;
        int kept;
    } cases[] = {{85, 5, 50}, {84, 5, 84}, {40, 50, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inside);
        Arrival a(AfterLevels(3));
        ParkManager& park = *a.run.park;
        const Visitors inside = a.run.ParkVisitors(c.inside);
        // Each visitor is put in three lists, so a cut that cleared just the inside buffer would
        // leave destroyed visitors in the other two and fail the list check at the end.
        for (const auto& v : inside) {
            park.TotalNPCListInPark.push_back(v);
            park.AvailableNPC.push_back(v);  // a visitor stays available after it has entered
            park.AddToInsideBuffer(v.Get());
        }
        a.Board(c.passengers);
        a.Arrive();
        a.run.world.Step();

        EXPECT_EQ(static_cast<int>(park.InsideParkBuffer.size()), c.kept);
        for (int i = 0; i < c.inside; ++i) EXPECT_EQ(bool(inside[static_cast<size_t>(i)]), i < c.kept) << i;
        ExpectListsSound(park);
    }
}

TEST(Finish, AfterTheFirstTwoLevelsOnlyThisShipsPassengersMakeWayForTheFiveAvailable) {
    // In the first two levels the places left are five less those already available, and never
    // below zero: with 3 available, two of the eight passengers are kept, with 5 or 7 none. At
    // LevelNo 3 the limit is gone and all eight stay.
    const struct {
        int levelNo;
        int available;
        int kept;
    } cases[] = {{0, 0, 5}, {1, 3, 2}, {0, 5, 0}, {1, 7, 0}, {3, 7, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelNo) + "/" + std::to_string(c.available));
        Arrival a(AfterLevels(c.levelNo, c.available));
        ParkManager& park = *a.run.park;
        const Visitors before = park.AvailableNPC;
        ASSERT_EQ(static_cast<int>(before.size()), c.available);
        a.Board(8);
        a.Arrive();
        a.run.world.Step();

        for (const auto& v : before) EXPECT_TRUE(v) << "a visitor already in the park stays";
        EXPECT_EQ(a.Alive(), c.kept);
        for (int i = 0; i < 8; ++i) {
            const bool kept = i < c.kept;
            EXPECT_EQ(bool(a.handles[static_cast<size_t>(i)]), kept) << i;
            // The raw pointer is looked up for kept passengers alone; the others have been
            // destroyed by now.
            if (kept) {
                EXPECT_TRUE(Listed(park.OutsideParkBuffer, a.aboard[static_cast<size_t>(i)]));
            }
        }
        EXPECT_EQ(static_cast<int>(park.AvailableNPC.size()), c.available + c.kept);
        EXPECT_EQ(static_cast<int>(park.OutsideParkBuffer.size()), c.available + c.kept);
        ExpectListsSound(park);
    }
}

TEST(Finish, TheRewardIsThirtyWithoutARideFiftyFiveWithOneAndTwoPerPassengerWithMore) {
    // The first two rewards are flat, so twelve passengers do not change them. From there the
    // count matters: 2 x 12 is 24 and 2 x 7 is 14, which is less than a park without rides gets.
    const struct {
        int segments;
        int rides;
        int passengers;
        int reward;
    } cases[] = {{0, 0, 12, 30}, {1, 1, 12, 55}, {3, 3, 12, 24}, {3, 3, 7, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        Arrival a(AfterLevels(3, 0, c.segments));
        // Confirms that the saved segments really opened the rides on which the expected reward
        // rests.
        ASSERT_EQ(static_cast<int>(a.run.park->AvailableRidesInPark.size()), c.rides);
        a.Board(c.passengers);
        const int bills = a.run.Bills();
        a.Arrive();
        EXPECT_EQ(a.run.Bills(), bills + c.reward);
    }
}

TEST(Finish, WithoutAnAdvertisingManagerTheHandOverStillRuns) {
    // Launched directly because Arrival has no way to switch the advertising manager off.
    BoatRun run({.prepare = AfterLevels(3), .withAds = false});
    ShipManager* ship = run.Ship();
    const std::vector<NpcController*> aboard = run.Board(ship, 4);
    const int bills = run.Bills();
    run.PlaceShip(ship, 0.9f);
    run.PlaceShip(ship, 1.0f);
    // At LevelNo 3 all four passengers are kept, so their raw pointers are still good. No frame is
    // run first: the hand-over is complete as soon as the ship has arrived.
    for (NpcController* npc : aboard) EXPECT_TRUE(Listed(run.park->OutsideParkBuffer, npc));
    EXPECT_EQ(run.Bills(), bills + 30);
    ExpectListsSound(*run.park);
}
