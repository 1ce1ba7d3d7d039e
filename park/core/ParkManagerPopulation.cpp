// The park's visitors: spawning outside the gate and inside the park, types by fixed shares, the
// paced stream to the gate counters and the hand-over of inside-buffer visitors to rides. The
// timed sequences re-read the lists at every repetition, since visitors come and go between waits.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/core/Lists.h"
#include "park/visitors/NpcController.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/visitors/RideChoice.h"

using park_lists::RemoveFirst;

namespace {
constexpr double kStreamStartDelay = 2.5;
constexpr double kStreamInterval = 1.5;
// Caps both the length of one stream and the number of visitors on their way to the gates: two
// open counters allow 10.
constexpr int kVisitorsPerGate = 5;
constexpr int kHandOverCount = 5;
constexpr double kNewRideInterval = 1.5;
constexpr double kNewCounterInterval = 2.5;
constexpr double kInsideSpawnWait = 1.0;
constexpr double kEnableNpcDelay = 0.5;
constexpr float kPi = 3.1415927f;

// Visitors destroyed by other code (a wrecked boat, a scene change) must not block a list's head.
void DropGone(std::vector<engine::Handle<NpcController>>& list, const char* what) {
    // remove_if keeps the survivors in their order, so the visitor who has waited longest is still
    // at the head.
    const auto gone = std::remove_if(list.begin(), list.end(), [](const auto& v) { return !v; });
    if (gone == list.end()) return;
    engine::Log::Warning("park", std::string("dropped ") + std::to_string(list.end() - gone) +
                                     " destroyed visitor(s) from the " + what);
    list.erase(gone, list.end());
}

// The random turn is added to the point's present rotation, so repeated calls keep turning it from
// wherever it was left.
void RandomYaw(const engine::Handle<engine::SceneObject>& point) {
    if (engine::SceneObject* p = point.Get())
        p->transform().SetRotation(p->transform().Rotation() * engine::Quat::Euler(0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f));
}
}  // namespace

// Returns null when there are no templates, when the drawn one is missing, or when its copy has no
// NpcController. A non-null result therefore does carry that component, and the callers use it
// without a check of their own.
engine::SceneObject* ParkManager::SpawnVisitor(engine::Vec3 position) {
    if (Npcs.empty()) {
        engine::Log::Error("park", "no visitor templates; nobody spawned");
        return nullptr;
    }
    // The draw is used directly as an index, so the upper bound has to be exclusive: three
    // templates give 0, 1 or 2.
    const engine::SceneObject* original = Npcs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Npcs.size())))].Get();
    if (original == nullptr) {
        engine::Log::Warning("park", "a visitor template is missing; nobody spawned");
        return nullptr;
    }
    engine::SceneObject* parent = parentNpc.Get();
    engine::SceneObject* visitor = engine::Instantiate(original, position, engine::Quat::Identity(),
                                                       parent != nullptr ? &parent->transform() : nullptr);
    if (visitor->GetComponent<NpcController>() == nullptr) {
        engine::Log::Warning("park", original->name + " carries no visitor component; removed");
        // The copy already exists at this point, so it has to be destroyed, or an object that no
        // list knows would stay in the scene.
        engine::Destroy(visitor);
        return nullptr;
    }
    return visitor;
}

