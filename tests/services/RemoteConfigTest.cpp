// The remote interval between timed interstitials: the creation task (services and sign-in only
// when online; the handler and the fetch in every case), the answer applied by its origin, the
// saved key written only for a usable fetched value, and the park's countdown reading it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Prefs.h"
#include "engine/World.h"
#include "sdk/OnlineServices.h"
#include "services/RemoteConfig.h"
#include "support/ParkLaunch.h"

namespace {

// Serves both as the key of the saved preference and as the name of the value in the remote
// configuration.
constexpr const char* kKey = "timedelay";

// A world whose fetches wait for the test to answer them.
struct RemoteRun {
    engine::World world;

    explicit RemoteRun(bool online = true) {
        world.platform.device.networkReachable = online;
        // A negative time holds a fetch until the test calls AnswerFetches, so the state before
        // the answer can be looked at.
        sdk::OnlineServices::Script().fetchSeconds = -1.0;
    }
    RemoteConfig* Create() { return world.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>(); }
    /// Steps until the service start and the sign-in are over.
    void Settle() { world.RunFor(1.0); }
};

// Gives an empty result for a missing key, so a test can tell "not saved" from a saved number such
// as 0.
std::optional<float> Saved() {
    if (!engine::Prefs::HasKey(kKey)) return std::nullopt;
    return engine::Prefs::GetFloat(kKey);
}

}  // namespace

TEST(RemoteConfig, EachAnswerOriginLeavesTheSavedIntervalAsItShould) {
    struct Case {
        sdk::ConfigOrigin origin;
        std::optional<float> fetched;  // the remote value, or none in the configuration
        std::optional<float> saved;    // before the answer
        // Empty means that the key must still be missing: the built-in 30 is applied but not
        // saved.
        std::optional<float> after;    // saved after the answer
        float applied;                 // both statics
    };
    using O = sdk::ConfigOrigin;
    // Only a fetched value above zero is stored: 45 replaces a saved 20, while 0 and -5 leave it.
    // Cached and default answers ignore the configured 45 and use the saved value, or 30 when
    // there is none.
    const Case cases[] = {
        {O::Remote, 45.0f, std::nullopt, 45.0f, 45.0f},
        {O::Remote, 45.0f, 20.0f, 45.0f, 45.0f},
        {O::Remote, std::nullopt, 20.0f, 20.0f, 20.0f},
        {O::Remote, std::nullopt, std::nullopt, std::nullopt, 30.0f},
        {O::Remote, 0.0f, 20.0f, 20.0f, 20.0f},
        {O::Remote, -5.0f, 20.0f, 20.0f, 20.0f},
        {O::Remote, -5.0f, std::nullopt, std::nullopt, 30.0f},
        {O::Cached, 45.0f, std::nullopt, std::nullopt, 30.0f},
        {O::Cached, 45.0f, 20.0f, 20.0f, 20.0f},
        {O::Default, std::nullopt, std::nullopt, std::nullopt, 30.0f},
        {O::Default, 45.0f, 20.0f, 20.0f, 20.0f},
    };
    for (const Case& c : cases) {
        RemoteRun run;
        // Written before the component is created, as it would be by an earlier launch.
        if (c.saved) engine::Prefs::SetFloat(kKey, *c.saved);
        sdk::OnlineScript& script = sdk::OnlineServices::Script();
        script.origin = c.origin;
        if (c.fetched) script.values[kKey] = *c.fetched;
        run.Create();
        run.Settle();
        // Exactly one fetch is waiting. Stopping here on a failure keeps the checks below from
        // judging an answer that was not given.
        ASSERT_EQ(sdk::RemoteSettings::AnswerFetches(), 1);
        const std::string label = "origin " + std::to_string(static_cast<int>(c.origin)) + ", fetched " +
                                  (c.fetched ? std::to_string(*c.fetched) : "none") + ", saved " +
                                  (c.saved ? std::to_string(*c.saved) : "none");
        // Compares the optionals themselves, so a key that was wrongly written fails the check
        // even if its number is 30.
        EXPECT_EQ(Saved(), c.after) << label;
        EXPECT_EQ(RemoteConfig::DelayInInterstitialInGame.Value(), c.applied) << label;
        EXPECT_EQ(RemoteConfig::DelayInInterstitialInMainMenu.Value(), c.applied) << label;
    }
}

