// Stand-in for the analytics service: a dependency check that must finish before events are
// sent, the collection switch, and named events without parameters. A check's continuation
// runs on a worker thread of its own while the frame loop waits for it; checks that finish in
// the same frame run at the same time. The other calls are made from the frame loop.
#pragma once
#include <functional>
#include <optional>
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

/// How the stand-in behaves in the current world. Tests set it before the calls; the runnable
/// game keeps the defaults.
struct AnalyticsScript {
    double checkSeconds = 0.5;  // real seconds until a started check finishes; negative: held until CompleteChecks
    DependencyStatus status = DependencyStatus::Available;  // what a finishing check reports
    bool checkFails = false;    // a finishing check's task fails instead of reporting a status
    std::string startFailure;   // non-empty: starting a check fails with this text
};

class Analytics {
public:
    /// Checks (and repairs where it can) what the service needs; `then` runs once, on a worker
    /// thread, when the check finishes on a later frame. Each call starts a check of its own.
    /// Returns the failure's text when the check could not be started (`then` never runs).
    static std::optional<std::string> CheckDependencies(std::function<void(const DependencyCheck&)> then);
    static void SetCollectionEnabled(bool enabled);
    /// Sends the event `name`; false when the service refused it (its last finished check
    /// found it unavailable).
    static bool LogEvent(const std::string& name);

    // The stand-in's controls and record, per world.
    [[nodiscard]] static AnalyticsScript& Script();
    /// Finishes every started, unfinished check now, all at once; returns how many.
    static int CompleteChecks();
    /// Checks started and not finished yet.
    [[nodiscard]] static int PendingChecks();
    /// Checks started in this world.
    [[nodiscard]] static int ChecksStarted();
    [[nodiscard]] static bool IsCollectionEnabled();
    /// Every event received so far in this world, oldest first.
    static const std::vector<std::string>& SentEvents();
    static void ClearSentEvents();
    /// Appends every event received from now on to the file at `path`, one JSON line each
    /// (`{"t": real seconds, "event": name}`); false, with a log line, when it cannot be opened.
    static bool WriteEventsTo(const std::string& path);
};

}  // namespace sdk
