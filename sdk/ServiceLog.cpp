/*
 * Appends each call to a per-world vector with the clock's seconds and frame, and answers searches
 * by scanning it in order.
 */
#include "sdk/ServiceLog.h"

#include "engine/WorldLocal.h"
#include "engine/World.h"

namespace sdk {

namespace {
engine::WorldLocal<std::vector<ServiceCall>> calls;
// A long run keeps only its recent history: past the limit the older half goes.
constexpr size_t kKeptCalls = 20000;
}  // namespace

void ServiceLog::Add(std::string_view what, std::string_view placement) {
    engine::World* world = engine::World::TryCurrent();
    if (world == nullptr) return;
    std::vector<ServiceCall>& record = calls.Value();
    // Dropping half at once keeps the erase rare: at 20,000 entries the oldest 10,000 go and this
    // entry becomes number 10,001. References to entries taken from Calls() do not survive it.
    if (record.size() >= kKeptCalls) record.erase(record.begin(), record.begin() + kKeptCalls / 2);
    record.push_back({std::string(what), std::string(placement), engine::Clock::ToSeconds(world->clock.realTicks),
                      world->clock.frameCount});
}

const std::vector<ServiceCall>& ServiceLog::Calls() { return calls.Value(); }

std::vector<ServiceCall> ServiceLog::Find(std::string_view what) {
    std::vector<ServiceCall> out;
    for (const ServiceCall& c : calls.Value())
        if (c.what == what) out.push_back(c);
    return out;
}

size_t ServiceLog::Count(std::string_view what) { return Find(what).size(); }

void ServiceLog::Clear() { calls->clear(); }

}  // namespace sdk
