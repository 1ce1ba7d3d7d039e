// Money piles and flying bills on the real park scene: rebuilds from the saved key, collection by
// standing in a pile, earnings during a collection, hiding a pile mid-collection, the ship pile's
// event and the money conserved over a long seeded run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "content/Scenes.h"
#include "engine/Audio.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "park/interface/AudioManager.h"
#include "park/money/DollarPickup.h"
#include "park/money/MoneyLabel.h"
#include "park/money/MoneyStockPile.h"
#include "park/money/MoveAndRotate.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/counters/RideManager.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"

namespace {

// Each key is both the saved bill count of one pile and the way to find that pile in the scene,
// since Pile() compares it with saveKeyMoney.
constexpr const char* kCounterPileKey = "MainCounter1Money";
constexpr const char* kShipPileKey = "NpcCollection";

// Loads the real park for one test. The keys hold bills and "dollar" holds dollars, and a bill is
// worth 5, so the tests compare the two through that factor.
struct PileLaunch {
    engine::World world;
    ParkManager* park = nullptr;

    // The order matters: `prepare` runs after the tutorial keys are written, so it can override
    // them, and before the scene loads, because the piles build themselves from the saved keys.
    // The step at the end lets the scene go through its first frame before a test looks at it.
    explicit PileLaunch(const std::function<void()>& prepare, bool withAds = false) {
        park_test::SetPastTheTutorial();
        if (prepare) prepare();
        if (withAds) park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();
    }

    // Returns null when no pile carries the key, so the tests assert the result before using it.
    MoneyStockPile* Pile(const std::string& key) {
        for (MoneyStockPile* p : world.FindAll<MoneyStockPile>())
            if (p->saveKeyMoney == key) return p;
        return nullptr;
    }
    engine::SceneObject* Player() { return park->PlayerController->gameObject(); }
    // Moves the character in one jump instead of walking. The pile reacts only once the world is
    // stepped, so a RunFor or Step has to follow.
    void StandIn(MoneyStockPile* pile) { Player()->transform().SetPosition(pile->transform()->Position()); }
    void StepAway() { Player()->transform().SetPosition({0.0f, 0.0f, -34.0f}); }
    int Dollars() { return engine::Prefs::GetInt("dollar", 0); }
    // A key that was never written reads as 0, the same as an empty pile.
    int Key(const std::string& key) { return engine::Prefs::GetInt(key, 0); }
};

// The world position of every bill of the counter's pile, frame by frame, while the character
// walks in from 5 m away and stands in it for the collection; a bill gone reads as nullopt.
// `withoutHover` zeroes the bill's hover height before the pile is built: the path of the rise
// and the flight alone.
using BillTrack = std::vector<std::vector<std::optional<engine::Vec3>>>;
// An empty track means that the park or the pile was not found; the caller asserts against it, so
// a failed setup cannot pass as a perfect match.
BillTrack TrackCollection(double fps, bool withoutHover) {
    engine::World world{engine::WorldOptions{.fps = fps}};
    park_test::SetPastTheTutorial();
    engine::Prefs::SetInt(kCounterPileKey, 16);
    ParkManager* park = park_test::LoadPark(world);
    MoneyStockPile* pile = nullptr;
    for (MoneyStockPile* p : world.FindAll<MoneyStockPile>())
        if (p->saveKeyMoney == kCounterPileKey) pile = p;
    if (pile == nullptr || park == nullptr) return {};
    // This has to come before the first step, which builds the bills from `Dollar`. Changed later,
    // it would leave the bills already on the pile with their old hover height.
    if (withoutHover) pile->Dollar->GetComponent<MoveAndRotate>()->hoverHeight = 0.0f;
    world.Step();

    // A copy of the 16 handles, taken before the collection empties the pile's own list. Index b
    // therefore means the same bill in every frame and in both runs that are compared.
    std::vector<engine::Handle<engine::SceneObject>> bills = pile->TotalDollarsObjs;
    const engine::Vec3 centre = pile->transform()->Position();
    PlayerDriver walk(world);
    walk.WalkTo(centre + engine::Vec3{0.0f, 0.0f, -5.0f});
    BillTrack track;
    // The recording covers 2.5 s of game time at any rate, about 75 frames at 30 fps and 300 at
    // 120 fps, so only tracks of equal fps can be compared frame by frame.
    for (double t = 0.0; t < 2.5; t += 1.0 / fps) {
        const engine::Vec3 to = centre - walk.Position();
        // Only the ground distance counts, so a height difference between character and pile
        // cannot keep him walking. Within 0.3 m he lets go of the stick and stands for the
        // collection.
        if (engine::Vec2{to.x, to.z}.Length() > 0.3f) walk.PushToward(centre);
        else walk.Release();
        world.Step();
        auto& frame = track.emplace_back();
        for (const auto& b : bills)
            frame.push_back(b.Get() ? std::optional(b->transform().Position()) : std::nullopt);
    }
    return track;
}

// Counts the bills that still exist, not the length of the list, because a handle in it may
// outlive its object and then reads as null.
int ObjectCount(const MoneyStockPile& pile) {
    return static_cast<int>(std::count_if(pile.TotalDollarsObjs.begin(), pile.TotalDollarsObjs.end(),
                                           [](const auto& h) { return h.Get() != nullptr; }));
}

}  // namespace

