// Bottom banners and medium rectangles: the loading chains, the rotation, the medium rectangle
// on the way to a boat level and the banners it gives way to.
#include <gtest/gtest.h>

#include <algorithm>

#include "boat/SceneSwitch.h"
#include "services/Advertising.h"
#include "support/AdsLaunch.h"
#include "support/PlayerDriver.h"

using ads_test::MakeManager;
using ads_test::Placements;

namespace {

// Checks which bottom banners and medium rectangles are on screen after each call on the manager.
// A test loads a manager with a chosen number of slots, calls it directly or through the
// Advertising functions, and compares one flag per slot with the expected pattern. Rotation
// position carries over from call to call, so the expected slot depends on the steps before it.
// Where visibility alone cannot tell, the service log's counts and placements are used.
std::vector<bool> Shown(const AdmobManager& ads) {
    std::vector<bool> out;
    // A slot without a view counts as not shown, so positions in the result match the slot
    // numbers.
    for (const BannerAdReference& slot : ads.bannerReferences) out.push_back(slot.Banner && slot.Banner->IsShown());
    return out;
}

int ShownCount(const AdmobManager& ads) {
    const std::vector<bool> shown = Shown(ads);
    return static_cast<int>(std::count(shown.begin(), shown.end(), true));
}

std::vector<bool> RectsShown(const AdmobManager& ads) {
    std::vector<bool> out;
    for (const RectBannerAdReference& slot : ads.rectBannerReference)
        out.push_back(slot.RectBanner && slot.RectBanner->IsShown());
    return out;
}

// Started, with both banner chains through (every slot answered).
AdmobManager* LoadedManager(engine::World& world, ads_test::Slots slots) {
    AdmobManager* ads = MakeManager(world, slots);
    ads_test::RunUntilStarted(world);
    // One second plus one for each slot, as the slots load in turn: three banners and no
    // rectangles gives 4 s.
    world.RunFor(1.0 + slots.banners + slots.rects);
    return ads;
}

}  // namespace

TEST(Banners, TheChainEndsWithSlotZeroShownAndEachRotationStepShowsTheNextInTurn) {
    engine::World world;
    AdmobManager* ads = LoadedManager(world, {.banners = 3, .rects = 0, .interstitials = 0});
    EXPECT_EQ(Shown(*ads), (std::vector<bool>{true, false, false}));
    // Slot 0 is up at the start, so the steps go to 1, then 2, wrap to 0 and reach 1 again.
    for (int expected : {1, 2, 0, 1}) {
        // A rotation step does not hide what is up, so the old banner has to be hidden first for
        // just one to show.
        ads->hideadaptiveBanner();
        ads->LoadNextBannerAd();  // past the end of the chain: one rotation step
        std::vector<bool> only(3, false);
        only[static_cast<size_t>(expected)] = true;
        EXPECT_EQ(Shown(*ads), only) << expected;
    }
    // A step leaves the banner already up where it is.
    ads->LoadNextBannerAd();
    // The loop ended on slot 1, so this step adds slot 2 beside it.
    EXPECT_EQ(Shown(*ads), (std::vector<bool>{false, true, true}));
}

TEST(Banners, ASlotThatFailedToLoadKeepsItsViewAndTakesItsTurn) {
    engine::World world;
    sdk::AdsScript::SetPlacement("banner-1", {.load = sdk::LoadAnswer::Fails});
    AdmobManager* ads = LoadedManager(world, {.banners = 2, .rects = 0, .interstitials = 0});
    // The failed load leaves the flag false, yet the slot below is still shown when its turn
    // comes: rotation does not skip it.
    EXPECT_FALSE(ads->bannerReferences[1].isBannerLoaded);
    ads->hideadaptiveBanner();
    ads->LoadNextBannerAd();
    EXPECT_EQ(Shown(*ads), (std::vector<bool>{false, true}));
}

TEST(Banners, ARotationStepThatIsNeverRunShowsNothingAndMovesNothing) {
    engine::World world;
    AdmobManager* ads = LoadedManager(world, {.banners = 3, .rects = 0, .interstitials = 0});
    ads->hideadaptiveBanner();
    { engine::Sequence unused = ads->ShowBanner(); }
    // The sequence was created and destroyed without being run, so its body had no effect.
    EXPECT_EQ(Shown(*ads), (std::vector<bool>{false, false, false}));
    ads->LoadNextBannerAd();
    // Slot 1 is still the next after slot 0. Had creating the sequence advanced the position, slot
    // 2 would be up here.
    EXPECT_EQ(Shown(*ads), (std::vector<bool>{false, true, false}));
}

