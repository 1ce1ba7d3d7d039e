// The advertising and consent stand-ins answer on a later frame, never inside the call, as
// scripted: loads that load, fail, come late or never; shows that open and close, fail or stay.
#include <gtest/gtest.h>

#include "engine/Platform.h"
#include "engine/World.h"
#include "sdk/Ads.h"
#include "sdk/Consent.h"
#include "sdk/ServiceLog.h"

namespace {

struct LoadOutcome {
    std::shared_ptr<sdk::InterstitialAd> ad;
    std::optional<sdk::AdError> error;
    bool answered = false;
    int64_t frame = 0;
};

// The callback holds references to both arguments, so they must stay alive for as long as the
// world is being stepped.
void LoadInterstitial(engine::World& world, LoadOutcome& out) {
    sdk::InterstitialAd::Load("slot", {}, [&out, &world](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError> e) {
        // All four fields are replaced together, so a failed load still sets answered, with a null
        // advert.
        out = {std::move(ad), std::move(e), true, world.clock.frameCount};
    });
}

}  // namespace

TEST(AdsStandIn, LoadsAnswerOnALaterFrameAfterTheirScriptedDelayOrNever) {
    struct Case {
        const char* name;
        sdk::LoadAnswer load;
        double seconds;
        bool online;
        // Kept apart because a failed or offline load does answer, but without an advert.
        bool answered, loaded;
    };
    const std::vector<Case> cases{
        {"loads at once", sdk::LoadAnswer::Loads, 0.0, true, true, true},
        {"loads late", sdk::LoadAnswer::Loads, 3.0, true, true, true},
        {"fails", sdk::LoadAnswer::Fails, 0.5, true, true, false},
        {"offline", sdk::LoadAnswer::Loads, 0.5, false, true, false},
        {"never", sdk::LoadAnswer::NeverAnswers, 0.5, true, false, false},
    };
    for (const Case& c : cases) {
        engine::World world;
        world.Step();
        engine::Platform().device.networkReachable = c.online;
        sdk::AdsScript::Format(sdk::AdFormat::Interstitial) = {.load = c.load, .loadSeconds = c.seconds};
        LoadOutcome out;
        const int64_t asked = world.clock.frameCount;
        LoadInterstitial(world, out);
        EXPECT_FALSE(out.answered) << c.name;  // never inside the call
        // Brackets the scripted delay from both sides. For 3.0 s the load must still be silent at
        // about 2.95 s and answered by about 3.15 s.
        world.RunFor(c.seconds - 0.05);
        // A zero delay leaves no silent stretch to check, so that case relies on the check
        // straight after the call and on the frame number.
        if (c.seconds > 0.1) {
            EXPECT_FALSE(out.answered) << c.name;
        }
        world.RunFor(0.2);
        EXPECT_EQ(out.answered, c.answered) << c.name;
        EXPECT_EQ(out.ad != nullptr, c.loaded) << c.name;
        if (c.answered) {
            // Strictly greater: an answer in the asking frame would fail even if it came after the
            // call returned.
            EXPECT_GT(out.frame, asked) << c.name;
        }
    }
}

TEST(AdsStandIn, AFullScreenAdvertOpensClosesOnceAndNotWhileAnotherIsUp) {
    engine::World world;
    sdk::AdsScript::Format(sdk::AdFormat::Rewarded).showSeconds = 2.0;
    std::shared_ptr<sdk::RewardedAd> first;
    std::shared_ptr<sdk::RewardedAd> second;
    sdk::RewardedAd::Load("a", {}, [&](auto ad, auto) { first = ad; });
    sdk::RewardedAd::Load("b", {}, [&](auto ad, auto) { second = ad; });
    // Long enough for both loads to answer under the default load script.
    world.RunFor(1.5);
    ASSERT_TRUE(first && second);
    std::vector<std::string> seen;
    first->opened.Subscribe([&] { seen.push_back("opened"); });
    first->closed.Subscribe([&] { seen.push_back("closed"); });
    first->showFailed.Subscribe([&](const sdk::AdError&) { seen.push_back("failed"); });
    second->showFailed.Subscribe([&](const sdk::AdError&) { seen.push_back("second failed"); });
    // Both shows are requested in the same frame, and the first in takes the screen. The second is
    // refused because that one is up, not because its own load failed.
    first->Show([&](const sdk::AdReward&) { seen.push_back("reward"); });
    second->Show(nullptr);
    EXPECT_TRUE(seen.empty());
    world.RunFor(3.0);
    first->Show(nullptr);  // used already
    world.Step();
    // The order is the point: the second is refused while the first is open, and the reward comes
    // before the close. The last entry is the repeated Show, which reports failure through the
    // same advert's showFailed.
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "second failed", "reward", "closed", "failed"}));
    EXPECT_EQ(sdk::AdsScript::OnScreen(), nullptr);
}

