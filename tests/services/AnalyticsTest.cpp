// Analytics events through the advertising manager: dropped until the first dependency check has
// finished (each dropped event starting a check when online), sent in order afterwards; the
// check's outcome decides collection and the push handlers, taken once even when checks finish
// together on their worker threads; push messages reach the debug log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "sdk/Analytics.h"
#include "sdk/OnlineServices.h"
#include "sdk/Push.h"
#include "services/AdmobManager.h"
#include "support/TempDir.h"

namespace {

// The defaults describe a device on which analytics may start: enough memory and a network.
struct Device {
    int memoryMB = 4096;
    bool online = true;
};

// A bare world with the advertising manager created on it, as the boot scene does, and its first
// frame run. Checks are held until the test finishes them unless `checkSeconds` says otherwise.
struct AnalyticsRun {
    engine::World world;
    AdmobManager* ads = nullptr;

    explicit AnalyticsRun(Device device = {}, double checkSeconds = -1.0) {
        // The device and the script are set before the manager exists, since it reads the memory
        // and the network on creation.
        world.platform.device.systemMemoryMB = device.memoryMB;
        world.platform.device.networkReachable = device.online;
        sdk::Analytics::Script().checkSeconds = checkSeconds;
        ads = world.CreateObject("AdmobManager")->AddComponent<AdmobManager>();
        // Runs the first frame only, so the start-up's own delayed check is still to come when a
        // test begins.
        world.Step();
    }

    void Send(const std::vector<std::string>& names) {
        for (const std::string& n : names) ads->LogEvent(n);
    }
};

// Compares whole lines, so a longer line that merely contains the text is not counted, whereas the
// log's Contains looks for a part.
size_t LinesWith(const engine::LogCapture& log, std::string_view text) {
    size_t n = 0;
    for (const engine::LogLine& l : log.Lines()) n += l.text == text ? 1 : 0;
    return n;
}

}  // namespace

TEST(Analytics, EventsBeforeTheFirstFinishedCheckAreDroppedAndStartACheckEachThenEventsAreSentInOrder) {
    AnalyticsRun run;
    run.Send({"level_1_start", "level_1_complete"});
    EXPECT_TRUE(sdk::Analytics::SentEvents().empty());
    // One check for each of the two dropped events. The start-up's own would come 1.5 s after
    // creation, and only one frame has run.
    EXPECT_EQ(sdk::Analytics::ChecksStarted(), 2);
    EXPECT_FALSE(run.ads->FirebaseInitialized);

    EXPECT_EQ(sdk::Analytics::CompleteChecks(), 2);
    EXPECT_TRUE(run.ads->FirebaseInitialized);
    EXPECT_TRUE(sdk::Analytics::IsCollectionEnabled());

    run.Send({"b", "", "a", "b"});  // an empty name is passed on as it is
    EXPECT_EQ(sdk::Analytics::SentEvents(), (std::vector<std::string>{"b", "", "a", "b"}));
    // Still 2: once a check has finished, events go straight out and start no more checks.
    EXPECT_EQ(sdk::Analytics::ChecksStarted(), 2);
}

TEST(Analytics, ChecksFinishingTogetherTakeTheReadyFlagOnceAndSubscribeThePushHandlersOnce) {
    // The checks finish on worker threads, so a clash over the ready flag need not show in a
    // single run; many rounds make it likelier to appear.
    for (int round = 0; round < 50; ++round) {
        engine::LogCapture log;
        AnalyticsRun run;
        // Each event finds analytics not ready and starts its own check, so eight are waiting to
        // finish together.
        for (int i = 0; i < 8; ++i) run.ads->LogEvent("early");
        ASSERT_EQ(sdk::Analytics::CompleteChecks(), 8);
        // Only the check that takes the flag first may subscribe. If two got through, each push
        // message would be handled twice.
        EXPECT_EQ(sdk::Push::TokenListenerCount(), 1u) << round;
        EXPECT_EQ(sdk::Push::MessageListenerCount(), 1u) << round;
        EXPECT_EQ(LinesWith(log, "firebaseInitialized"), 1u) << round;
    }
}

