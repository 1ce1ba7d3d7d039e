/*
 * Checks the running park for contradictions and returns them as text, empty when there are none.
 * VisitorPlaceProblems compares the visitors' states with the lists that hold them, the places
 * reserved at counters and the visitors in the scene. MoneyLedger compares the change of the
 * balance between two calls of Check with the bills paid out and the payments made. Watch hooks
 * the store so that pile writes between those calls are added up in a record Check then reads and
 * clears.
 */
#include "app/PlayChecks.h"

#include <algorithm>
#include <variant>

#include "engine/nav/DestinationSetter.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/counters/TicketCounter.h"
#include "park/money/JokerDollarPickup.h"
#include "park/money/MoneyStockPile.h"
#include "park/unlocks/UnlockLand.h"
#include "park/unlocks/UnlockQueue.h"
#include "park/visitors/NpcController.h"

namespace {

// Counts instead of searching, so a visitor entered twice in one list shows as 2. The const_cast
// only serves to build a handle for comparison.
template <class T>
int CountOf(const std::vector<engine::Handle<T>>& list, const T* item) {
    return static_cast<int>(std::count(list.begin(), list.end(), engine::Handle<T>(const_cast<T*>(item))));
}

// The visitor is due to join a line through a delayed call that has not run yet.
bool IsJoiningLine(const NpcController& v) { return v.IsInvoking("StandInParkLine") || v.IsInvoking("StandInLine"); }

// Null when the visitor has no setter or no target.
engine::Transform* TargetOf(const NpcController& v) {
    const engine::DestinationSetter* setter = v.mNpcDestinationSetter.Get();
    return setter != nullptr ? setter->Target() : nullptr;
}

}  // namespace

// Finds visitors held in the wrong number of places and counters whose reservations do not add up.
// Each finding ends in "; " so they can be strung together.
std::string VisitorPlaceProblems(engine::World& world, const ParkManager& park) {
    std::string problems;
    const std::vector<TicketCounter*> counters = world.FindAll<TicketCounter>();
    // Per counter, the visitors walking to its line who are not yet in it.
    std::map<const TicketCounter*, int> heading;
    std::vector<const NpcController*> seen;
    for (const auto& handle : park.TotalNPCListInPark) {
        const NpcController* v = handle.Get();
        if (v == nullptr) {
            problems += "a destroyed visitor is still listed; ";
            continue;
        }
        // A double entry is reported but still checked below like the first.
        if (std::find(seen.begin(), seen.end(), v) != seen.end()) problems += v->gameObject()->name + " listed twice; ";
        seen.push_back(v);
        const int outside = CountOf(park.OutsideParkBuffer, v);
        const int buffer = CountOf(park.InsideParkBuffer, v);
        int lines = 0;
        for (const TicketCounter* c : counters) lines += CountOf(c->TicketLine, v->gameObject());
        // A visitor left in a buffer after joining a line gives 2 and is reported, whatever the
        // state.
        const int places = outside + buffer + lines;
        bool ok = false;
        // The state decides which place is the right one. A state without a case leaves ok false
        // and is reported.
        switch (v->NpcActiveState) {
            case NpcController::OutsidePark:
                ok = outside == 1 && places == 1;
                break;
            case NpcController::EnteringBuffer:
                ok = buffer == 1 && places == 1;
                break;
            case NpcController::InQueue:
                // Between reaching the queue state and entering the line a visitor is held
                // nowhere, which is right only while the joining call is pending.
                ok = (lines == 1 && places == 1) || (places == 0 && IsJoiningLine(*v));
                break;
            case NpcController::GoingTowardsParkTicketCounter:
            case NpcController::GoingTowardRide:
            case NpcController::GoingTowardNewQueueOfRide:
            case NpcController::InRide:
            case NpcController::ExitingPark:
                ok = places == 0;
                break;
            default:
                break;
        }
        if (!ok)
            problems += v->gameObject()->name + " (state " + std::to_string(v->NpcActiveState) + ") is in " +
                        std::to_string(places) + " places; ";
        // Only visitors held nowhere count as on the way; one already in TicketLine would be
        // counted twice. Riders and leavers are left out because their old target may still be
        // set.
        if (places == 0 && v->NpcActiveState != NpcController::InRide && v->NpcActiveState != NpcController::ExitingPark)
            for (const TicketCounter* c : counters)
                if (c->TicketLinePos && TargetOf(*v) == &c->TicketLinePos->transform()) heading[c] += 1;
    }
    // Visitors walking in from a boat or the gates before the park lists them hold places too.
    for (const NpcController* v : world.FindAll<NpcController>()) {
        // Listed visitors were counted in the loop above.
        if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
        if (v->NpcActiveState == NpcController::InRide || v->NpcActiveState == NpcController::ExitingPark) continue;
        for (const TicketCounter* c : counters)
            if (c->TicketLinePos && TargetOf(*v) == &c->TicketLinePos->transform()) heading[c] += 1;
    }
    for (const TicketCounter* c : counters) {
        const int inLine = static_cast<int>(c->TicketLine.size());
        // Rides and gates keep their reservations in different fields.
        const int reserved = c->isRide ? c->TotalRidersInList : c->InLineGateCounter;
        // With 3 in line and 2 walking there, the counter must hold 5 places. A counter nobody
        // heads for reads as 0.
        if (reserved != inLine + heading[c])
            problems += c->gameObject()->name + " holds " + std::to_string(reserved) + " places for " +
                        std::to_string(inLine) + " in line and " + std::to_string(heading[c]) + " on the way; ";
    }
    // Counts visitors from the scene's side: living children of the common parent, then listed
    // ones that sit elsewhere. Ten children and two riders match a list of 12; an unlisted child
    // makes the count too high and a destroyed entry makes it too low.
    int alive = 0;
    if (const engine::SceneObject* parent = park.parentNpc.Get())
        for (const engine::Transform* child : parent->transform().Children())
            if (child->gameObject()->GetComponent<NpcController>() != nullptr && !child->gameObject()->IsDestroyPending())
                ++alive;
    for (const auto& handle : park.TotalNPCListInPark)
        if (handle && handle->transform()->Parent() != &park.parentNpc->transform()) ++alive;  // riding: under a seat
    if (alive != static_cast<int>(park.TotalNPCListInPark.size()))
        problems += std::to_string(alive) + " visitors in the scene, " + std::to_string(park.TotalNPCListInPark.size()) +
                    " listed; ";
    return problems;
}

