/*
 * Tracks dependency checks in a pending list and runs their continuations on worker threads while
 * the calling thread waits. CheckDependencies adds an entry with a due time; a delayed
 * ServiceQueue post or CompleteChecks then has FinishWhere take out the matching entries and
 * Finish run them. The outcome also decides whether LogEvent accepts events, which go to a list in
 * memory and, once WriteEventsTo has opened one, to a file.
 */
#include "sdk/Analytics.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <latch>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/WorldLocal.h"
#include "sdk/ServiceQueue.h"

namespace sdk {

namespace {

// The largest tick value, so a held check does not come due by the clock and waits for
// CompleteChecks.
constexpr int64_t kHeld = std::numeric_limits<int64_t>::max();

struct PendingCheck {
    int64_t due = kHeld;  // real ticks
    std::function<void(const DependencyCheck&)> then;
};

struct AnalyticsState {
    AnalyticsScript script;
    std::vector<PendingCheck> pending;  // in start order
    int started = 0;
    bool collectionEnabled = false;
    bool available = true;  // false once a finished check found the service unavailable
    std::vector<std::string> sent;
    std::shared_ptr<std::ofstream> eventsFile;
};

// The service's state in this run: one per world, so a new world starts with none.
engine::WorldLocal<AnalyticsState> state;
AnalyticsState& State() { return state.Value(); }

int64_t NowTicks() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->clock.realTicks : 0;
}

// Each continuation gets a worker thread of its own, so checks finishing together really run
// together; the frame loop waits for all of them before it goes on.
int Finish(std::vector<PendingCheck> batch) {
    AnalyticsState& s = State();
    // Read when checks finish, not when they start, so a script change in between counts and the
    // whole batch shares one outcome.
    const DependencyCheck outcome{s.script.checkFails, s.script.status};
    // A failed check carries no usable status, so availability stays as the last completed check
    // left it.
    if (!outcome.failed) s.available = outcome.status == DependencyStatus::Available;
    std::vector<std::thread> workers;
    workers.reserve(batch.size());
    // The count must equal the number of workers: with three checks, no continuation runs until
    // the third thread arrives, and a higher count would block them all forever.
    std::latch start(static_cast<std::ptrdiff_t>(batch.size()));  // released together, not one after another
    for (PendingCheck& check : batch)
        workers.emplace_back([&check, &start, outcome] {
            start.arrive_and_wait();
            check.then(outcome);
        });
    // The workers hold references to batch and start, so they must be joined before either goes
    // out of scope.
    for (std::thread& w : workers) w.join();
    return static_cast<int>(batch.size());
}

// Takes out every check that pick accepts and keeps the order of the rest. One call may finish
// several checks, so the post made for one of them can later find nothing and return 0.
int FinishWhere(bool (*pick)(const PendingCheck&, int64_t now)) {
    AnalyticsState& s = State();
    const int64_t now = NowTicks();
    std::vector<PendingCheck> batch, rest;
    for (PendingCheck& check : s.pending) (pick(check, now) ? batch : rest).push_back(std::move(check));
    s.pending = std::move(rest);
    return batch.empty() ? 0 : Finish(std::move(batch));
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xf];
                    out += kHex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void WriteEventLine(std::ofstream& file, const std::string& name) {
    char number[32];
    // to_chars ignores the locale, so the decimal point stays valid JSON. It writes no terminator,
    // hence the append by range.
    auto [end, ec] = std::to_chars(number, number + sizeof number, engine::Clock::ToSeconds(NowTicks()));
    std::string line = "{\"t\": ";
    line.append(number, ec == std::errc() ? end : number);
    line += ", \"event\": ";
    AppendJsonString(line, name);
    line += "}\n";
    file << line;
    file.flush();  // one whole line per event, even when the run is killed
}

}  // namespace

std::optional<std::string> Analytics::CheckDependencies(std::function<void(const DependencyCheck&)> then) {
    AnalyticsState& s = State();
    // A check that cannot start is neither counted nor queued.
    if (!s.script.startFailure.empty()) return s.script.startFailure;
    ++s.started;
    const double after = s.script.checkSeconds;
    s.pending.push_back({after < 0.0 ? kHeld : NowTicks() + engine::Clock::ToTicks(after), std::move(then)});
    if (after >= 0.0)
        ServiceQueue::Post([] { FinishWhere([](const PendingCheck& c, int64_t now) { return c.due <= now; }); }, after);
    return std::nullopt;
}

void Analytics::SetCollectionEnabled(bool enabled) { State().collectionEnabled = enabled; }

bool Analytics::LogEvent(const std::string& name) {
    AnalyticsState& s = State();
    // Events are accepted before any check has finished. Refused ones are neither recorded nor
    // written, and a later check reporting Available lifts the refusal.
    if (!s.available) return false;
    s.sent.push_back(name);
    if (s.eventsFile) WriteEventLine(*s.eventsFile, name);
    return true;
}

AnalyticsScript& Analytics::Script() { return State().script; }

int Analytics::CompleteChecks() {
    return FinishWhere([](const PendingCheck&, int64_t) { return true; });
}

int Analytics::PendingChecks() { return static_cast<int>(State().pending.size()); }

int Analytics::ChecksStarted() { return State().started; }

bool Analytics::IsCollectionEnabled() { return State().collectionEnabled; }

const std::vector<std::string>& Analytics::SentEvents() { return State().sent; }

void Analytics::ClearSentEvents() { State().sent.clear(); }

bool Analytics::WriteEventsTo(const std::string& path) {
    // Append mode keeps the lines already in the file.
    auto file = std::make_shared<std::ofstream>(path, std::ios::out | std::ios::app);
    if (!file->is_open()) {
        engine::Log::Error("analytics", "cannot open the event log '" + path + "'; events are not written");
        // A failed open also drops the file used so far, so events do not go on to the old path.
        State().eventsFile.reset();
        return false;
    }
    State().eventsFile = std::move(file);
    return true;
}

}  // namespace sdk
