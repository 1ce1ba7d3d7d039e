// The character's money stack on the real park scene: the chain built on the first frame, the
// restore from the saved money, single and many-bill credits, hidden bills and the sway.
#include <gtest/gtest.h>

#include <functional>

#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/input/InputHolder.h"
#include "park/money/DollarPickup.h"
#include "park/money/MoneyLabel.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"
#include "support/ParkLaunch.h"

namespace {

// The dollars are saved before the park loads because the stack restores itself from them, and
// `cash` is read after the first step, which builds the chain of bills.
struct StackLaunch {
    engine::World world;
    ParkManager* park = nullptr;
    DollarPickup* cash = nullptr;

    explicit StackLaunch(int dollars) {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetInt("dollar", dollars);
        park = park_test::LoadPark(world);
        world.Step();
        cash = park->m_dollarpickup.Get();
    }
};

// The bills hang on each other as parent and child, so one counts as seen only if it and all the
// bills below it are active.
int SeenBills(const DollarPickup& cash) {
    int seen = 0;
    for (const auto& b : cash.Pocket)
        if (b.Get() != nullptr && b.Get()->activeInHierarchy()) ++seen;
    return seen;
}

}  // namespace

TEST(MoneyStack, RestoreShowsOneBillPerFiveSavedDollarsUpTo75) {
    struct Case {
        int dollars, seen, index;
    };
    // 300 dollars make 60 bills, all of them visible. 1000 dollars make 200, where the index keeps
    // the full number and the 75 existing bills are simply all shown.
    for (Case c : {Case{0, 0, 0}, Case{300, 60, 60}, Case{1000, 75, 200}}) {
        SCOPED_TRACE(c.dollars);
        StackLaunch launch(c.dollars);
        ASSERT_NE(launch.cash, nullptr);
        ASSERT_EQ(launch.cash->Pocket.size(), 75u);
        EXPECT_EQ(SeenBills(*launch.cash), c.seen);
        EXPECT_EQ(launch.cash->DollarIndex, c.index);
        EXPECT_EQ(engine::Prefs::GetInt("dollar"), c.dollars);
        // The chain: bill 0 on the anchor, every other bill on the one below it.
        EXPECT_EQ(launch.cash->Pocket[0]->transform().Parent(), &launch.cash->dollarPos->transform());
        EXPECT_EQ(launch.cash->Pocket[74]->transform().Parent(), &launch.cash->Pocket[73]->transform());
        EXPECT_NEAR(launch.cash->Pocket[0]->transform().localScale.y, 12.5f, 1e-4f);
    }
}

// The flag decides only about the money: with true the bill adds 5 dollars, with false the index
// still moves on but the saved amount stays. At index 200 there is no further bill to show.
TEST(MoneyStack, SingleCreditsShowTheNextBillAndAddFiveDollars) {
    StackLaunch launch(1000);
    launch.cash->GiveDollarsToPlayerNewest(true);
    EXPECT_EQ(launch.cash->DollarIndex, 201);
    EXPECT_EQ(SeenBills(*launch.cash), 75);
    EXPECT_EQ(engine::Prefs::GetInt("dollar"), 1005);
    EXPECT_EQ(launch.park->MoneyCounter->text, FormatMoneyLabel(1005));
    launch.cash->GiveDollarsToPlayerNewest(false);
    EXPECT_EQ(launch.cash->DollarIndex, 202);
    EXPECT_EQ(engine::Prefs::GetInt("dollar"), 1005);
}

TEST(MoneyStack, ManyBillCreditShowsTheWholeStackOnlyWhenTheIndexIsBelowIt) {
    struct Case {
        int dollars, added, seenAfter, indexAfter;
    };
    // 50 dollars start at index 10. Adding 500 gives 510 and fills the stack; adding 3 gives 13
    // while 10 bills stay visible, so the index and the visible count may differ. 400 dollars
    // start at 80 with the stack already full and end at 90.
    for (Case c : {Case{50, 500, 75, 510}, Case{50, 3, 10, 13}, Case{400, 10, 75, 90}}) {
        SCOPED_TRACE(c.dollars);
        StackLaunch launch(c.dollars);
        launch.cash->GiveDollarToPlayerOnTrigger(true, c.added);
        EXPECT_EQ(SeenBills(*launch.cash), c.seenAfter);
        EXPECT_EQ(launch.cash->DollarIndex, c.indexAfter);
        EXPECT_EQ(engine::Prefs::GetInt("dollar"), c.dollars + 5 * c.added);
        EXPECT_EQ(launch.park->MoneyCounter->text, FormatMoneyLabel(c.dollars + 5 * c.added));
    }
}