void ParkManager::InstantiateNPC() {
    for (const auto& point : NpcSpawnPos) RandomYaw(point);
    for (const auto& point : BufferPositions) RandomYaw(point);
    // Also protects the modulo in the loop below, which would divide by zero without spawn points.
    if (NumberOfNpcsToSpawn > 0 && NpcSpawnPos.empty()) {
        engine::Log::Error("park", "no outside spawn points; nobody spawned");
        return;
    }
    if (NumberOfNpcsToSpawn > static_cast<int>(NpcSpawnPos.size()))
        engine::Log::Warning("park", std::to_string(NumberOfNpcsToSpawn) + " visitors for " +
                                         std::to_string(NpcSpawnPos.size()) + " spawn points; points are shared");
    for (int i = 0; i < NumberOfNpcsToSpawn; ++i) {
        // Points are used in turn and shared when there are too few: 5 visitors on 3 points take
        // 0, 1, 2, 0, 1. A missing point places its visitor at the origin.
        const engine::SceneObject* point = NpcSpawnPos[static_cast<size_t>(i) % NpcSpawnPos.size()].Get();
        const engine::Vec3 at = point != nullptr ? point->transform().Position() : engine::Vec3{};
        engine::SceneObject* visitor = SpawnVisitor(at);
        // One failed spawn ends the whole batch; visitors already made stay in the lists.
        if (visitor == nullptr) return;
        NpcController* npc = visitor->GetComponent<NpcController>();
        npc->SetEnabled(true);
        npc->EnableAiComponents();
        // Done after EnableAiComponents, so the visitor stands still outside whatever that call
        // switched on.
        if (engine::PathFollower* follower = npc->mAiPath.Get()) follower->canMove = false;
        // Placed a second time now that the components are on, so the spawn point is the position
        // the visitor ends up with.
        visitor->transform().SetPosition(at);
        AvailableNPC.emplace_back(npc);
        TotalNPCListInPark.emplace_back(npc);
        AddToOutsideBuffer(npc);
    }
}

// The count replaces NumberOfNpcsToSpawn and stays there afterwards. With 0 or less nobody is
// spawned, but the points are still turned.
void ParkManager::SpawnOutsideVisitors(int count) {
    NumberOfNpcsToSpawn = count;
    InstantiateNPC();
}

void ParkManager::StartTowardsParkBuffer() { StartSequence(StartTowardsPark(), "StartTowardsPark"); }

void ParkManager::AssignNpcOnGateQueueCreating() { StartTowardsParkBuffer(); }

engine::Sequence ParkManager::StartTowardsPark() {
    co_await engine::WaitForSeconds(kStreamStartDelay);
    // Types are dealt out again over all of AvailableNPC at each stream, so visitors who joined
    // since the last one get theirs before walking.
    CalculateTypesOfNpcs();
    // The number of passes is fixed here: 12 waiting visitors and 2 counters give min(12, 10) =
    // 10. Visitors who arrive later have to wait for another stream.
    const int n = std::min(static_cast<int>(OutsideParkBuffer.size()),
                           kVisitorsPerGate * static_cast<int>(EntryTicketCounters.size()));
    for (int i = 0; i < n; ++i) {
        DropGone(OutsideParkBuffer, "outside buffer");
        // Worked out anew on each pass, so a counter opened during the stream raises the cap.
        const int limit = kVisitorsPerGate * static_cast<int>(EntryTicketCounters.size());
        // Skips without waiting, so nothing can change before the next pass: once the buffer is
        // empty or the gates are full, the remaining passes run out at once and the stream ends.
        if (OutsideParkBuffer.empty() || NpcAtTheGate >= limit) continue;
        // The loop itself does not take the visitor off the buffer; EnterPark does so once the
        // visitor is in line. Whoever is still at the head is asked again on the next pass.
        OutsideParkBuffer.front()->BeforeEnterParkCheckGateCounter();
        co_await engine::WaitForSeconds(kStreamInterval);
    }
}

// The type depends only on the place in the list. The shares round down and whoever is left over
// becomes Low: 20 visitors give 2 Elite, 3 UpperAverage, 5 Average, 7 Middle and 3 Low, while 5
// visitors give 1 Average, 1 Middle and 3 Low.
void ParkManager::AssignTypes(const std::vector<engine::Handle<NpcController>>& visitors) {
    const int n = static_cast<int>(visitors.size());
    elitefactor = n * 10 / 100;
    upperaveragefactor = n * 15 / 100;
    averagefactor = n * 25 / 100;
    middlefactor = n * 35 / 100;
    lowerfactor = n * 40 / 100;
    for (int p = 0; p < n; ++p) {
        NpcController* visitor = visitors[static_cast<size_t>(p)].Get();
        // A destroyed visitor is passed over but still uses up its place in the shares.
        if (visitor == nullptr) continue;
        // The edge grows inside the conditions as each test fails. For 20 visitors it moves
        // through 2, 5, 10 and 17, so position 6 fails at 2 and 5 and becomes Average. The order
        // of the tests must not change.
        int edge = elitefactor;
        NpcController::NpcType type = NpcController::Low;
        if (p < edge) {
            type = NpcController::Elite;
        } else if (p < (edge += upperaveragefactor)) {
            type = NpcController::UpperAverage;
        } else if (p < (edge += averagefactor)) {
            type = NpcController::Average;
        } else if (p < (edge += middlefactor)) {
            type = NpcController::Middle;
        }
        visitor->AssignType(type);
    }
}