// Bills fill layers of 8 and a started layer is built whole: 9 saved bills need 2 layers and so 16
// spots. The cap of 416 is 52 full layers. With 500 saved only 416 bills are placed, yet the
// amount stays 500, so the 84 bills without an object are still owed.
TEST(MoneyPile, RebuildFromTheSavedKeyPlacesUpTo416BillsInLayersOf8) {
    struct Case {
        int saved, objects, layers, amount;
    };
    // A negative key is bad data and reads as an empty pile.
    for (Case c : {Case{0, 0, 0, 0}, Case{3, 3, 1, 3}, Case{9, 9, 2, 9}, Case{416, 416, 52, 416},
                   Case{500, 416, 52, 500}, Case{-4, 0, 0, 0}}) {
        SCOPED_TRACE(c.saved);
        PileLaunch launch([&] { engine::Prefs::SetInt(kCounterPileKey, c.saved); });
        MoneyStockPile* pile = launch.Pile(kCounterPileKey);
        ASSERT_NE(pile, nullptr);
        EXPECT_EQ(ObjectCount(*pile), c.objects);
        EXPECT_EQ(pile->TotalMoneyOnStockPile, c.objects);
        EXPECT_EQ(pile->TotalMoneyAvailable, c.amount);
        ASSERT_EQ(static_cast<int>(pile->StockPileList.size()), c.layers);
        EXPECT_EQ(static_cast<int>(pile->DollarSpotsTotal.size()), c.layers * 8);
        const float base = pile->transform()->Position().y;
        for (int i = 0; i < c.layers; ++i) {
            engine::SceneObject* layer = pile->StockPileList[static_cast<size_t>(i)].Get();
            ASSERT_NE(layer, nullptr);
            // Layers stand 0.16 apart counted from the pile's own height, so layer 0 is level with
            // the pile and layer 51 is 8.16 above it.
            EXPECT_NEAR(layer->transform().Position().y - base, 0.16f * static_cast<float>(i), 1e-4f);
            EXPECT_EQ(layer->transform().Parent(), pile->transform());
        }
        // A second rebuild replaces what the pile holds instead of stacking on it.
        pile->InitialCall();
        EXPECT_EQ(ObjectCount(*pile), c.objects);
        EXPECT_EQ(pile->TotalMoneyAvailable, c.amount);
        EXPECT_EQ(static_cast<int>(pile->StockPileList.size()), c.layers);
    }
}

