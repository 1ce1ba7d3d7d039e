// The juggler on the real park scene: it stands 15 s at a point and walks to another (never the
// one it picked last), earns a bill every 10.5 s once the tutorial is done, up to 75, and hands
// them all to the character it touches: credited one by one, its stack emptied top down, and
// off to a new point at once, never leaving a point early however many hand-overs came before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/nav/PathFollower.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/interface/AudioManager.h"
#include "park/money/DollarPickup.h"
#include "park/money/JokerDollarPickup.h"
#include "park/money/JugglerManager.h"
#include "park/visitors/NpcController.h"
#include "sdk/Analytics.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"

namespace {

// These times are written out here and not taken from JugglerManager, so a change to its timing
// fails the tests.
constexpr double kIdleSeconds = 15.0;
constexpr double kEarningSeconds = 10.5;

// The world owns the scene, and the pointers here are only borrowed from it, so they hold as long
// as this object does.
struct Park {
    engine::World world;
    ParkManager* park = nullptr;
    JugglerManager* manager = nullptr;
    JokerDollarPickup* cash = nullptr;
    engine::PathFollower* follower = nullptr;
    engine::Vec3 start;  // where the character starts

    // The saved progress is written before the park loads so the scene starts with the tutorial
    // behind it. The character's start is noted before the first step can move anything.
    Park() {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        manager = park->jugglerManager.Get();
        cash = manager->JugglerRef->GetComponent<JokerDollarPickup>();
        follower = manager->JugglerRef->GetComponent<NpcController>()->mAiPath.Get();
        start = park->PlayerController->transform()->Position();
        world.Step();
    }

    [[nodiscard]] engine::Vec3 JugglerAt() const { return manager->JugglerRef->transform().Position(); }
    [[nodiscard]] bool Walking() const { return follower->canMove; }
    // Counts the bill objects that are switched on, not the juggler's own counters, so tests can
    // check one against the other. Empty slots are skipped.
    [[nodiscard]] int ShownStackBills() const {
        return static_cast<int>(std::count_if(cash->Pocket.begin(), cash->Pocket.end(),
                                              [](const auto& b) { return b && b->activeSelf(); }));
    }
    /// The movement point the juggler stands at, -1 when at none.
    [[nodiscard]] int PointHere() const {
        // Height is ignored, so a point placed above or below the juggler still matches. The first
        // point closer than 1 unit wins.
        for (size_t i = 0; i < manager->MovementPoints.size(); ++i) {
            const engine::Vec3 d = manager->MovementPoints[i]->transform().Position() - JugglerAt();
            if (std::hypot(d.x, d.z) < 1.0f) return static_cast<int>(i);
        }
        return -1;
    }
};

// The count is a running total for the event, so callers compare it before and after an action.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

/// The standing spells seen while stepping `seconds`: each arrival with its point and how long
/// the juggler stood there before it walked on (spells cut off by the end are left out).
struct Stand {
    int point = -1;
    double seconds = 0.0;
};
std::vector<Stand> WatchStands(Park& p, double seconds) {
    std::vector<Stand> stands;
    bool walking = p.Walking();
    // -1 means no arrival seen yet. A stand already under way when watching starts is skipped,
    // because its beginning is unknown.
    double arrivedAt = -1.0;
    int point = -1;
    const double end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) {
        p.world.Step();
        const bool now = p.Walking();
        // Going from walking to standing is an arrival, and the reverse ends the stand. Both are
        // noticed only at step ends, hence the small tolerance in the tests.
        if (walking && !now) {
            arrivedAt = engine::Time::time();
            point = p.PointHere();
        } else if (!walking && now && arrivedAt >= 0.0) {
            stands.push_back({point, engine::Time::time() - arrivedAt});
        }
        walking = now;
    }
    return stands;
}

/// Walks the character into the juggler until it hands over; false when it never did.
bool TouchJuggler(Park& p, const PlayerDriver& walk) {
    // A hand-over is recognised by a rise in the event count. The aim is renewed on each step
    // because the juggler may be walking, and the step limit ends the chase if it fails.
    const int before = Sent("joker_cash_collection");
    for (int i = 0; i < 1800 && Sent("joker_cash_collection") == before; ++i) {
        walk.PushToward(p.JugglerAt());
        p.world.Step();
    }
    walk.Stand(0.2);
    return Sent("joker_cash_collection") > before;
}