void ParkManager::CalculateTypesOfNpcs() { AssignTypes(AvailableNPC); }

void ParkManager::CalculateTypesOfNpcsOfInsideBuffer() { AssignTypes(InsideParkBuffer); }

engine::Sequence ParkManager::InstantiateNpcInsideBuffer() {
    co_await engine::WaitForSeconds(kInsideSpawnWait);
    // Copied once after the wait, so the ring's spacing and the loop's end use the same number
    // even if the member changes.
    const int n = numberOfObjectsInsideBuffer;
    const engine::SceneObject* centreObject = InsidebufferInstantiationPos.Get();
    if (n > 0 && centreObject == nullptr) engine::Log::Warning("park", "no inside spawn centre; visitors start at the origin");
    const engine::Vec3 centre = centreObject != nullptr ? centreObject->transform().Position() : engine::Vec3{};
    for (int i = 0; i < n; ++i) {
        // A ring around the spawn centre, on its ground level.
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        // With 15 visitors the places are 24 degrees apart, and the first lies one radius from the
        // centre along x.
        const engine::Vec3 at{centre.x + std::cos(angle) * radius, centre.y, centre.z + std::sin(angle) * radius};
        engine::SceneObject* visitor = SpawnVisitor(at);
        // Leaves only the loop, so visitors already made still get a type and a ride below.
        if (visitor == nullptr) break;
        visitor->transform().SetPosition(at);
        NpcController* npc = visitor->GetComponent<NpcController>();
        npc->SetEnabled(true);
        npc->MoveNpcToBuffer();
        npc->EnableAiComponents();
        TotalNPCListInPark.emplace_back(npc);
    }
    CalculateTypesOfNpcsOfInsideBuffer();
    co_await engine::WaitForSeconds(kInsideSpawnWait);
    ChooseRideForNpcsInsideBuffer();
    ShowTotalNpcInPark();
}

void ParkManager::ChooseRideForNpcsInsideBuffer() {
    DropGone(InsideParkBuffer, "inside buffer");
    // Runs from the back because sending a visitor to a ride can shorten the list; entries not yet
    // reached then keep their index.
    for (size_t i = InsideParkBuffer.size(); i-- > 0;) {
        // Catches the case where a step removed more than one entry and the index now lies past
        // the end.
        if (i >= InsideParkBuffer.size()) continue;
        NpcController* visitor = InsideParkBuffer[i].Get();
        if (visitor == nullptr) continue;
        RideManager* ride = visitor->ChooseRide();
        visitor->AssignRide(ride);
        if (ride == nullptr) continue;
        if (ride->AvailableRidesTicketCounter.empty()) {
            engine::Log::Warning("park", ride->gameObject()->name + " has no counter; visitor keeps waiting");
            continue;
        }
        // randomCounterNo goes into the pick and is then handed to the move as the counter's
        // index. It is a shared member, so nothing that changes it may come between the two calls.
        TicketCounter* counter = ride_choice::PickCounter(*ride, randomCounterNo);
        if (counter == nullptr) continue;
        visitor->AssignCounter(counter);
        visitor->MoveNpcFromBufferToRide(randomCounterNo);
    }
}