TEST(RemoteConfig, OnlineTheServicesStartAndAPlayerSignsInOfflineOnlyTheHandlerAndTheFetchHappen) {
    for (bool online : {true, false}) {
        RemoteRun run(online);
        run.Create();
        run.Settle();
        EXPECT_EQ(sdk::Authentication::IsSignedIn(), online) << online;
        // The handler is attached without a network too, so the fetch has someone to receive its
        // answer.
        EXPECT_EQ(sdk::RemoteSettings::FetchCompleted().ListenerCount(), 1u) << online;
        // The fetch was made but not answered, since the run holds its answers back.
        EXPECT_EQ(sdk::RemoteSettings::PendingFetches(), 1) << online;
    }
}

TEST(RemoteConfig, AFailedServiceStartOrSignInEndsTheTaskWithoutHandlerOrFetch) {
    // Each pass lets exactly one step fail: first the service start, then the sign-in after a good
    // start.
    for (bool startFails : {true, false}) {
        RemoteRun run;
        engine::Prefs::SetFloat(kKey, 20.0f);
        sdk::OnlineServices::Script().initializeFails = startFails;
        sdk::OnlineServices::Script().signInFails = !startFails;
        run.Create();
        run.Settle();
        // Both failures end the task before the handler is attached, so no answer could be applied
        // later.
        EXPECT_EQ(sdk::RemoteSettings::FetchCompleted().ListenerCount(), 0u) << startFails;
        EXPECT_EQ(sdk::RemoteSettings::PendingFetches(), 0) << startFails;
        // The interval saved earlier is left as it was.
        EXPECT_EQ(Saved(), 20.0f);
    }
}

TEST(RemoteConfig, ASecondComponentAddsASecondHandlerSoEachAnswerIsAppliedTwice) {
    RemoteRun run;
    sdk::OnlineServices::Script().origin = sdk::ConfigOrigin::Remote;
    sdk::OnlineServices::Script().values[kKey] = 50.0f;
    run.Create();
    run.Create();
    run.Settle();
    EXPECT_EQ(sdk::RemoteSettings::FetchCompleted().ListenerCount(), 2u);
    // Two components make two fetches, and each answer reaches both handlers, four applications in
    // all. Applying the same 50 again changes nothing, so the saved value stays right.
    EXPECT_EQ(sdk::RemoteSettings::AnswerFetches(), 2);
    EXPECT_EQ(Saved(), 50.0f);
}

TEST(RemoteConfig, ALateAnswerAfterTheBootSceneIsGoneStillAppliesAndTheParkCountsDownWithIt) {
    engine::World world;
    park_test::SetPastTheTutorial();
    // Holds the answer back until the boot scene and its component are gone.
    sdk::OnlineServices::Script().fetchSeconds = -1.0;
    sdk::OnlineServices::Script().origin = sdk::ConfigOrigin::Remote;
    sdk::OnlineServices::Script().values[kKey] = 45.0f;
    RegisterScenes(world);
    world.LoadSceneNow(content::kBootScene);
    ASSERT_NE(world.FindFirst<RemoteConfig>(), nullptr);
    // Gives the boot at most 600 frames, 10 s, to reach the park, and stops on the frame it
    // becomes active so that a stuck load fails below instead of hanging.
    for (int i = 0; i < 60 * 10 && world.ActiveSceneIndex() != content::kParkScene; ++i) world.Step();
    ASSERT_EQ(world.ActiveSceneIndex(), content::kParkScene);
    // The component went with its scene, so what follows happens without it.
    ASSERT_EQ(world.FindFirst<RemoteConfig>(), nullptr);

    // The handler outlives its component and works on the statics and the preferences; if it used
    // the component's own state, this answer would reach a destroyed object.
    ASSERT_EQ(sdk::RemoteSettings::AnswerFetches(), 1);
    EXPECT_EQ(Saved(), 45.0f);
    EXPECT_EQ(RemoteConfig::DelayInInterstitialInGame.Value(), 45.0f);

    // The next launch's park reads it for its countdown.
    engine::World next;
    park_test::SetPastTheTutorial();
    // Written by hand in place of the value saved above, so this half does not depend on
    // preferences carried over from the first world.
    engine::Prefs::SetFloat(kKey, 45.0f);
    ParkManager* park = park_test::LoadPark(next);
    ASSERT_NE(park, nullptr);
    // Lets the park run its first frame before the waiting time is read.
    next.Step();
    EXPECT_EQ(park->_remoteWait, 45.0f);
}