/// Steps the character away from the juggler, out of its reach.
void StepAway(Park& p, const PlayerDriver& walk) {
    engine::Vec3 away = walk.Position() - p.JugglerAt();
    away.y = 0.0f;
    // The lower bound avoids dividing by zero when the two stand on one spot. An offset of (3, 0,
    // 4) has length 5 and is scaled by 4/5 to (2.4, 0, 3.2), which is 4 units long.
    const float length = std::max(0.1f, std::hypot(away.x, away.z));
    walk.WalkTo(walk.Position() + away * (4.0f / length), 0.5f, 5.0);
}

TEST(Juggler, StandsFifteenSecondsAtEachPointAndNeverPicksThePointItPickedLast) {
    Park p;
    EXPECT_EQ(p.manager->JugglerRef->GetComponent<NpcController>()->NpcActiveState,
              NpcController::JokerOnTargetReach);
    const engine::Vec3 start = p.JugglerAt();
    // Checked at 14.5 s and again a second later, so the departure has to fall around the 15 s
    // mark.
    p.world.RunFor(kIdleSeconds - 0.5);
    EXPECT_LT(engine::Distance(p.JugglerAt(), start), 0.01f);
    p.world.RunFor(1.0);
    EXPECT_GT(engine::Distance(p.JugglerAt(), start), 0.5f);
    EXPECT_NE(p.manager->tempRandomValue, 0);

    const std::vector<Stand> stands = WatchStands(p, 150.0);
    // Four stands give at least three neighbouring pairs to compare below. A point of -1 would
    // mean it stopped away from the movement points.
    ASSERT_GE(stands.size(), 4u);
    for (size_t i = 0; i < stands.size(); ++i) {
        EXPECT_GE(stands[i].point, 0) << "stand " << i;
        EXPECT_NEAR(stands[i].seconds, kIdleSeconds, 0.05) << "stand " << i;
        if (i > 0) {
            EXPECT_NE(stands[i].point, stands[i - 1].point) << "stand " << i;
        }
    }
}

TEST(Juggler, EarnsABillOnItsStackEveryTenAndAHalfSecondsUpToSeventyFive) {
    Park p;
    // 32 s lies just after the third bill at 31.5 s and well before the fourth at 42 s.
    p.world.RunFor(3.0 * kEarningSeconds + 0.5);
    EXPECT_EQ(p.cash->TotalMoneyCollected, 3);
    EXPECT_EQ(p.cash->DollarIndex, 3);
    EXPECT_EQ(p.ShownStackBills(), 3);
    ASSERT_EQ(p.cash->Pocket.size(), 75u);
    EXPECT_TRUE(p.cash->Pocket[2]->activeSelf());
    EXPECT_FALSE(p.cash->Pocket[3]->activeSelf());

    // 3 + 80 would be 83, but earning stops at 75, the size of the stack.
    for (int i = 0; i < 80; ++i) p.manager->GenerateDollars();
    EXPECT_EQ(p.cash->TotalMoneyCollected, 75);
    EXPECT_EQ(p.ShownStackBills(), 75);
}

TEST(Juggler, BeforeTheTutorialIsDoneItEarnsNothingButATouchStillSendsItOn) {
    Park p;
    // Cleared after loading, because the fixture has already set the progress past the tutorial.
    // It still takes effect, so earning looks at the flag during play.
    engine::Prefs::SetInt("Tutorial", 0);
    p.world.RunFor(3.0 * kEarningSeconds);
    EXPECT_EQ(p.cash->TotalMoneyCollected, 0);
    const PlayerDriver walk(p.world);
    ASSERT_TRUE(TouchJuggler(p, walk));
    EXPECT_EQ(p.cash->TotalMoneyCollected, 0);
    EXPECT_TRUE(p.Walking());
}

TEST(Juggler, HandsEveryBillToTheCharacterOneBillAtATimeAndWalksOn) {
    Park p;
    // Called directly to save the 315 s that earning 30 bills would take. The touch must come
    // before the earning timer adds another bill, or the exact sums below would be off by one.
    for (int i = 0; i < 30; ++i) p.manager->GenerateDollars();
    DollarPickup* character = p.park->m_dollarpickup.Get();
    const int money = GameConstants::GetMoney();
    const int stack = character->DollarIndex;
    const PlayerDriver walk(p.world);
    ASSERT_TRUE(TouchJuggler(p, walk));
    EXPECT_EQ(GameConstants::GetMoney(), money + 30 * GameConstants::DollarPrice);
    EXPECT_EQ(character->DollarIndex, stack + 30);
    EXPECT_EQ(p.cash->TotalMoneyCollected, 0);
    EXPECT_EQ(p.cash->DollarIndex, 0);
    EXPECT_EQ(p.ShownStackBills(), 0);
    EXPECT_TRUE(p.Walking());
    // The walk replaced the idle: nothing is left to send it off again early.
    EXPECT_FALSE(p.manager->IsInvoking(JugglerManager::kIdleCall));
}