engine::Sequence ParkManager::AssignRidesToNpcInBuffer(engine::Handle<RideManager> rideManager) {
    // At most 5 passes, fixed before the first wait. The list is checked again on each pass,
    // because visitors can leave it meanwhile.
    const int n = std::min(static_cast<int>(InsideParkBuffer.size()), kHandOverCount);
    for (int i = 0; i < n; ++i) {
        DropGone(InsideParkBuffer, "inside buffer");
        RideManager* ride = rideManager.Get();
        if (InsideParkBuffer.empty() || ride == nullptr) continue;
        InsideParkBuffer.front()->AssignRide(ride);
        if (ride->AvailableRidesTicketCounter.empty()) {
            engine::Log::Warning("park", ride->gameObject()->name + " has no counter; nobody sent");
        } else {
            // The counter only identifies the ride here: SeatIsEmptyInRide sends a random visitor
            // among those assigned to it, which need not be the one assigned just above.
            SeatIsEmptyInRide(ride->AvailableRidesTicketCounter.front().Get());
        }
        co_await engine::WaitForSeconds(kNewRideInterval);
    }
}

void ParkManager::AssignNpcOnRideQueueCreating(RideManager* m_ridemanager, TicketCounter* m_ticketcounter) {
    // The raw pointers become handles because the sequence outlives this call, and the ride or
    // counter may be destroyed during one of its waits.
    StartSequence(AssignRidesToNpcInBuffer(engine::Handle<RideManager>(m_ridemanager),
                                           engine::Handle<TicketCounter>(m_ticketcounter)),
                  "AssignRidesToNpcInBuffer");
}

engine::Sequence ParkManager::AssignRidesToNpcInBuffer(engine::Handle<RideManager> rideManager,
                                                       engine::Handle<TicketCounter> ticketcounter) {
    const int n = std::min(static_cast<int>(InsideParkBuffer.size()), kHandOverCount);
    for (int i = 0; i < n; ++i) {
        DropGone(InsideParkBuffer, "inside buffer");
        if (InsideParkBuffer.empty() || !rideManager) continue;
        InsideParkBuffer.front()->AssignRide(rideManager.Get());
        // Unlike the overload for a whole ride, this sends the head of the buffer itself, and to
        // this particular counter.
        QueueIsEmptyInRide(rideManager.Get(), ticketcounter.Get());
        co_await engine::WaitForSeconds(kNewCounterInterval);
    }
}

// Draws evenly among the waiting visitors already assigned to this counter's ride. The test for an
// assigned ride keeps visitors without one from matching a counter that has no ride either.
void ParkManager::SeatIsEmptyInRide(TicketCounter* ticketCounter) {
    if (ticketCounter == nullptr) return;
    std::vector<NpcController*> waiting;
    for (const auto& v : InsideParkBuffer)
        if (v && v->CurrentAssignedRide && v->CurrentAssignedRide == ticketCounter->rideManager) waiting.push_back(v.Get());
    if (waiting.empty()) return;
    waiting[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(waiting.size())))]->GoToRideFromBuffer();
}

void ParkManager::QueueIsEmptyInRide(RideManager* rideManager, TicketCounter* ticketCounter) {
    if (InsideParkBuffer.empty() || rideManager == nullptr || ticketCounter == nullptr) return;
    NpcController* visitor = InsideParkBuffer.front().Get();
    if (visitor == nullptr) return;
    // The move needs the counter's index within this ride's own list. A counter that belongs
    // elsewhere gives a negative index, and nobody is sent.
    const int index = park_lists::IndexOf(rideManager->AvailableRidesTicketCounter, engine::Handle<TicketCounter>(ticketCounter));
    if (index < 0) {
        engine::Log::Warning("park", ticketCounter->gameObject()->name + " is not a counter of " +
                                         rideManager->gameObject()->name + "; nobody sent");
        return;
    }
    // Ride and counter are assigned before the move, so the visitor has both by the time it sets
    // off.
    visitor->AssignRide(rideManager);
    visitor->AssignCounter(ticketCounter);
    visitor->MoveNpcFromBufferToRide(index);
}

void ParkManager::RefreshInsideLabel() {
    if (engine::Text* label = InsideBufferCount.Get())
        label->text = "Inside: " + std::to_string(InsideParkBuffer.size());
}