// May be called at each check, since a store already watched is left alone. A different store gets
// the hook anew.
void MoneyLedger::Watch(engine::World& world) {
    engine::KeyValueStore* store = &world.Store();
    if (store == watched) return;
    watched = store;
    store->SetChangeHook([w = writes](std::string_view key, const engine::KeyValueStore::Value* value) {
        // A null value means the key was deleted. The flag makes the next Check start over.
        if (value == nullptr) {
            w->deleted = true;
            return;
        }
        auto it = w->bills.find(key);
        const int32_t* now = std::get_if<int32_t>(value);
        // Only piles that Check has entered in the ledger are followed; other keys and values of
        // another type pass by.
        if (it == w->bills.end() || now == nullptr) return;
        const int change = *now - it->second;
        // Adding up each write catches what a comparison per check would miss: a pile going from 0
        // to 3 and back to 0 counts 3 earned and 3 collected.
        if (change > 0) w->earned += change;
        if (change < 0) {
            // The change is negative here, so subtracting it raises the total.
            w->collected -= change;
            if (w->paidOutBy.find(it->first) == std::string::npos)
                w->paidOutBy += (w->paidOutBy.empty() ? "" : ", ") + it->first;
        }
        it->second = *now;
    });
}

// Settles the accounts since the previous call. Calling it once a frame matters, because the
// allowance for jugglers assumes at most one earned bill between two calls.
std::string MoneyLedger::Check(engine::World& world) {
    Watch(world);
    // The reset below assigns into this same record and does not replace it, so the hook keeps
    // writing to the right place.
    PileWrites& w = *writes;
    if (w.deleted) {
        // Progress was reset: what the store holds now is the new baseline.
        w = PileWrites{};
        jugglerBills.clear();
        surfacePaid.clear();
        started = false;
    }
    const int nowMoney = GameConstants::GetMoney();
    // Takes over the hook's totals, which are then set to zero so that no write is counted in two
    // checks.
    long long earnedNow = w.earned, collectedNow = w.collected, paidNow = 0;
    std::string changedSurface;
    std::string paidOutBy = w.paidOutBy;
    w.earned = w.collected = 0;
    w.paidOutBy.clear();
    // Piles in view join the ledger with what their keys hold; a pile hidden since still owes it.
    for (MoneyStockPile* pile : world.FindAll<MoneyStockPile>())
        if (!pile->saveKeyMoney.empty() && !w.bills.contains(pile->saveKeyMoney))
            w.bills.emplace(pile->saveKeyMoney, GameConstants::GetStockPileData(pile->saveKeyMoney));
    // The juggler's stack is a pile that walks: it earns on its own and hands its bills over.
    // It earns at most one bill a frame and a hand-over empties it, so in the frame of an earning
    // a hand-over paid out one bill more than the drop seen (earned before it, or after it).
    int handOvers = 0;
    for (JokerDollarPickup* juggler : world.FindAll<JokerDollarPickup>()) {
        const std::string& name = juggler->gameObject()->name;
        // On the first check the stack in hand is the starting point. A juggler who appears later
        // starts from 0, so bills already held count as earned.
        auto [it, fresh] = jugglerBills.try_emplace(name, started ? 0 : juggler->TotalMoneyCollected);
        const int change = juggler->TotalMoneyCollected - it->second;
        if (change > 0) earnedNow += change;
        if (change < 0) {
            collectedNow -= change;
            paidOutBy += (paidOutBy.empty() ? "" : ", ") + ("juggler " + name);
            // A stack of 0 or 1 after a drop fits a full hand-over, perhaps with one bill earned
            // since. Each such juggler allows one unseen bill below.
            if (juggler->TotalMoneyCollected <= 1) ++handOvers;
        }
        it->second = juggler->TotalMoneyCollected;
    }
    auto track = [&](const std::string& key, int price, int remaining) {
        if (key.empty()) return;
        const int paidSoFar = price - remaining;
        // Paying needs the surface in view, so what a surface shows as paid when it first comes
        // into view was paid before (a saved part payment).
        auto [it, fresh] = surfacePaid.try_emplace(key, paidSoFar);
        // Just the first surface that changed is named in the message; the sum covers them all.
        if (paidSoFar != it->second && changedSurface.empty()) changedSurface = key;
        // At a price of 100 with 70 remaining, 30 is paid so far; if 20 was seen before, 10 is
        // added. A surface new to the map adds 0.
        paidNow += paidSoFar - it->second;
        it->second = paidSoFar;
    };
    for (UnlockLand* surface : world.FindAll<UnlockLand>())
        track(surface->saveKeyLand, surface->LandPrice, static_cast<int>(surface->GetRemainingShopPrice()));
    for (UnlockQueue* queue : world.FindAll<UnlockQueue>())
        track(queue->saveKeyQueueName, queue->QueuePrice, queue->GetRemainingQueuePrice());

    std::string problems;
    if (nowMoney < 0 || nowMoney % GameConstants::DollarPrice != 0)
        problems += "the balance holds $" + std::to_string(nowMoney) + ", not whole bills; ";
    if (started) {
        // Bills are turned into dollars, while payments already are dollars. If a bill were worth
        // $5, $100 with 4 bills collected and $15 paid would give $105.
        long long expected = static_cast<long long>(money) + collectedNow * GameConstants::DollarPrice - paidNow;
        const long long unseen = (nowMoney - expected) / GameConstants::DollarPrice;
        // A surplus is accepted only in whole bills and up to one per hand-over. If a juggler
        // falls from 7 to 0 but 8 bills arrive, the extra one was earned and handed over unseen,
        // so it joins both totals.
        if (nowMoney > expected && (nowMoney - expected) % GameConstants::DollarPrice == 0 && unseen <= handOvers) {
            earnedNow += unseen;
            collectedNow += unseen;
            expected = nowMoney;
        }
        if (expected != nowMoney)
            problems += "the balance went from $" + std::to_string(money) + " to $" + std::to_string(nowMoney) +
                        " while piles paid out " + std::to_string(collectedNow) + " bills" +
                        (paidOutBy.empty() ? "" : " (" + paidOutBy + ")") + " and surfaces took $" +
                        std::to_string(paidNow) + (changedSurface.empty() ? "" : " (" + changedSurface + ")") + "; ";
        // The first check only sets the starting point, so the running totals begin with the
        // second. Earned is in bills, paid in dollars.
        earned += earnedNow;
        paid += paidNow;
    }
    started = true;
    // Taken over even after a mismatch, so one fault is reported once and not again at each later
    // check.
    money = nowMoney;
    return problems;
}