// Payment follows the amount owed and not the number of visible bills: 500 saved bills pay 2500
// dollars although only 416 of them lie on the pile.
TEST(MoneyPile, StandingInItCreditsFiveDollarsPerBillZeroesTheKeyWithTheRightSound) {
    struct Case {
        int saved, earnedOnTop;
        bool manyBillSound;
    };
    // 416 objects still take the single-shot sound; only a pile above the cap throws with the loop.
    for (Case c : {Case{3, 0, false}, Case{9, 0, false}, Case{416, 0, false}, Case{500, 0, false},
                   Case{412, 10, true}}) {
        SCOPED_TRACE(c.saved);
        PileLaunch launch([&] {
            engine::Prefs::SetInt(kCounterPileKey, c.saved);
            engine::Prefs::SetInt("dollar", 100);
        });
        MoneyStockPile* pile = launch.Pile(kCounterPileKey);
        ASSERT_NE(pile, nullptr);
        // Only earning can lift the object count above 416, since a rebuild stops there: 412
        // placed bills plus 10 earned make 422. The key is raised in the same call, which the
        // assertion below checks before any frame has run.
        if (c.earnedOnTop > 0) pile->EarnedMoney(c.earnedOnTop, nullptr);
        const int owed = c.saved + c.earnedOnTop;
        ASSERT_EQ(launch.Key(kCounterPileKey), owed);
        AudioManager* audio = launch.world.FindFirst<AudioManager>();
        ASSERT_NE(audio, nullptr);
        // The sounds are compared with counts taken here, so whatever played while the park was
        // loading does not matter.
        const int pickups = audio->DollarPickupOnce->PlayCount();
        const int loops = audio->DollarThrowing->PlayCount();
        const int shots = audio->DollarThrowing->OneShotCount();

        launch.StandIn(pile);
        launch.world.RunFor(3.0);

        // With 3 bills this is 100 + 15 = 115 dollars, with 412 + 10 bills it is 100 + 2110 =
        // 2210.
        EXPECT_EQ(launch.Dollars(), 100 + 5 * owed);
        EXPECT_EQ(launch.Key(kCounterPileKey), 0);
        EXPECT_EQ(pile->TotalMoneyAvailable, 0);
        EXPECT_EQ(ObjectCount(*pile), 0);
        EXPECT_EQ(audio->DollarPickupOnce->PlayCount(), pickups + 1);
        EXPECT_EQ(audio->DollarThrowing->PlayCount(), loops + (c.manyBillSound ? 1 : 0));
        EXPECT_EQ(audio->DollarThrowing->OneShotCount(), shots + (c.manyBillSound ? 0 : 1));
        EXPECT_EQ(launch.park->MoneyCounter->text, FormatMoneyLabel(100 + 5 * owed));
        DollarPickup* cash = launch.park->m_dollarpickup.Get();
        // The starting 100 dollars already stand for 20 bills on the character. The index goes on
        // counting past the stack, while the visible bills stop at 75: 3 collected bills give 23
        // and 23, 422 give 442 and 75.
        EXPECT_EQ(cash->DollarIndex, 20 + owed);
        EXPECT_EQ(static_cast<int>(std::count_if(cash->Pocket.begin(), cash->Pocket.end(),
                                                 [](const auto& b) { return b->activeInHierarchy(); })),
                  std::min(75, 20 + owed));
    }
}

// The cap is tested once per call, before any bill of the batch is placed. That is why the count
// can pass 416 by part of one batch and then stays there.
TEST(MoneyPile, EarningsAtTheCapOnlyRaiseTheAmount) {
    PileLaunch launch([] { engine::Prefs::SetInt(kCounterPileKey, 412); });
    MoneyStockPile* pile = launch.Pile(kCounterPileKey);
    ASSERT_NE(pile, nullptr);
    pile->EarnedMoney(10, nullptr);
    EXPECT_EQ(ObjectCount(*pile), 422);  // a batch that starts below the cap places all its bills
    launch.world.RunFor(0.5);            // each bill jumps from the drop point onto its spot
    engine::SceneObject* last = pile->TotalDollarsObjs.back().Get();
    const engine::Vec3 spot = last->transform().Parent()->Position();
    EXPECT_NEAR(engine::Distance(last->transform().Position(), spot), 0.0f, 1e-3f);
    // Spot 421 belongs to the last of the 422 bills. It lies beyond the 416 spots of a full
    // rebuild, so the batch must have added spots before placing its bills.
    EXPECT_EQ(last->transform().Parent(), &pile->DollarSpotsTotal[421]->transform());
    // The pile is now above the cap, so these 5 bills raise only the amount and the key, from 422
    // to 427, and leave no object behind.
    pile->EarnedMoney(5, nullptr);
    EXPECT_EQ(ObjectCount(*pile), 422);
    EXPECT_EQ(pile->TotalMoneyAvailable, 427);
    EXPECT_EQ(launch.Key(kCounterPileKey), 427);
    launch.world.RunFor(1.0);  // the jumping bill lands and vanishes
    EXPECT_EQ(ObjectCount(*pile), 422);
}