TEST(Analytics, AnEarlyEventStartsACheckOfItsOwnAndTheDelayedStartAddsOneThatChangesNothing) {
    engine::LogCapture log;
    AnalyticsRun run({}, 0.5);
    run.ads->LogEvent("dropped");
    EXPECT_EQ(sdk::Analytics::ChecksStarted(), 1);
    // Past the early event's check, which takes 0.5 s, but before the start-up's own begins at 1.5
    // s.
    run.world.RunFor(1.0);
    EXPECT_TRUE(run.ads->FirebaseInitialized);
    run.ads->LogEvent("sent");
    run.world.RunFor(2.0);  // the start-up's own check, 1.5 s after creation, has finished too
    // The early event's check and the delayed one, which ended at about 2 s, well inside the 3 s
    // run so far.
    EXPECT_EQ(sdk::Analytics::ChecksStarted(), 2);
    EXPECT_EQ(sdk::Analytics::PendingChecks(), 0);
    EXPECT_EQ(sdk::Analytics::SentEvents(), std::vector<std::string>{"sent"});
    EXPECT_EQ(sdk::Push::TokenListenerCount(), 1u);
    // The late check finds the flag taken, so it neither logs the line again nor subscribes a
    // second time.
    EXPECT_EQ(LinesWith(log, "firebaseInitialized"), 1u);
}

TEST(Analytics, ACheckThatFindsTheServiceUnavailableOrFailsStillMarksAnalyticsReadyButSwitchesNothingOn) {
    struct Case {
        const char* name;
        sdk::DependencyStatus status;
        // Set together with an Available status in the last row, to show that a failed task counts
        // as a failure whatever the status says.
        bool fails;
    };
    const Case cases[] = {
        {"disabled", sdk::DependencyStatus::Disabled, false},
        {"needs an update", sdk::DependencyStatus::NeedsUpdate, false},
        {"other reason", sdk::DependencyStatus::OtherReason, false},
        {"task failed", sdk::DependencyStatus::Available, true},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        AnalyticsRun run;
        sdk::Analytics::Script().status = c.status;
        sdk::Analytics::Script().checkFails = c.fails;
        run.ads->LogEvent("first");
        sdk::Analytics::CompleteChecks();
        // Ready means that a check has ended, not that it went well; collection is the state that
        // tells whether the service can be used.
        EXPECT_TRUE(run.ads->FirebaseInitialized) << c.name;
        EXPECT_FALSE(sdk::Analytics::IsCollectionEnabled()) << c.name;
        EXPECT_EQ(sdk::Push::TokenListenerCount() + sdk::Push::MessageListenerCount(), 0u) << c.name;
        run.ads->LogEvent("later");  // passed on; the service's refusal is swallowed
        // The flag is what stops further checks, so a device without the service does not begin a
        // new one with each event.
        EXPECT_EQ(sdk::Analytics::ChecksStarted(), 1) << c.name;
        EXPECT_FALSE(log.Contains("firebaseInitialized")) << c.name;
        EXPECT_FALSE(log.Contains("later")) << c.name;
    }
}

TEST(Analytics, SmallDevicesAndOfflineLaunchesStartNoCheckAndSendNothing) {
    // Two sizes below the memory limit with a network, and one large device without it: either
    // condition is enough to keep analytics off.
    for (Device device : {Device{1024, true}, Device{512, true}, Device{4096, false}}) {
        AnalyticsRun run(device, 0.5);
        run.Send({"a", "b"});
        // Runs beyond the 1.5 s start and the 0.5 s a check would take, so a check begun by the
        // delayed start would show as well.
        run.world.RunFor(3.0);
        run.ads->LogEvent("c");
        EXPECT_EQ(sdk::Analytics::ChecksStarted(), 0) << device.memoryMB << " MB, online " << device.online;
        EXPECT_FALSE(run.ads->FirebaseInitialized);
        EXPECT_TRUE(sdk::Analytics::SentEvents().empty());
    }
}

