#include "sdk/Analytics.h"

namespace sdk {

void Analytics::CheckDependencies(std::function<void(const DependencyCheck&)>) {}

void Analytics::SetCollectionEnabled(bool) {}

bool Analytics::LogEvent(const std::string&) { return false; }

}  // namespace sdk