TEST(MoneyPile, NoCollectionWhileTheCharacterIsBusyOrThePileIsEmpty) {
    PileLaunch launch([] {
        engine::Prefs::SetInt(kCounterPileKey, 6);
        engine::Prefs::SetInt("dollar", 0);
    });
    MoneyStockPile* pile = launch.Pile(kCounterPileKey);
    ASSERT_NE(pile, nullptr);
    // Set before he enters the pile, so the first contact already finds him busy. The 3 s that
    // follow are long enough for a whole collection in the other tests, so an untouched pile means
    // it was refused and not merely late.
    launch.park->PlayerController->isBusy = true;
    launch.StandIn(pile);
    launch.world.RunFor(3.0);
    EXPECT_EQ(launch.Dollars(), 0);
    EXPECT_EQ(launch.Key(kCounterPileKey), 6);
    EXPECT_EQ(ObjectCount(*pile), 6);
}

// Two events with similar names come from different places: the level3 one carries the saved
// LevelNo and belongs to entering the ship pile, the level1 one comes with the onboarding that the
// first collection starts.
TEST(MoneyPile, ShipPileSendsItsLevelEventOnEntryOnlyAndTheFirstCollectionStartsTheOnboarding) {
    PileLaunch launch(
        [] {
            engine::Prefs::SetInt(kShipPileKey, 4);
            engine::Prefs::SetInt("LevelNo", 3);
        },
        true);
    MoneyStockPile* pile = launch.Pile(kShipPileKey);
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(pile->isShipMoneyStockPile);
    // The onboarding part depends on the park having no bought ride, so this is checked first;
    // with one or more rides the pointer event would not be sent.
    ASSERT_TRUE(launch.park->AvailableRidesInPark.empty());
    // Dropping the events of the launch makes the counts below belong to this visit alone. He then
    // stands in the pile for 3 s, so a count of 1 also shows that staying does not send the event
    // again.
    sdk::Analytics::ClearSentEvents();
    launch.StandIn(pile);
    launch.world.RunFor(3.0);
    const auto& sent = sdk::Analytics::SentEvents();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "level3_cash_collection"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "level1_cash_collection"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "chairswing_pointer"), 1);
    EXPECT_EQ(launch.Dollars(), 20);
    EXPECT_EQ(launch.Key(kShipPileKey), 0);
}

// The moment of the throw divides the two cases: whatever is on the pile then is credited and the
// key goes to 0 in one go, and later earnings start a new count in the key.
TEST(MoneyPile, BillsEarnedDuringTheHoverArePaidWithTheRestThoseDuringTheThrowByTheNextCollection) {
    PileLaunch launch([] {
        engine::Prefs::SetInt(kCounterPileKey, 4);
        engine::Prefs::SetInt("dollar", 0);
    });
    MoneyStockPile* pile = launch.Pile(kCounterPileKey);
    ASSERT_NE(pile, nullptr);
    launch.StandIn(pile);
    launch.world.RunFor(0.2);  // hovering
    pile->EarnedMoney(2, nullptr);
    launch.world.RunFor(0.6);  // thrown: 6 bills credited
    // The 4 saved bills and the 2 earned while hovering make 6, worth 30 dollars.
    EXPECT_EQ(launch.Dollars(), 30);
    EXPECT_EQ(launch.Key(kCounterPileKey), 0);
    pile->EarnedMoney(3, nullptr);
    EXPECT_EQ(launch.Key(kCounterPileKey), 3);
    launch.world.RunFor(2.0);  // clean-up: the 3 bills are back on the pile, not paid
    EXPECT_EQ(launch.Dollars(), 30);
    EXPECT_EQ(ObjectCount(*pile), 3);
    EXPECT_EQ(pile->TotalMoneyAvailable, 3);
    // He has to leave and come back, because standing on in the pile did not collect the 3 new
    // bills. The short run between the two jumps gives the pile frames in which he is outside.
    launch.StepAway();
    launch.world.RunFor(0.2);
    launch.StandIn(pile);
    launch.world.RunFor(3.0);
    // The 30 dollars from before plus 3 bills at 5 each.
    EXPECT_EQ(launch.Dollars(), 45);
    EXPECT_EQ(launch.Key(kCounterPileKey), 0);
}

