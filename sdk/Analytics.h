// Stand-in for the analytics service: a dependency check that must finish before events are
// sent, the collection switch, and named events without parameters. The check's continuation
// runs on a worker thread; the other calls are made from the frame loop.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sdk {

/// Outcome of a dependency check. Only Available lets the service work; the game stores the
/// value and tells the other reasons apart nowhere.
enum class DependencyStatus : int {
    Available = 0,
    Disabled = 1,
    NeedsUpdate = 2,
    OtherReason = 7,
};

struct DependencyCheck {
    bool failed = false;  // the check itself did not complete; status is then meaningless
    DependencyStatus status = DependencyStatus::OtherReason;
};

class Analytics {
public:
    /// Checks (and repairs where it can) what the service needs; `then` runs once, on a worker
    /// thread, with the outcome. Each call starts a check of its own.
    static void CheckDependencies(std::function<void(const DependencyCheck&)> then);
    static void SetCollectionEnabled(bool enabled);
    /// Sends the event `name`; false when the service refused it.
    static bool LogEvent(const std::string& name);
    /// Every event sent so far in this process, oldest first (the stand-in's record).
    static const std::vector<std::string>& SentEvents();
    static void ClearSentEvents();
};

}  // namespace sdk
