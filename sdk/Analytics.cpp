#include "sdk/Analytics.h"

#include "engine/WorldLocal.h"

namespace sdk {

void Analytics::CheckDependencies(std::function<void(const DependencyCheck&)>) {}

void Analytics::SetCollectionEnabled(bool) {}

namespace {
// The events of this run: one list per world, so a new world starts with none.
engine::WorldLocal<std::vector<std::string>> sent;
std::vector<std::string>& Sent() { return sent.Value(); }
}  // namespace

bool Analytics::LogEvent(const std::string& name) {
    Sent().push_back(name);
    return true;
}

const std::vector<std::string>& Analytics::SentEvents() { return Sent(); }

void Analytics::ClearSentEvents() { Sent().clear(); }

}  // namespace sdk
