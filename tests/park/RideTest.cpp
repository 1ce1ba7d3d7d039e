// Rides and the cotton-candy activity on the real park scene: the unlock states, emojis and rider
// sounds, and the candy cycle from an empty stock through the relay, saved at every change.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "engine/Animator.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/money/DollarPickup.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"

namespace {

// A loaded park with a chosen candy stock and number of bought segments. The world is a member, so
// each test gets its own scene, and the pointers handed out below live no longer than the launch.
struct RideLaunch {
    engine::World world;
    ParkManager* park = nullptr;

    // The store is filled before the scene loads, so the park starts from these values. The stock
    // is written even when it is 0, which wipes what an earlier launch saved; an unlockedSegments
    // of 0 leaves that key alone.
    explicit RideLaunch(int candyStock = 0, int unlockedSegments = 0) {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetInt("ActivityAvailableItems", candyStock);
        if (unlockedSegments > 0) engine::Prefs::SetInt("UnlockedSegments", unlockedSegments);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();
    }
    // Gives the first entry of the park's list whose isActivity matches. Entries without a
    // RideManager are passed over, and null means there is no match, so callers assert before use.
    RideManager* Ride(bool activity) {
        for (const auto& r : park->Rides)
            if (RideManager* ride = r->GetComponent<RideManager>(); ride && ride->isActivity == activity) return ride;
        return nullptr;
    }
    engine::Button* Button(const std::string& name) {
        for (engine::Button* b : world.FindAll<engine::Button>())
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
};

// Reads the object's own switch and ignores its parents. An empty or dead handle counts as not
// shown.
bool Shown(const engine::Handle<engine::SceneObject>& o) { return o.Get() != nullptr && o->activeSelf(); }

size_t Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), name));
}

}  // namespace

TEST(Ride, UnlockStatesShowTheModelOrTheSurface) {
    RideLaunch launch;
    RideManager* ride = launch.Ride(false);
    ASSERT_NE(ride, nullptr);
    ASSERT_TRUE(ride->isFirstRide);

    ride->TurnOnUnlockSurface();
    EXPECT_FALSE(Shown(ride->Ride));
    EXPECT_TRUE(Shown(ride->UnlockSurface));

    // Raised by hand so that the reset done by UnlockSegment can be seen.
    launch.park->m_dollarpickup->isTrigger = true;
    ride->UnlockSegment();
    EXPECT_FALSE(launch.park->m_dollarpickup->isTrigger);
    EXPECT_TRUE(Shown(ride->Ride));
    EXPECT_FALSE(Shown(ride->UnlockSurface));
    launch.world.RunFor(1.5);  // the pop-in settles at full size
    EXPECT_NEAR(ride->Ride->transform().localScale.x, 1.0f, 1e-3f);
    // An ordinary ride must stay out of the activity list; the activity unlocked below is what
    // fills it.
    EXPECT_TRUE(launch.park->Activities.empty());

    RideManager* activity = launch.Ride(true);
    ASSERT_NE(activity, nullptr);
    activity->UnlockSimple();
    activity->UnlockSimple();
    EXPECT_TRUE(Shown(activity->Ride));
    ASSERT_EQ(launch.park->Activities.size(), 1u);  // listed once, however often it is restored
    EXPECT_EQ(launch.park->Activities[0].Get(), activity);
}