TEST(AdsStandIn, AnAdvertThatStaysOpenClosesWhenTheViewerDismissesIt) {
    engine::World world;
    sdk::AdsScript::Format(sdk::AdFormat::AppOpen).show = sdk::ShowAnswer::StaysOpen;
    std::shared_ptr<sdk::AppOpenAd> ad;
    sdk::AppOpenAd::Load("open", {}, [&](auto loaded, auto) { ad = loaded; });
    world.RunFor(1.5);
    ASSERT_TRUE(ad);
    int closes = 0;
    ad->closed.Subscribe([&] { ++closes; });
    ad->Show();
    // Far longer than a load or an ordinary show takes, so the advert is still up only because of
    // the script.
    world.RunFor(30.0);
    EXPECT_EQ(sdk::AdsScript::OnScreen(), ad);
    EXPECT_TRUE(sdk::AdsScript::CloseOnScreen());
    // Dismissing succeeds at once, but the closed event waits for the next frame, like the other
    // answers.
    EXPECT_EQ(closes, 0);
    world.Step();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(sdk::AdsScript::CloseOnScreen());
}

TEST(AdsStandIn, ADestroyedBannerViewGetsNoAnswer) {
    engine::World world;
    auto view = std::make_shared<sdk::BannerView>("b", sdk::BannerSize::AdaptiveFullWidth(), sdk::BannerPosition::Bottom);
    int answers = 0;
    view->loaded.Subscribe([&] { ++answers; });
    view->Load({});
    // Destroyed while the load is still pending. The two seconds that follow give a late answer
    // time to arrive if it were not dropped.
    view->Destroy();
    world.RunFor(2.0);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(view->IsLoaded());
}

TEST(ConsentStandIn, AGivenConsentStandsAcrossLaterUpdatesAndAllowsAdverts) {
    engine::World world;
    sdk::ConsentScript::Answers().update = sdk::ConsentAnswer::Required;
    std::vector<std::string> seen;
    sdk::ConsentInfo::Update({}, [&](auto error) { seen.push_back(error ? "error" : "updated"); });
    // The status changes only when the update answers, not when it is asked for.
    EXPECT_EQ(sdk::ConsentInfo::Status(), sdk::ConsentStatus::Unknown);
    world.RunFor(1.0);
    EXPECT_EQ(sdk::ConsentInfo::Status(), sdk::ConsentStatus::Required);
    EXPECT_FALSE(sdk::ConsentInfo::CanRequestAds());
    sdk::ConsentForm::LoadAndShowIfRequired([&](auto error) { seen.push_back(error ? "form error" : "dismissed"); });
    world.RunFor(4.0);
    EXPECT_EQ(sdk::ConsentInfo::Status(), sdk::ConsentStatus::Obtained);
    // The script still says Required, so a plain re-read would drop the status back. Consent
    // already obtained must win.
    sdk::ConsentInfo::Update({}, [&](auto error) { seen.push_back(error ? "error" : "updated"); });
    world.RunFor(1.0);
    EXPECT_EQ(sdk::ConsentInfo::Status(), sdk::ConsentStatus::Obtained);
    EXPECT_TRUE(sdk::ConsentInfo::CanRequestAds());
    engine::Platform().device.networkReachable = false;
    sdk::ConsentInfo::Update({}, [&](auto error) { seen.push_back(error ? "error" : "updated"); });
    world.RunFor(1.0);
    // The offline update reports an error and nothing else, and each callback ran exactly once.
    EXPECT_EQ(seen, (std::vector<std::string>{"updated", "dismissed", "updated", "error"}));
    EXPECT_EQ(sdk::ServiceLog::Count("consent form"), 1u);
}