TEST(Juggler, ABusyCharacterDoesNotTakeTheBills) {
    Park p;
    for (int i = 0; i < 4; ++i) p.manager->GenerateDollars();
    p.park->PlayerController->isBusy = true;
    const PlayerDriver walk(p.world);
    const int before = Sent("joker_cash_collection");
    // A fixed number of steps, since no hand-over is expected to end the loop. It has to stay
    // shorter than one earning interval for the count of 4 to hold.
    for (int i = 0; i < 240; ++i) {
        walk.PushToward(p.JugglerAt());
        p.world.Step();
    }
    EXPECT_EQ(Sent("joker_cash_collection"), before);
    EXPECT_EQ(p.cash->TotalMoneyCollected, 4);
}

TEST(Juggler, ManyHandOversLeaveOneIdleSoItNeverLeavesAPointEarly) {
    Park p;
    const PlayerDriver walk(p.world);
    // Each touch comes while the juggler stands at a point, its idle pending.
    for (int i = 0; i < 5; ++i) {
        while (p.Walking() || !p.manager->IsInvoking(JugglerManager::kIdleCall)) p.world.Step();
        // 3 s into the stand, 12 s of the old idle are left. If a hand-over did not cancel it, it
        // would cut short a later stand.
        p.world.RunFor(3.0);
        ASSERT_TRUE(TouchJuggler(p, walk)) << "hand-over " << i;
        // Breaks the contact, so the next hand-over comes from a new touch.
        StepAway(p, walk);
    }
    const std::vector<Stand> stands = WatchStands(p, 90.0);
    ASSERT_GE(stands.size(), 3u);
    for (const Stand& s : stands) EXPECT_NEAR(s.seconds, kIdleSeconds, 0.05);
}

// The plays and one-shots are expected increases, not totals. Five bills still make a single
// flick, and six are the first to start the stream.
struct SoundRow {
    const char* name;
    int bills;
    int plays;
    int oneShots;
};

class JugglerSound : public ::testing::TestWithParam<SoundRow> {};

TEST_P(JugglerSound, AHandOverStreamsManyBillsFlicksAFewAndIsSilentWithNone) {
    Park p;
    for (int i = 0; i < GetParam().bills; ++i) p.manager->GenerateDollars();
    const engine::AudioSource* source = AudioManager::instance->DollarThrowing.Get();
    // Read after the bills are made, so only sounds from the touch itself are counted.
    const int plays = source->PlayCount();
    const int oneShots = source->OneShotCount();
    const PlayerDriver walk(p.world);
    ASSERT_TRUE(TouchJuggler(p, walk));
    EXPECT_EQ(source->PlayCount() - plays, GetParam().plays);
    EXPECT_EQ(source->OneShotCount() - oneShots, GetParam().oneShots);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Juggler, JugglerSound,
                         ::testing::Values(SoundRow{"None", 0, 0, 0}, SoundRow{"One", 1, 0, 1},
                                           SoundRow{"Five", 5, 0, 1}, SoundRow{"Six", 6, 1, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

struct FewPointsRow {
    const char* name;
    size_t points;
};

class JugglerFewPoints : public ::testing::TestWithParam<FewPointsRow> {};

TEST_P(JugglerFewPoints, StaysWhereItIsWithALogLine) {
    Park p;
    // With one point left or none, there is no other point to pick, so the search must give up and
    // not loop.
    p.manager->MovementPoints.resize(GetParam().points);
    const engine::Vec3 at = p.JugglerAt();
    engine::LogCapture log;
    p.manager->MoveToTargetAfterIdle();
    EXPECT_TRUE(log.Contains("fewer than two movement points", engine::LogLevel::Warning));
    // The pick falls back to the last value unchanged.
    EXPECT_EQ(p.manager->GenerateRandomTargetPoint(), p.manager->tempRandomValue);
    // Two idle times pass, so a pending idle call gets its chance to move the juggler as well.
    p.world.RunFor(2.0 * kIdleSeconds);
    EXPECT_LT(engine::Distance(p.JugglerAt(), at), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Juggler, JugglerFewPoints,
                         ::testing::Values(FewPointsRow{"OnePoint", 1}, FewPointsRow{"NoPoint", 0}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