// Appends without looking for an earlier entry, so the caller must not add a visitor who is
// already waiting inside.
void ParkManager::AddToInsideBuffer(NpcController* npc) {
    InsideParkBuffer.emplace_back(npc);
    RefreshInsideLabel();
}

void ParkManager::RemoveFromInsideBuffer(NpcController* npc) {
    RemoveFirst(InsideParkBuffer, engine::Handle<NpcController>(npc));
    RefreshInsideLabel();
}

// Each call needs a matching RemoveGateVisitor. StartTowardsPark compares this count with its cap,
// so a visitor never taken off would hold a place at the gates for good.
void ParkManager::AddGateVisitor() { NpcAtTheGate += 1; }

void ParkManager::RemoveGateVisitor() { NpcAtTheGate -= 1; }

void ParkManager::MarkGateFree(int gate) {
    // Listing a gate once keeps the draw in RandomFreeGate even, and lets MarkGateFull clear it
    // with a single removal.
    if (!park_lists::Contains(ticketCounterNotOccupiedlist, gate)) ticketCounterNotOccupiedlist.push_back(gate);
}

void ParkManager::MarkGateFull(int gate) { RemoveFirst(ticketCounterNotOccupiedlist, gate); }

int ParkManager::RandomFreeGate() {
    const auto& freeGates = ticketCounterNotOccupiedlist;
    if (freeGates.empty()) return -1;
    return freeGates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(freeGates.size())))];
}

void ParkManager::AddToOutsideBuffer(NpcController* npc) { OutsideParkBuffer.emplace_back(npc); }

void ParkManager::RemoveFromOutsideBuffer(NpcController* npc) {
    RemoveFirst(OutsideParkBuffer, engine::Handle<NpcController>(npc));
}

// Touches only these two lists and the label: the buffers keep their entries, and the visitor's
// object is not destroyed here.
void ParkManager::RemoveVisitor(NpcController* npc) {
    const engine::Handle<NpcController> visitor(npc);
    RemoveFirst(AvailableNPC, visitor);
    RemoveFirst(TotalNPCListInPark, visitor);
    ShowTotalNpcInPark();
}

engine::SceneObject* ParkManager::NextBufferPosition() {
    const int count = static_cast<int>(BufferPositions.size());
    if (count == 0) return nullptr;
    // Brings the index back into range if it no longer fits the list, for example after the list
    // became shorter.
    if (BufferPosIndex < 0 || BufferPosIndex >= count) BufferPosIndex = 0;
    engine::SceneObject* place = BufferPositions[static_cast<size_t>(BufferPosIndex)].Get();
    // With 3 points the index runs 0, 1, 2, 0. It moves on even when the point just read is
    // missing, so one lost point does not stop the rotation.
    BufferPosIndex = BufferPosIndex >= count - 1 ? 0 : BufferPosIndex + 1;
    return place;
}

void ParkManager::AddEntryCounter(TicketCounter* counter) {
    if (counter == nullptr || park_lists::Contains(EntryTicketCounters, engine::Handle<TicketCounter>(counter))) return;
    // Added at the end, because gates are known by their index in this list; inserting elsewhere
    // would make the numbers in the free-gate list refer to other counters.
    EntryTicketCounters.emplace_back(counter);
}

void ParkManager::ShowTotalNpcInPark() {
    // The number shown is the size of TotalNPCListInPark, not the length of the outside buffer.
    if (engine::Text* label = OutsideBufferCount.Get()) label->text = std::to_string(TotalNPCListInPark.size());
}

void ParkManager::HideMainGateCounter() {
    if (engine::BoxCollider* gate = Gate1.Get()) gate->SetEnabled(false);
    if (engine::SceneObject* particles = Gate1particles.Get()) particles->SetActive(false);
    if (engine::SceneObject* gate = Gate2.Get()) gate->SetActive(false);
}

