/*
 * Holds posted calls in a per-world subsystem and runs the due ones during the input phase. Post
 * stamps each call with a due time, the posting frame and a running number; SampleInput uses the
 * first two to pick calls, and the due time and number to order them.
 */
#include "sdk/ServiceQueue.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"

namespace sdk {

namespace {

class ServiceQueueSystem : public engine::Subsystem {
public:
    struct Pending {
        int64_t due = 0;         // real ticks
        int64_t postFrame = 0;   // the frame it was posted in; it runs in a later one
        uint64_t order = 0;
        std::function<void()> call;
    };

    void Add(const engine::Clock& clock, std::function<void()> call, double delaySeconds) {
        // A negative delay counts as zero: the call is due at once and waits only for a later
        // frame.
        int64_t delay = std::max<int64_t>(0, engine::Clock::ToTicks(delaySeconds));
        pending.push_back({clock.realTicks + delay, clock.frameCount, nextOrder++, std::move(call)});
    }

    // Runs as the frame's input phase. Calls posted by a running call wait for a later frame.
    void SampleInput() override {
        if (pending.empty()) return;
        const engine::Clock& clock = engine::World::Current().clock;
        std::vector<Pending> due, waiting;
        for (Pending& p : pending)
            (p.due <= clock.realTicks && p.postFrame < clock.frameCount ? due : waiting).push_back(std::move(p));
        // The waiting calls are put back before anything runs, since a running call may post and
        // so grow `pending`; the loop below walks the separate `due` list.
        pending = std::move(waiting);
        if (due.empty()) return;
        // Calls due at ticks 50, 40 and 40 with orders 1, 2 and 3 run as 2, 3, 1.
        std::sort(due.begin(), due.end(),
                  [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        for (Pending& p : due) p.call();
    }

    [[nodiscard]] size_t Count() const { return pending.size(); }

private:
    std::vector<Pending> pending;
    uint64_t nextOrder = 1;
};

}  // namespace

void ServiceQueue::Post(std::function<void()> call, double delaySeconds) {
    engine::World* world = engine::World::TryCurrent();
    if (world == nullptr) {
        engine::Log::Warning("services", "callback posted outside any world, dropped");
        return;
    }
    world->System<ServiceQueueSystem>().Add(world->clock, std::move(call), delaySeconds);
}

size_t ServiceQueue::PendingCount() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->System<ServiceQueueSystem>().Count() : 0;
}

}  // namespace sdk