TEST(MoneyStack, HidingABillHidesTheOnesAboveAndShowingItBringsThemBack) {
    StackLaunch launch(500);
    ASSERT_EQ(SeenBills(*launch.cash), 75);
    // Bills 21 to 74 vanish without being switched off themselves, leaving bills 0 to 19.
    launch.cash->Pocket[20]->SetActive(false);
    EXPECT_EQ(SeenBills(*launch.cash), 20);
    // Pointing the index at the hidden bill makes the next credit switch on bill 20. That alone
    // brings back the 55 bills from 20 to 74, as the others kept their own active state.
    launch.cash->DollarIndex = 20;
    launch.cash->GiveDollarsToPlayerNewest(false);
    EXPECT_EQ(SeenBills(*launch.cash), 75);
}

TEST(MoneyStack, SwaysWhileRunningStraightensWhenSlowAndFreezesWithTheStickCentred) {
    StackLaunch launch(500);
    DollarPickup* cash = launch.cash;
    ThirdPersonController* controller = launch.park->PlayerController.Get();
    engine::InputHolder* input = controller->_input.Get();
    ASSERT_NE(input, nullptr);
    cash->maxRotationAngle = 3.0f;
    cash->rotationSpeed = 4.0f;
    launch.world.RunFor(0.5);  // a game time where the sway is not at zero

    input->move = {0.0f, 1.0f};
    controller->_speed = 5.0f;
    // Calling FixedUpdate directly keeps the world still, so nothing else overwrites the stick and
    // speed set above and the sway time stands still. The repeated calls let the bills glide all
    // the way to their lean.
    for (int i = 0; i < 40; ++i) cash->FixedUpdate();
    // The lean grows with the height in the stack: bill 10 is shifted by 10 * -0.00013 = -0.0013,
    // while its height offset stays at rest.
    EXPECT_NEAR(cash->Pocket[10]->transform().localPosition.z, 10 * -0.00013f, 1e-5f);
    EXPECT_NEAR(cash->Pocket[10]->transform().localPosition.y, cash->originalPosition.y, 1e-5f);
    const engine::Quat swayed = cash->Pocket[0]->transform().localRotation;
    EXPECT_GT(std::abs(swayed.z), 1e-4f);

    // A stick at 0.3 leaves the pose alone even while the character still runs.
    input->move = {0.0f, 0.3f};
    const engine::Vec3 before = cash->Pocket[10]->transform().localPosition;
    cash->FixedUpdate();
    EXPECT_EQ(cash->Pocket[10]->transform().localPosition.z, before.z);
    EXPECT_EQ(cash->Pocket[0]->transform().localRotation.z, swayed.z);

    // Slow: the swing stops and the bills glide back to their rest offset.
    input->move = {0.0f, 0.5f};
    controller->_speed = 0.8f;
    // A single call at low speed: the rotation is reset at once, but the offset covers just half
    // of the way back, so bill 10 is expected midway between its lean and its rest position. A
    // stick at 0.5 counts as pushed, unlike 0.3.
    cash->FixedUpdate();
    EXPECT_NEAR(cash->Pocket[0]->transform().localRotation.z, 0.0f, 1e-6f);
    EXPECT_NEAR(cash->Pocket[0]->transform().localRotation.w, 1.0f, 1e-6f);
    const float halfway = before.z + (cash->originalPosition.z - before.z) * 0.5f;
    EXPECT_NEAR(cash->Pocket[10]->transform().localPosition.z, halfway, 1e-6f);
}

TEST(MoneyStack, ARestoredStackStandsBillOnBillFromItsFirstFrame) {
    StackLaunch launch(300);  // 60 bills, the character never pushed
    const auto& pocket = launch.cash->Pocket;
    ASSERT_EQ(SeenBills(*launch.cash), 60);
    // Starts at 1 because bill 0 hangs on the anchor and has no bill below it. The loop also
    // covers the 15 hidden bills, which must already be in place when a later credit shows them.
    for (size_t i = 1; i < pocket.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Vec3 offset = pocket[i]->transform().localPosition;
        EXPECT_NEAR(offset.x, launch.cash->originalPosition.x, 1e-6f);
        EXPECT_NEAR(offset.y, launch.cash->originalPosition.y, 1e-6f);
        EXPECT_NEAR(offset.z, launch.cash->originalPosition.z, 1e-6f);
        EXPECT_GT(pocket[i]->transform().Position().y, pocket[i - 1]->transform().Position().y);
    }
}