TEST(Ride, EmojisOnePerAnchorOnlyWhenNoneShownAndGoneWhenTheRideEmpties) {
    RideLaunch launch;
    RideManager* ride = launch.Ride(false);
    ASSERT_NE(ride, nullptr);
    ride->UnlockSimple();
    ASSERT_FALSE(ride->EmojisPos.empty());
    ride->InstantiateEmojis();
    ASSERT_EQ(ride->EmojiList.size(), ride->EmojisPos.size());
    // Emoji i hangs under anchor i, so the two lists must keep the same order.
    for (size_t i = 0; i < ride->EmojiList.size(); ++i)
        EXPECT_EQ(ride->EmojiList[i]->transform().Parent(), &ride->EmojisPos[i]->transform());
    // The list is still filled, so this second call must add nothing.
    ride->InstantiateEmojis();
    EXPECT_EQ(ride->EmojiList.size(), ride->EmojisPos.size());

    // Held apart from the list, because DestoyEmojis empties the list at once while the object
    // itself is only checked for being gone after the next step.
    engine::Handle<engine::SceneObject> first = ride->EmojiList[0];
    ride->DestoyEmojis();
    EXPECT_TRUE(ride->EmojiList.empty());
    launch.world.Step();
    EXPECT_EQ(first.Get(), nullptr);

    // Compared as a difference, so a sound played earlier in the launch would not upset the check.
    const int sounds = ride->NpcRidingAudioSource->OneShotCount();
    ride->PlayNpcSoundsWhileRiding();
    EXPECT_EQ(ride->NpcRidingAudioSource->OneShotCount(), sounds + 1);
}

TEST(Ride, EmptyEmojiAndClipListsAreSkipped) {
    RideLaunch launch;
    RideManager* ride = launch.Ride(false);
    ASSERT_NE(ride, nullptr);
    // With nothing to choose from, both calls must return without adding an emoji or playing a
    // sound.
    ride->Emojis.clear();
    ride->NpcRidingClips.clear();
    ride->InstantiateEmojis();
    ride->PlayNpcSoundsWhileRiding();
    EXPECT_TRUE(ride->EmojiList.empty());
    EXPECT_EQ(ride->NpcRidingAudioSource->OneShotCount(), 0);
}

TEST(Ride, CandyCycleFromAnEmptyStockThroughTheRelaySavesTheStockAtEveryChange) {
    RideLaunch launch(0);
    RideManager* activity = launch.Ride(true);
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->CurrentItemsForActivity, 0);
    activity->UnlockSimple();
    ASSERT_FALSE(activity->AvailableRidesTicketCounter.empty());
    TicketCounter* counter = activity->AvailableRidesTicketCounter[0].Get();
    // The popup is opened directly below instead of by a visit to the counter, so the flag is
    // raised by hand; the second candy has to lower it again.
    counter->activityOnce = true;

    // First stage: the popup takes the HUD's place and offers its buttons, while the candy panel
    // stays closed until the player accepts.
    activity->EnableActivityUI();
    EXPECT_EQ(Sent("cottoncandy_popup"), 1u);
    EXPECT_FALSE(launch.park->HUD->IsEnabled());
    EXPECT_TRUE(launch.park->CottonCandyCanvas->IsEnabled());
    for (const auto& b : activity->CottonCandyBtns) EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_FALSE(activity->CottonCandyPanel->activeSelf());

    ASSERT_NE(launch.Button("MakeCandyBtn"), nullptr);
    launch.Button("MakeCandyBtn")->Click();
    EXPECT_EQ(Sent("cottoncandy_candymaking_btn"), 1u);
    EXPECT_TRUE(activity->isPlayerInsideActivity);
    EXPECT_TRUE(activity->CandyCanvas->IsEnabled());
    EXPECT_FALSE(activity->UI->IsEnabled());
    EXPECT_TRUE(activity->CottonCandyPanel->activeSelf());
    EXPECT_TRUE(Shown(activity->cam));
    // The stand's own animation is off while the player is inside.
    EXPECT_FALSE(activity->ActivityObject->GetComponent<engine::Animator>()->IsEnabled());
    EXPECT_FALSE(launch.park->DollarParent->activeSelf());
    for (const auto& b : activity->CottonCandyBtns) EXPECT_FALSE(b->gameObject()->activeSelf());

    engine::Button* machine = launch.Button("CandyMachineBtn");
    ASSERT_NE(machine, nullptr);
    machine->Click();
    // No step runs between the click and the read, so the machine must save the new stock within
    // the click itself.
    EXPECT_EQ(activity->CurrentItemsForActivity, 1);
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems"), 1);
    // One candy is not enough to finish: the screen stays open until the stock reaches 2.
    EXPECT_TRUE(activity->isPlayerInsideActivity);
    machine->Click();
    EXPECT_EQ(activity->CurrentItemsForActivity, 2);
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems"), 2);

    // The second candy closes the screen and re-arms the popup.
    EXPECT_FALSE(activity->isPlayerInsideActivity);
    EXPECT_FALSE(counter->activityOnce);
    EXPECT_FALSE(activity->CandyCanvas->IsEnabled());
    EXPECT_TRUE(activity->UI->IsEnabled());
    EXPECT_TRUE(launch.park->HUD->IsEnabled());
    EXPECT_TRUE(launch.park->DollarParent->activeSelf());
    EXPECT_FALSE(Shown(activity->cam));

    // Any later change of the stock (a sale, a reward) reaches the key within its frame.
    activity->CurrentItemsForActivity -= 1;
    // Here the field is changed without the machine, so the key is only expected to follow after a
    // step: 2 - 1 gives 1, then 1 + 10 gives 11.
    launch.world.Step();
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems"), 1);
    activity->CurrentItemsForActivity += 10;
    launch.world.Step();
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems"), 11);
}