TEST(Banners, TheMediumRectangleReplacesTheBannersOnTheWayToABoatLevelAndBringsTheNextBackAfter) {
    engine::World world;
    AdmobManager* ads = LoadedManager(world, {.banners = 2, .rects = 2, .interstitials = 0});
    ASSERT_EQ(Shown(*ads), (std::vector<bool>{true, false}));

    // As the departure point and the boat start ask, twice.
    for (int trip : {0, 1}) {
        EXPECT_TRUE(Advertising::hideadaptiveBanner());
        EXPECT_TRUE(Advertising::ShowRectBannerAd());
        // The rectangles rotate too: slot 0 on the first trip and slot 1 on the second.
        std::vector<bool> rect{trip == 0, trip == 1};
        EXPECT_EQ(RectsShown(*ads), rect) << trip;
        EXPECT_EQ(Shown(*ads), (std::vector<bool>{false, false})) << trip;
        ads->ShowRectBannerAd();  // already up: nothing changes
        EXPECT_EQ(RectsShown(*ads), rect) << trip;

        EXPECT_TRUE(Advertising::HideRectBannerAd());
        EXPECT_EQ(RectsShown(*ads), (std::vector<bool>{false, false})) << trip;
        // Hiding the rectangle runs one banner step. Slot 0 was up before the first trip, so slot
        // 1 comes back after it, and slot 0 after the second.
        EXPECT_EQ(Shown(*ads), (std::vector<bool>{trip == 1, trip == 0})) << trip;  // one further on
        ads->hideadaptiveBanner();
        // Only hiding a rectangle that is really up brings a banner back, so a repeated hide
        // cannot advance the rotation.
        ads->HideRectBannerAd();  // none up: no banner comes back
        EXPECT_EQ(Shown(*ads), (std::vector<bool>{false, false})) << trip;
    }
    // Two entries for four show requests: asking again while one is up neither shows it again nor
    // moves on to the next slot.
    EXPECT_EQ(Placements("medium rectangle show"), (std::vector<std::string>{"rect-0", "rect-1"}));
}

TEST(Banners, LeavingThroughTheDeparturePointShowsTheMediumRectangleUntilTheBoatLevelStarts) {
    engine::World world;
    // The saved progress has to be in place before the park boots below.
    engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
    engine::Prefs::SetInt("ShipUnlocked", 0);
    engine::Prefs::SetInt("ShipClaim0", 1);
    AdmobManager* ads = ads_test::BootIntoPark(world);
    ASSERT_NE(ads, nullptr);
    ParkManager* park = ParkManager::instance.Get();
    world.RunFor(6.0);  // the start's app-open advert has closed and a bottom banner is back
    ASSERT_GE(ShownCount(*ads), 1);
    engine::SceneObject* point = park->SceneShiftingPoint.Get();
    // The departure point may still be switched off at this stage, and the player could not leave
    // through it then.
    if (!point->activeSelf()) park->EnableSceneShiftingPoint();
    world.Step();
    const SceneSwitch* departure = point->GetComponent<SceneSwitch>();
    PlayerDriver driver(world);
    ASSERT_TRUE(driver.WalkInto(point).reached);
    // Half a second beyond the switching time, so the departure has fired by the check that
    // follows.
    driver.Stand(departure->switchingTime + 0.5);
    ASSERT_FALSE(departure->PlayerAvailable);  // it has left for the boat level

    EXPECT_EQ(RectsShown(*ads), (std::vector<bool>{true, false}));
    // Sized from the manager, because this launch does not choose its own slot counts.
    EXPECT_EQ(Shown(*ads), (std::vector<bool>(ads->bannerReferences.size(), false)));
    // The boat level starts behind the loading screen 4 s later: down it goes, and the next
    // bottom banner comes.
    world.RunFor(4.0);
    EXPECT_TRUE(ParkManager::isBoatScene.Value());
    EXPECT_EQ(RectsShown(*ads), (std::vector<bool>{false, false}));
    EXPECT_EQ(ShownCount(*ads), 1);
}

TEST(Banners, BeforeTheServiceStartsTheMediumRectangleRerunsConsentAndOnlyHidesTheBanners) {
    engine::World world;
    sdk::AdsScript::SetStartSeconds(-1.0);  // the service never answers
    AdmobManager* ads = MakeManager(world);
    world.RunFor(2.0);
    // Counted beforehand so that only the update caused by the call is measured, whatever the
    // launch itself asked for.
    const size_t updates = sdk::ServiceLog::Count("consent update");
    ads->ShowRectBannerAd();
    EXPECT_EQ(sdk::ServiceLog::Count("consent update"), updates + 1);
    EXPECT_EQ(sdk::ServiceLog::Count("medium rectangle show"), 0u);
}

TEST(Banners, DisconnectedTheMediumRectangleOnlyHidesTheBanners) {
    engine::World world;
    AdmobManager* ads = LoadedManager(world, {.banners = 2, .rects = 2, .interstitials = 0});
    // Set after loading, so the rectangles are ready and only the connection flag keeps them down.
    ads->iConnected = false;
    ads->ShowRectBannerAd();
    EXPECT_EQ(Shown(*ads), (std::vector<bool>{false, false}));
    EXPECT_EQ(RectsShown(*ads), (std::vector<bool>{false, false}));
}

TEST(Banners, EmptySlotListsMakeRotationShowAndHideDoNothing) {
    {
        engine::World world;
        AdmobManager* ads = LoadedManager(world, {.banners = 2, .rects = 0, .interstitials = 0});
        ads->ShowRectBannerAd();
        // With no rectangle slots the call returns before hiding the banners, unlike the
        // disconnected case, where they go down although no rectangle replaces them.
        EXPECT_EQ(Shown(*ads), (std::vector<bool>{true, false}));  // banners untouched
        ads->HideRectBannerAd();
        EXPECT_EQ(Shown(*ads), (std::vector<bool>{true, false}));
    }
    {
        engine::World world;
        AdmobManager* ads = LoadedManager(world, {.banners = 0, .rects = 0, .interstitials = 0});
        // With no slots there is no next one to turn to, so each of these calls has to come back
        // without showing anything.
        ads->LoadNextBannerAd();
        ads->ShowRectBannerAd();
        ads->HideRectBannerAd();
        ads->hideadaptiveBanner();
        world.RunFor(1.0);
        // There are no slots to inspect here, so the log is what proves that nothing was shown.
        EXPECT_EQ(sdk::ServiceLog::Count("banner show"), 0u);
        EXPECT_EQ(sdk::ServiceLog::Count("medium rectangle show"), 0u);
    }
}
