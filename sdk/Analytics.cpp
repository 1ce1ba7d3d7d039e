#include "sdk/Analytics.h"

namespace sdk {

void Analytics::CheckDependencies(std::function<void(const DependencyCheck&)>) {}

void Analytics::SetCollectionEnabled(bool) {}

namespace {
std::vector<std::string>& Sent() {
    static std::vector<std::string> sent;
    return sent;
}
}  // namespace

bool Analytics::LogEvent(const std::string& name) {
    Sent().push_back(name);
    return true;
}

const std::vector<std::string>& Analytics::SentEvents() { return Sent(); }

void Analytics::ClearSentEvents() { Sent().clear(); }

}  // namespace sdk
