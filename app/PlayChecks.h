// Checks a whole run keeps on every frame: every visitor in exactly one place, and money that
// only moves between the balance, the piles and the surfaces' paid prices. Each returns the
// problems found as one line (empty when there are none), so a run can log them and go on.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/World.h"

class ParkManager;

/// Where the visitors are: each in exactly one of the outside buffer, a line, walking to a
/// counter, a ride, the inside buffer or leaving; every place held at a counter belongs to a
/// visitor walking to it or standing in its line; every visitor in the scene is listed.
[[nodiscard]] std::string VisitorPlaceProblems(engine::World& world, const ParkManager& park);

/// Money conservation, frame to frame: the balance plus the bills owed by piles changes only by
/// what piles earned (visitors' payments and rewards) less the prices paid on surfaces.
/// A pile's saved key is followed write by write (through the store's change hook), so a bill
/// earned in the frame of a collection is told apart from the bills the collection paid out.
class MoneyLedger {
public:
    /// Compares this frame with the last one it saw; the first call only takes the baseline.
    [[nodiscard]] std::string Check(engine::World& world);

    [[nodiscard]] long long EarnedBills() const { return earned; }
    [[nodiscard]] long long PaidDollars() const { return paid; }

private:
    // What the store's change hook saw since the last check. Shared with the hook, so a store
    // that outlives the ledger never calls into a dead one.
    struct PileWrites {
        std::map<std::string, int, std::less<>> bills;  // last value seen, by the pile's saved key
        long long earned = 0;
        long long collected = 0;
        std::string paidOutBy;
        bool deleted = false;  // a key or the whole store went: the next check starts afresh
    };
    void Watch(engine::World& world);

    bool started = false;
    int money = 0;
    std::shared_ptr<PileWrites> writes = std::make_shared<PileWrites>();
    engine::KeyValueStore* watched = nullptr;
    std::map<std::string, int> jugglerBills;  // by the juggler's object name
    std::map<std::string, int> surfacePaid;   // dollars paid so far, by the surface's saved key
    long long earned = 0;
    long long paid = 0;
};