// The saved key carries the debt across hiding: the bills are only its picture and can be thrown
// away and rebuilt at any moment without losing or doubling money.
TEST(MoneyPile, APileHiddenMidCollectionAbandonsItAndRebuildsFromItsKeyWhenShown) {
    struct Case {
        double hideAfter;
        int dollarsAfter, keyAfter;
    };
    // Hidden while hovering nothing is paid; hidden after the throw the bills are already paid.
    for (Case c : {Case{0.2, 0, 5}, Case{1.0, 25, 0}}) {
        SCOPED_TRACE(c.hideAfter);
        PileLaunch launch([] {
            engine::Prefs::SetInt(kCounterPileKey, 5);
            engine::Prefs::SetInt("dollar", 0);
        });
        MoneyStockPile* pile = launch.Pile(kCounterPileKey);
        ASSERT_NE(pile, nullptr);
        launch.StandIn(pile);
        launch.world.RunFor(c.hideAfter);
        // The bills are gone as soon as the pile is hidden, without a step in between, and so is
        // the running collection; the 3 s below would otherwise let it finish.
        pile->gameObject()->SetActive(false);
        EXPECT_EQ(ObjectCount(*pile), 0);
        // A hidden pile still takes earnings into its key. Hidden at 0.2 s it holds 5 + 2 = 7
        // bills, hidden at 1.0 s, after the payment, only 0 + 2 = 2.
        pile->EarnedMoney(2, nullptr);
        launch.StepAway();
        launch.world.RunFor(3.0);
        EXPECT_EQ(launch.Dollars(), c.dollarsAfter);
        EXPECT_EQ(launch.Key(kCounterPileKey), c.keyAfter + 2);
        pile->gameObject()->SetActive(true);
        // Showing the pile rebuilds it at once from the key, again with no step needed.
        EXPECT_EQ(ObjectCount(*pile), c.keyAfter + 2);
        EXPECT_EQ(pile->TotalMoneyAvailable, c.keyAfter + 2);
        launch.StandIn(pile);
        launch.world.RunFor(3.0);
        // Both cases end at 35 dollars, so the time of hiding changes when the 7 bills are paid
        // but not how much.
        EXPECT_EQ(launch.Dollars(), 5 * (5 + 2));
        EXPECT_EQ(launch.Key(kCounterPileKey), 0);
    }
}

// Mixes earning, entering, leaving and hiding at random moments to reach overlaps that the tests
// above do not stage one by one.
TEST(MoneyPile, MoneyIsConservedOverALongSeededRun) {
    PileLaunch launch([] {
        engine::Prefs::SetInt(kCounterPileKey, 0);
        engine::Prefs::SetInt("dollar", 0);
    });
    MoneyStockPile* pile = launch.Pile(kCounterPileKey);
    ASSERT_NE(pile, nullptr);
    // The fixed seed makes each run repeat the same actions, so a frame number from a failure can
    // be reached again.
    engine::Rng rng(20261227);
    int earned = 0;
    bool inside = false;
    for (int frame = 0; frame < 60 * 240; ++frame) {
        // Rolls below 30 earn bills, 30 to 44 send the character in or out, 45 hides or shows the
        // pile and all others just let the frame run.
        const int roll = rng.Range(0, 1000);
        if (roll < 30) {
            // Rolls 0 and 1 allow batches large enough to push the pile towards and over its cap;
            // the other earnings stay small.
            const int bills = rng.Range(1, roll < 2 ? 200 : 6);
            pile->EarnedMoney(bills, nullptr);
            earned += bills;
        } else if (roll < 45) {
            inside = !inside;
            if (inside) launch.StandIn(pile);
            else launch.StepAway();
        } else if (roll == 45) {
            pile->gameObject()->SetActive(!pile->gameObject()->activeSelf());
        }
        launch.world.Step();
        // Held after every single frame: dollars paid plus 5 for each bill still in the key equal
        // all that was earned. Crediting the money in one frame and clearing the key in another
        // would break it in between.
        ASSERT_EQ(launch.Dollars() + 5 * launch.Key(kCounterPileKey), 5 * earned) << "frame " << frame;
    }
    // The run may end with the pile hidden or the character outside, so both are put right before
    // the last collection.
    pile->gameObject()->SetActive(true);
    launch.StandIn(pile);
    launch.world.RunFor(5.0);
    EXPECT_EQ(launch.Key(kCounterPileKey), 0);
    EXPECT_EQ(launch.Dollars(), 5 * earned);
    // Without any earnings the sums above would hold as 0 = 0 and prove nothing.
    EXPECT_GT(earned, 0);
}