TEST(Analytics, ACheckThatCannotStartIsLoggedAsAnExceptionAndTheEventIsLost) {
    engine::LogCapture log;
    AnalyticsRun run;
    // The text begins with a colon because the log line puts its own words directly in front of
    // it.
    sdk::Analytics::Script().startFailure = ": dependency service missing";
    run.ads->LogEvent("lost");
    EXPECT_TRUE(log.Contains("Exception Generated: dependency service missing"));
    EXPECT_EQ(sdk::Analytics::PendingChecks(), 0);
    // The flag stays false, since no check has finished that could set it.
    EXPECT_FALSE(run.ads->FirebaseInitialized);
}

TEST(PushMessaging, TheTokenAndEachMessageReachTheDebugLogOnALaterFrameWithoutTheTokensValue) {
    engine::LogCapture log;
    AnalyticsRun run;
    run.ads->LogEvent("start");
    sdk::Analytics::CompleteChecks();
    run.world.Step();  // the device's token, handed over once the handlers are subscribed
    EXPECT_EQ(LinesWith(log, "Received Registration Token: "), 1u);

    sdk::Push::SendToken("secret-device-token");
    sdk::Push::SendMessage({"campaign@example.com", "Come back to the park"});
    // Push handlers do not run inside the send call; their lines appear only once the next frame
    // has run.
    EXPECT_FALSE(log.Contains("Received a new message from: "));
    run.world.Step();
    // One line for the device's own token from the first step and one for the token sent here.
    EXPECT_EQ(LinesWith(log, "Received Registration Token: "), 2u);
    EXPECT_EQ(LinesWith(log, "Received a new message from: campaign@example.com"), 1u);
    EXPECT_FALSE(log.Contains("secret-device-token"));
}

TEST(Analytics, TheEventLogFileGetsOneJsonLineWithTheSimulatedTimePerSentEvent) {
    TempDir dir;
    const std::string path = dir.Path() + "/events.jsonl";
    AnalyticsRun run;
    ASSERT_TRUE(sdk::Analytics::WriteEventsTo(path));
    // Lost for the file too, which is why three lines are expected below and not four.
    run.ads->LogEvent("dropped before the check");
    sdk::Analytics::CompleteChecks();
    // Moves the clock on, so the written time is checked against a later moment than the first
    // frame.
    run.world.RunFor(0.5);
    // A quotation mark, a tab and a backslash are characters that JSON does not allow bare inside
    // a string, so each must be written escaped.
    run.Send({"shop_\"candy\"", "tab\there", "unlock\\1"});

    // Read while the run is still alive, so the lines must have reached the file without waiting
    // for a shutdown.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        std::string error;
        const auto values = sdk::OnlineServices::ParseValues(line, error);
        ASSERT_TRUE(values.has_value()) << line << ": " << error;
        // The clock's seconds are narrowed to float before the comparison, because the full double
        // would differ in its last digits.
        EXPECT_DOUBLE_EQ(values->at("t"), static_cast<float>(engine::Clock::ToSeconds(run.world.clock.realTicks)));
    }
    // Compares from the event key to the end of the line, which leaves out the time in front of
    // it. The file itself holds one backslash before each inner quotation mark.
    EXPECT_EQ(lines[0].substr(lines[0].find("\"event\"")), "\"event\": \"shop_\\\"candy\\\"\"}");
    EXPECT_EQ(lines[1].substr(lines[1].find("\"event\"")), "\"event\": \"tab\\there\"}");
    EXPECT_EQ(lines[2].substr(lines[2].find("\"event\"")), "\"event\": \"unlock\\\\1\"}");
}