TEST(Ride, ClosingTheActivityWithoutACounterIsSafe) {
    RideLaunch launch;
    RideManager* activity = launch.Ride(true);
    ASSERT_NE(activity, nullptr);
    // With the list emptied there is no counter whose activityOnce could be lowered, and the exit
    // must still clear the player's flag.
    activity->AvailableRidesTicketCounter.clear();
    activity->StartActivity();
    activity->ExitActivity();
    EXPECT_FALSE(activity->isPlayerInsideActivity);
}

TEST(Ride, ClosingTheCandyScreenLeavesNoCanvasOfTheActivityShown) {
    enum class Close { SecondCandy, LeaveTheCounter };
    // Each pass builds a new launch, so both ways of closing start from the same state.
    for (const Close close : {Close::SecondCandy, Close::LeaveTheCounter}) {
        SCOPED_TRACE(close == Close::SecondCandy ? "second candy" : "leaving the counter");
        // The explicit 0 matters on the second pass, since the first one ends with two candies
        // saved.
        RideLaunch launch(0, 2);  // the chair swing and the candy stand are bought
        RideManager* activity = launch.Ride(true);
        ASSERT_NE(activity, nullptr);
        ASSERT_FALSE(activity->AvailableRidesTicketCounter.empty());
        TicketCounter* counter = activity->AvailableRidesTicketCounter.front().Get();

        // Out of stock: standing at the stand's counter opens the popup, which opens the screen.
        PlayerDriver walk(launch.world);
        // Five units in front of the trigger's centre. Starting here makes the walk in a real
        // entry, and walking back here is how the second case leaves.
        const engine::Vec3 outside = counter->centeroftrigger->transform().Position() + engine::Vec3{0.0f, 0.0f, -5.0f};
        ASSERT_TRUE(walk.WalkTo(outside).reached);
        ASSERT_TRUE(walk.WalkInto(counter->gameObject()).reached);
        ASSERT_TRUE(launch.park->CottonCandyCanvas->IsEnabled());
        launch.Button("MakeCandyBtn")->Click();
        ASSERT_TRUE(activity->isPlayerInsideActivity);

        if (close == Close::SecondCandy) {
            launch.Button("CandyMachineBtn")->Click();
            launch.Button("CandyMachineBtn")->Click();
        } else {
            ASSERT_TRUE(walk.WalkTo(outside).reached);
        }
        // The checks wait two frames. After the second candy the player is still standing at the
        // counter, so this also shows that the popup does not open again.
        walk.Frames(2);
        EXPECT_FALSE(activity->isPlayerInsideActivity);
        EXPECT_FALSE(launch.park->CottonCandyCanvas->IsEnabled());
        EXPECT_FALSE(activity->CandyCanvas->IsEnabled());
        EXPECT_TRUE(launch.park->HUD->IsEnabled());
        EXPECT_TRUE(activity->UI->IsEnabled());
    }
}
