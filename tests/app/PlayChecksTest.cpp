// The money ledger of the whole-game checks, on one bare pile: what a frame's writes of the
// pile's key and the balance must add up to.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/PlayChecks.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/money/JokerDollarPickup.h"
#include "park/money/MoneyStockPile.h"

namespace {

constexpr const char* kPileKey = "MainCounter1Money";

struct LedgerCase {
    const char* name;
    std::function<void()> frame;  // what happens to the key and the balance within one frame
    bool balanced;
};

}  // namespace

TEST(MoneyLedger, FollowsEveryWriteOfAPilesKeySoAnEarningInTheFrameOfACollectionBalances) {
    const LedgerCase cases[] = {
        // A visitor pays as the character starts collecting: 17 + 1 bills owed, all 18 paid.
        {"earned, then collected in one frame",
         [] {
             GameConstants::SetStockPileData(kPileKey, 1);
             GameConstants::ResetStockPileData(kPileKey, 0);
             GameConstants::CreditBills(18);
         },
         true},
        {"collected, then earned in one frame",
         [] {
             GameConstants::ResetStockPileData(kPileKey, 0);
             GameConstants::CreditBills(17);
             GameConstants::SetStockPileData(kPileKey, 1);
         },
         true},
        {"a pile paying one bill more than it owed",
         [] {
             GameConstants::ResetStockPileData(kPileKey, 0);
             GameConstants::CreditBills(18);
         },
         false},
        {"a collection lowering the key but paying nothing",
         [] { GameConstants::ResetStockPileData(kPileKey, 0); }, false},
        {"progress reset: a fresh baseline", [] { engine::Prefs::DeleteAll(); }, true},
    };
    for (const LedgerCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::SceneObject* pile = world.CreateObject("Pile");
        pile->AddComponent<MoneyStockPile>()->saveKeyMoney = kPileKey;
        GameConstants::ResetStockPileData(kPileKey, 17);
        GameConstants::CreditBills(4);
        MoneyLedger ledger;
        ASSERT_EQ(ledger.Check(world), "") << "the baseline";
        c.frame();
        const std::string problems = ledger.Check(world);
        EXPECT_EQ(problems.empty(), c.balanced) << problems;
        EXPECT_EQ(ledger.Check(world), "") << "a quiet frame after it";
    }
}

TEST(MoneyLedger, AJugglersHandOverMayPayTheBillItEarnedInTheSameFrameButNoMore) {
    const struct {
        int left;      // bills on the stack after the frame, from 47 last seen
        int credited;  // bills the hand-over paid
        bool balanced;
    } cases[] = {
        {0, 47, true},   // a plain hand-over
        {0, 48, true},   // one bill earned before it
        {1, 47, true},   // one bill earned after it
        {0, 49, false},
        {0, 46, false},
        {1, 48, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.credited) + " bills paid, " + std::to_string(c.left) + " left");
        engine::World world;
        auto* juggler = world.CreateObject("Juggler")->AddComponent<JokerDollarPickup>();
        juggler->TotalMoneyCollected = 47;
        MoneyLedger ledger;
        ASSERT_EQ(ledger.Check(world), "") << "the baseline";
        juggler->TotalMoneyCollected = c.left;
        GameConstants::CreditBills(c.credited);
        const std::string problems = ledger.Check(world);
        EXPECT_EQ(problems.empty(), c.balanced) << problems;
    }
}