// Only the collection with no ride bought leads to the first ride and sends the events. With one
// ride the main pile is still hidden but nothing is announced, and with two the hook leaves
// everything as it is.
TEST(MoneyPile, CollectionOnboardingHookFollowsTheNumberOfBoughtRides) {
    struct Case {
        int rides;
        bool mainPileShown, firstRideSurfaceShown;
        size_t pointerEvents;
    };
    for (Case c : {Case{0, false, true, 1}, Case{1, false, false, 0}, Case{2, true, false, 0}}) {
        SCOPED_TRACE(c.rides);
        PileLaunch launch([] { engine::Prefs::SetInt(kCounterPileKey, 2); }, true);
        MoneyStockPile* pile = launch.Pile(kCounterPileKey);
        ASSERT_NE(pile, nullptr);
        // Adds the rides to the park's list directly, which gives the hook the count it looks at
        // without playing through a purchase.
        for (int i = 0; i < c.rides; ++i) {
            engine::SceneObject* ride = launch.park->Rides[static_cast<size_t>(i)].Get();
            launch.park->AvailableRidesInPark.emplace_back(ride->GetComponent<RideManager>());
        }
        OnboardingTutorial* onboarding = launch.park->onboardingTutorial.Get();
        ASSERT_NE(onboarding, nullptr);
        // Shown beforehand, so that finding it hidden afterwards must come from the collection.
        onboarding->MainParkMoneyStockPile->SetActive(true);
        sdk::Analytics::ClearSentEvents();
        launch.StandIn(pile);
        launch.world.RunFor(3.0);
        EXPECT_EQ(onboarding->MainParkMoneyStockPile->activeSelf(), c.mainPileShown);
        EXPECT_EQ(onboarding->ChairSwingUnlockSurfaceNew->activeSelf(), c.firstRideSurfaceShown);
        const auto& sent = sdk::Analytics::SentEvents();
        EXPECT_EQ(static_cast<size_t>(std::count(sent.begin(), sent.end(), "chairswing_pointer")), c.pointerEvents);
        EXPECT_EQ(static_cast<size_t>(std::count(sent.begin(), sent.end(), "level1_cash_collection")), c.pointerEvents);
        if (c.rides == 0) {
            EXPECT_EQ(onboarding->onboardingType, OnboardingTutorial::GoToUnlockFirstRide);
        }
        EXPECT_EQ(launch.Key(kCounterPileKey), 0);
    }
}

// The two runs differ only in the hover height, so the distance between the same bill in the same
// frame is the bobbing alone, without the rise and the flight.
TEST(MoneyPile, HoveringBillsBobWithinHalfAMetreOfTheirPathAtAnyFrameRate) {
    for (const double fps : {30.0, 60.0, 120.0}) {
        SCOPED_TRACE(fps);
        const BillTrack bob = TrackCollection(fps, false);
        const BillTrack path = TrackCollection(fps, true);
        ASSERT_EQ(bob.size(), path.size());
        ASSERT_FALSE(bob.empty());
        ASSERT_EQ(bob.front().size(), 16u);
        float worst = 0.0f;
        int compared = 0;
        for (size_t f = 0; f < bob.size(); ++f)
            for (size_t b = 0; b < bob[f].size(); ++b) {
                // A bill may vanish a frame earlier in one run than in the other, and then there
                // is no pair of positions to compare.
                if (!bob[f][b] || !path[f][b]) continue;
                worst = std::max(worst, engine::Distance(*bob[f][b], *path[f][b]));
                ++compared;
            }
        // Guards the limit below, which would also hold if no pair had been compared and `worst`
        // were still 0.
        EXPECT_GT(compared, 0);
        EXPECT_LE(worst, 0.5f);
        // Every bill reached the character: the collection ran in both.
        for (const auto& bill : bob.back()) EXPECT_FALSE(bill.has_value());
    }
}
