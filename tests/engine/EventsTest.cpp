/*
 * Pins down what an event does when its listener list changes while it is being raised. The rule
 * throughout is that a raise calls the listeners present when it began: removals and additions
 * made by a listener take effect from the next raise, including a nested one. Most tests log calls
 * in order and then compare the log and the listener count. The last test applies the same rule to
 * EventAsset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Events.h"

namespace {

using engine::Event;
using engine::EventAsset;

TEST(Events, AListenerRemovedDuringARaiseIsStillCalledInItAndGoneFromTheNext) {
    Event<int> event;
    std::vector<std::string> calls;
    // The tokens exist before the listeners because the first lambda captures them by reference
    // and reads them only when raised, after both Subscribe calls have filled them in.
    Event<int>::Token self = 0;
    Event<int>::Token later = 0;
    self = event.Subscribe([&](int n) {
        calls.push_back("self " + std::to_string(n));
        event.Unsubscribe(self);
        event.Unsubscribe(later);
    });
    later = event.Subscribe([&](int n) { calls.push_back("later " + std::to_string(n)); });
    event.Subscribe([&](int n) { calls.push_back("last " + std::to_string(n)); });

    event.Raise(1);
    EXPECT_EQ(event.ListenerCount(), 1u);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "later 1", "last 1", "last 2"}));
}

TEST(Events, AListenerAddedDuringARaiseIsFirstCalledByTheNextAndTheAdderKeepsItsState) {
    Event<> event;
    std::vector<std::string> calls;
    const std::string name = "adder with a name too long for any small-string buffer";
    event.Subscribe([&, name] {
        // Enough new listeners to move the list while this one runs; its captures must stay.
        for (int i = 0; i < 64; ++i) event.Subscribe([&calls, i] { calls.push_back("added " + std::to_string(i)); });
        calls.push_back(name);
    });
    event.Raise();
    ASSERT_EQ(calls, std::vector<std::string>{name});
    // One adder plus 64 new listeners makes 65. The second raise calls those 65 while the adder
    // appends 64 more, giving 129.
    EXPECT_EQ(event.ListenerCount(), 65u);
    calls.clear();
    event.Raise();
    ASSERT_EQ(calls.size(), 65u);
    EXPECT_EQ(event.ListenerCount(), 129u);
    EXPECT_EQ(calls[0], name);
    EXPECT_EQ(calls[1], "added 0");
    EXPECT_EQ(calls[64], "added 63");
}

TEST(Events, ANestedRaiseSeesTheRemovalsAndAdditionsMadeBeforeIt) {
    Event<int> event;
    std::vector<std::string> calls;
    Event<int>::Token second = 0;
    event.Subscribe([&](int depth) {
        calls.push_back("first " + std::to_string(depth));
        // Stops the recursion: the nested raise calls this listener again with depth 1.
        if (depth > 0) return;
        event.Unsubscribe(second);
        event.Subscribe([&](int d) { calls.push_back("added " + std::to_string(d)); });
        event.Raise(1);
    });
    second = event.Subscribe([&](int depth) { calls.push_back("second " + std::to_string(depth)); });

    event.Raise(0);
    // The outer raise still owes "second" its call although it was removed, and skips "added",
    // which the nested raise did reach.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "first 1", "added 1", "second 0"}));
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST(Events, ClearingDuringARaiseEndsTheListenersFromTheNextRaise) {
    Event<> event;
    int calls = 0;
    event.Subscribe([&] {
        ++calls;
        event.Clear();
    });
    event.Subscribe([&] { ++calls; });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(Events, ACopyTakesTheListenersLeftAndItsOwnTokens) {
    Event<> original;
    int calls = 0;
    const auto gone = original.Subscribe([&] { calls += 100; });
    const auto kept = original.Subscribe([&] { ++calls; });
    original.Unsubscribe(gone);
    Event<> copy = original;
    copy.Raise();
    EXPECT_EQ(calls, 1);
    copy.Unsubscribe(kept);
    copy.Raise();
    original.Raise();
    // The token works on the copy without touching the original: the copy's second raise adds 0
    // and the original's adds 1, so 1 becomes 2. A token unknown to the copy would give 3.
    EXPECT_EQ(calls, 2);
}

TEST(EventAsset, AListenerWiredDuringARaiseIsFirstCalledByTheNext) {
    EventAsset asset("Gate");
    int late = 0;
    asset.AddListener([&](engine::SceneObject*) { asset.AddListener([&late](engine::SceneObject*) { ++late; }); });
    asset.Raise(nullptr);
    EXPECT_EQ(late, 0);
    asset.Raise(nullptr);
    EXPECT_EQ(late, 1);
    // The wiring listener stays and adds one more on each of the two raises: 1 + 2 = 3.
    EXPECT_EQ(asset.ListenerCount(), 3u);
}

}  // namespace
