// The guided onboarding: the current step and the tutorial's scene objects. The step is saved
// by its declared name (see GameConstants::SetOnboardingType), so the names below are saved data.
#pragma once
#include <optional>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Handle.h"

class OnboardingTutorial : public engine::Behaviour {
public:
    enum OnboardingType {
        GoToMainMoneyHub = 0,
        GoToUnlockFirstRide = 1,
        GoToMainCounter1 = 2,
        GoToFirstRideCounter = 3,
        GoToUnlockFirstActivityHalf = 4,
        GoToShipPoint = 5,
        OnboardingEnd = 6,
    };

    /// The declared name of a step ("GoToShipPoint"); empty for a value outside the enumeration.
    static std::string_view TypeName(OnboardingType type);
    /// The step whose declared name is exactly `name` (case-sensitive), if any.
    static std::optional<OnboardingType> ParseType(std::string_view name);

    OnboardingType onboardingType = GoToMainMoneyHub;
};
