/*
 * Puts the park into the state of the saved onboarding step when the component starts, and shows
 * or hides the tutorial's scene objects in groups. Start picks one of three restore methods from
 * the stored step; the other steps rebuild nothing. The restores work through the small helpers at
 * the top, which skip an empty handle or a missing entry, so a partly wired scene still gets the
 * rest of its step. ParkManager::instance must be set before Start runs, or no step is restored.
 */
#include "park/interface/OnboardingTutorial.h"

#include <array>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "park/character/DirectionArrow.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/unlocks/UnlockLand.h"

namespace {
// ParseType matches these strings exactly, so changing one makes it reject a step stored under the
// old name. A new enumerator needs its own pair and a larger array size; without the pair TypeName
// returns an empty view for it.
constexpr std::array<std::pair<OnboardingTutorial::OnboardingType, std::string_view>, 7> kNames{{
    {OnboardingTutorial::GoToMainMoneyHub, "GoToMainMoneyHub"},
    {OnboardingTutorial::GoToUnlockFirstRide, "GoToUnlockFirstRide"},
    {OnboardingTutorial::GoToMainCounter1, "GoToMainCounter1"},
    {OnboardingTutorial::GoToFirstRideCounter, "GoToFirstRideCounter"},
    {OnboardingTutorial::GoToUnlockFirstActivityHalf, "GoToUnlockFirstActivityHalf"},
    {OnboardingTutorial::GoToShipPoint, "GoToShipPoint"},
    {OnboardingTutorial::OnboardingEnd, "OnboardingEnd"},
}};

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

/// Every entry of `objects` but the last shown or hidden.
void SetAllButLast(const std::vector<engine::Handle<engine::SceneObject>>& objects, bool shown) {
    // Written as i + 1 < size because size() - 1 would wrap to a huge value on an empty list. With
    // four entries it switches 0, 1 and 2; with one or none it does nothing.
    for (size_t i = 0; i + 1 < objects.size(); ++i) SetShown(objects[i], shown);
}

DirectionArrow* GuidanceArrow(const ParkManager* park) {
    ThirdPersonController* controller = park != nullptr ? park->PlayerController.Get() : nullptr;
    return controller != nullptr ? controller->mDirectionArrow.Get() : nullptr;
}

void AimArrow(const ParkManager* park, engine::SceneObject* target, bool turnOn) {
    if (DirectionArrow* arrow = GuidanceArrow(park)) arrow->SetTarget(target, turnOn);
}

/// Entry `index` of `list`, or null with a log line naming what it was for.
template <class T>
const T* EntryFor(const std::vector<T>& list, size_t index, const char* what) {
    // The result points into the caller's list, so it holds only until that list is resized.
    if (index < list.size()) return &list[index];
    engine::Log::Warning("onboarding", std::string(what) + " " + std::to_string(index) + " missing; its step is skipped");
    return nullptr;
}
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

void OnboardingTutorial::Start() {
    instance = this;
    if (GameConstants::GetTutorial() == 0) {
        HideAllTutorialsObjects();
        HidePowerupsRides();
        return;
    }
    onboardingType = GameConstants::GetOnboardingType(GameConstants::OnboardingStepKey);
    // The scene creates this component after the park manager, so this runs after the park's
    // first frame: the bought segments, the current surface and the arrow's target are set.
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) {
        engine::Log::Warning("onboarding", "no park manager; the saved step is not restored");
        return;
    }
    // The four steps before GoToUnlockFirstActivityHalf reach default and change nothing in the
    // scene.
    switch (onboardingType) {
        case GoToUnlockFirstActivityHalf: RestoreActivityStep(*park); break;
        case GoToShipPoint: RestoreShipPointStep(*park); break;
        case OnboardingEnd: RestoreEnd(*park); break;
        default: break;
    }
}

void OnboardingTutorial::RestoreActivityStep(ParkManager& park) {
    park.HideMainGateCounter();
    if (const auto* surface = EntryFor(park.PurchasableSegments, 1, "unlock surface"))
        if (UnlockLand* land = surface->Get()) SetShown(land->pointingArrow, true);
    SetAllButLast(TutorialSequenceObjects, false);
    HidePowerupsRides();
    SetShown(park.SceneShiftingPoint, false);
    park.BackToPlayer();
    // BackToPlayer has just shown the arrow, so this aims it and hides it.
    if (const TutorialObject* activity = EntryFor(tutorialobject, 3, "tutorial point"))
        AimArrow(&park, activity->pos.Get(), true);
}

void OnboardingTutorial::RestoreShipPointStep(ParkManager& park) {
    HidePowerupsRides();
    SetAllButLast(TutorialSequenceObjects, false);
    AimArrow(&park, park.ShipPointPointer.Get(), true);
    park.HideMainGateCounter();
    // With exactly three entries, index 2 is the last one, which SetAllButLast has left alone, so
    // this line hides it too. With fewer than three it only logs.
    if (const auto* object = EntryFor(TutorialSequenceObjects, 2, "tutorial sequence object")) SetShown(*object, false);
    park.ShipStandPointingTutorial();
    SetShown(mainCounter2, false);
}

void OnboardingTutorial::RestoreEnd(ParkManager& park) {
    SetShown(mainCounter2, true);
    const int current = park.CurrentSegment;
    // The sign is tested before the cast, since -1 as size_t would be a huge index. An index
    // outside the list leaves the arrow's target as it is, without a log line.
    if (current >= 0 && static_cast<size_t>(current) < park.PurchasableSegments.size())
        if (UnlockLand* surface = park.PurchasableSegments[static_cast<size_t>(current)].Get())
            AimArrow(&park, surface->gameObject(), false);
    park.EnableShipPointWithDelay();
    SetShown(park.SceneShiftingPoint, true);
    SetShown(park.ShipPointPointer, false);
}

void OnboardingTutorial::HideAllTutorialsObjects() {
    // Unlike SetAllButLast this includes the last entry, and ShowAllTutorialsObjects does not
    // bring that one back.
    for (const auto& object : TutorialSequenceObjects) SetShown(object, false);
    SetShown(ChairSwingCounterQueue2, false);
}

void OnboardingTutorial::HidePowerupsRides() {
    for (const auto& object : PowerUpsRides) SetShown(object, false);
    SetShown(ChairSwingCounterQueue2, false);
}

void OnboardingTutorial::ShowAllTutorialsObjects() {
    SetAllButLast(TutorialSequenceObjects, true);
    SetShown(mainCounter2, true);
    // Without a park manager only the departure point is skipped; the sequence objects, second
    // counter and power-up offers are still shown.
    if (ParkManager* park = ParkManager::instance.Get()) {
        park->EnableShipPointWithDelay();
        SetShown(park->SceneShiftingPoint, true);
        SetShown(park->ShipPointPointer, false);
    }
    ShowPowerupsRides();
}

void OnboardingTutorial::ShowPowerupsRides() {
    for (const auto& object : PowerUpsRides) SetShown(object, true);
    SetShown(ChairSwingCounterQueue2, true);
}