void ParkManager::ShowMainGateCounter() {
    if (engine::BoxCollider* gate = Gate1.Get()) gate->SetEnabled(true);
    if (engine::SceneObject* particles = Gate1particles.Get()) particles->SetActive(true);
    if (engine::SceneObject* gate = Gate2.Get()) gate->SetActive(true);
}

void ParkManager::EnterPark(NpcController* NPC) {
    if (NPC == nullptr) return;
    AddGateVisitor();
    NPC->EnableAiComponents();
    // Goes through all the gates without stopping at the first free one, so the free-gate list is
    // brought up to date for each existing counter.
    for (int k = 0; k < static_cast<int>(EntryTicketCounters.size()); ++k) {
        TicketCounter* gate = EntryTicketCounters[static_cast<size_t>(k)].Get();
        if (gate == nullptr) continue;
        if (gate->isOccupied) {
            MarkGateFull(k);
            continue;
        }
        MarkGateFree(k);
        // A visitor who already has a counter keeps it; otherwise the first free gate found
        // becomes theirs.
        if (!NPC->mTicketCounter) NPC->AssignCounter(gate);
        NPC->GetAvailablePosition(k);
        // Only an admitted visitor leaves the outside buffer.
        if (NPC->inLine) RemoveFromOutsideBuffer(NPC);
    }
    ShowTotalNpcInPark();
}

engine::Sequence ParkManager::EnableNpc(engine::Handle<NpcController> NPC) {
    co_await engine::WaitForSeconds(kEnableNpcDelay);
    // The visitor may have been destroyed during the half-second wait, so the handle is read only
    // now.
    if (NpcController* visitor = NPC.Get()) visitor->EnableAiComponents();
}

// ---------------------------------------------------------------- boat passengers arriving

namespace {
// Takes `visitor` off every visitor list, then destroys it: no list keeps a destroyed visitor.
void DismissVisitor(ParkManager& park, const engine::Handle<NpcController>& visitor) {
    // The visitor comes off the four lists before being destroyed, so code reacting to the
    // destruction does not find it in any of them.
    std::erase(park.AvailableNPC, visitor);
    std::erase(park.TotalNPCListInPark, visitor);
    std::erase(park.OutsideParkBuffer, visitor);
    std::erase(park.InsideParkBuffer, visitor);
    if (NpcController* npc = visitor.Get()) engine::Destroy(npc->gameObject());
}

void TrimBuffer(ParkManager& park, std::vector<engine::Handle<NpcController>>& buffer, int keep) {
    // A negative number to keep counts as 0 and empties the buffer. With 8 visitors and 5 to keep,
    // the last three added are destroyed.
    const size_t kept = static_cast<size_t>(std::max(keep, 0));
    while (buffer.size() > kept) {
        // Has to be a copy: pop_back and the erasing in DismissVisitor change this same list, and
        // a reference to its last element would dangle.
        const engine::Handle<NpcController> newest = buffer.back();
        buffer.pop_back();
        DismissVisitor(park, newest);
    }
}

void AppendOnce(std::vector<engine::Handle<NpcController>>& list, const engine::Handle<NpcController>& visitor) {
    if (!park_lists::Contains(list, visitor)) list.push_back(visitor);
}
}  // namespace

void ParkManager::TrimOutsideBuffer(int keep) { TrimBuffer(*this, OutsideParkBuffer, keep); }

void ParkManager::TrimInsideBuffer(int keep) {
    TrimBuffer(*this, InsideParkBuffer, keep);
    // The trimming works on the list directly instead of through RemoveFromInsideBuffer, so the
    // label has to be refreshed here.
    RefreshInsideLabel();
}

void ParkManager::AdmitArrivingVisitors(const std::vector<engine::Handle<NpcController>>& arrivals) {
    for (const auto& visitor : arrivals) {
        if (!visitor) continue;
        // Each list is checked on its own, so a visitor already in one of them is still added to
        // those that lack it. No type is given here; the next stream's CalculateTypesOfNpcs does
        // that through AvailableNPC.
        AppendOnce(AvailableNPC, visitor);
        AppendOnce(TotalNPCListInPark, visitor);
        AppendOnce(OutsideParkBuffer, visitor);
    }
}
