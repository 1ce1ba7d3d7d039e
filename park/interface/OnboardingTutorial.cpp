#include "park/interface/OnboardingTutorial.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<OnboardingTutorial::OnboardingType, std::string_view>, 7> kNames{{
    {OnboardingTutorial::GoToMainMoneyHub, "GoToMainMoneyHub"},
    {OnboardingTutorial::GoToUnlockFirstRide, "GoToUnlockFirstRide"},
    {OnboardingTutorial::GoToMainCounter1, "GoToMainCounter1"},
    {OnboardingTutorial::GoToFirstRideCounter, "GoToFirstRideCounter"},
    {OnboardingTutorial::GoToUnlockFirstActivityHalf, "GoToUnlockFirstActivityHalf"},
    {OnboardingTutorial::GoToShipPoint, "GoToShipPoint"},
    {OnboardingTutorial::OnboardingEnd, "OnboardingEnd"},
}};
}  // namespace


std::string_view OnboardingTutorial::TypeName(OnboardingType type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return name;
    return {};
}

std::optional<OnboardingTutorial::OnboardingType> OnboardingTutorial::ParseType(std::string_view name) {
    for (const auto& [value, declared] : kNames)
        if (declared == name) return value;
    return std::nullopt;
}

void OnboardingTutorial::Start() {}

void OnboardingTutorial::HideAllTutorialsObjects() {}

void OnboardingTutorial::HidePowerupsRides() {}

void OnboardingTutorial::ShowAllTutorialsObjects() {}

void OnboardingTutorial::ShowPowerupsRides() {}
