/*
 * Checks how a visitor's draw becomes a ride and then a place in a counter's line. The first test
 * feeds fixed draws to the weighted pick, so the boundaries of the cumulative weights can be
 * checked without chance. The second builds counters in a small world and looks them up by drawn
 * index, where a full, destroyed or out-of-range counter must give null. It ends with the whole
 * pick on a ride that has a single counter, so the random draw has one possible result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/visitors/RideChoice.h"

TEST(RideChoice, TheDrawWalksTheCumulativeWeightsFirstReachedWinsAndARemainderFallsToTheLast) {
    using ride_choice::RideWeight;
    const std::vector<float> evenTwo{RideWeight(0), RideWeight(0)};
    // RideWeight(2) is three times RideWeight(0), so the shares are 1 and 3 out of 4 and the
    // boundary lies at u = 0.25, which still belongs to the first.
    const std::vector<float> oneToThree{RideWeight(0), RideWeight(2)};
    const std::vector<float> withZero{0.0f, RideWeight(0)};
    const std::vector<float> none;
    const struct {
        const char* name;
        const std::vector<float>& weights;
        float u;
        int expected;
    } cases[] = {
        {"u = 0 takes the first", oneToThree, 0.0f, 0},
        {"u = 1 takes the last", oneToThree, 1.0f, 1},
        {"even weights split at one half", evenTwo, 0.5f, 0},
        {"just past one half", evenTwo, 0.51f, 1},
        {"weights 1 and 3: the first quarter is the first ride", oneToThree, 0.25f, 0},
        {"weights 1 and 3: past the first quarter is the second", oneToThree, 0.26f, 1},
        {"a zero weight at u = 0 is still reached first", withZero, 0.0f, 0},
        {"a zero weight is skipped otherwise", withZero, 0.1f, 1},
        {"a draw past the total falls through to the last", evenTwo, 1.5f, 1},
        {"no weights, no index", none, 0.5f, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ride_choice::WeightedIndex(c.weights, c.u), c.expected) << c.name;
}

TEST(RideChoice, TheCounterPickTakesTheDrawnCounterOnlyWhileItsLineHasAFreePlace) {
    engine::World world;
    auto counterWith = [&](int spots, int booked) {
        auto* counter = world.CreateObject("Counter")->AddComponent<TicketCounter>();
        for (int i = 0; i < spots; ++i) counter->BuyerLinePos.emplace_back(world.CreateObject("Spot"));
        for (int i = 0; i < booked; ++i) counter->ReservePlace();
        return counter;
    };
    TicketCounter* roomy = counterWith(3, 1);
    TicketCounter* full = counterWith(2, 5);  // bookings past the spots are refused
    TicketCounter* gone = counterWith(3, 0);
    const std::vector<engine::Handle<TicketCounter>> counters{roomy, full, gone};
    engine::Destroy(gone->gameObject());
    // The step lets the destruction finish, so the handle at index 2 reads null while the list
    // keeps its three entries.
    world.Step();
    EXPECT_EQ(full->TotalRidersInList, 2);

    const struct {
        const char* name;
        int drawn;
        TicketCounter* expected;
    } cases[] = {
        {"a line with room", 0, roomy},
        {"a full line", 1, nullptr},
        {"a counter that is gone", 2, nullptr},
        {"past the list", 3, nullptr},
        {"before the list", -1, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(ride_choice::CounterWithPlace(counters, c.drawn), c.expected) << c.name;

    auto* ride = world.CreateObject("Ride")->AddComponent<RideManager>();
    // A value no draw here could give, so an untouched out-parameter can be told from a drawn
    // index.
    int drawn = 7;
    EXPECT_EQ(ride_choice::PickCounter(*ride, drawn), nullptr);
    EXPECT_EQ(drawn, 7);  // a ride without counters draws nothing
    ride->AddCounter(roomy);
    // The repeated add is ignored, which leaves one counter and makes index 0 certain.
    ride->AddCounter(roomy);
    ASSERT_EQ(ride->AvailableRidesTicketCounter.size(), 1u);
    EXPECT_EQ(ride_choice::PickCounter(*ride, drawn), roomy);
    EXPECT_EQ(drawn, 0);
}
