// The guided onboarding: the current step, the tutorial's scene objects that the park shows and
// hides step by step, and the restore of a saved step on the park's first frame. The step is
// saved by its declared name (see GameConstants::SetOnboardingType), so the names are saved data.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/WorldLocal.h"

class ParkManager;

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

    /// One tutorial point: where the pan and the guidance arrow aim, and the pan's camera.
    struct TutorialObject {
        engine::Handle<engine::SceneObject> pos;
        /// Holds the virtual camera of the pan.
        engine::Handle<engine::SceneObject> Cam;
    };

    /// The declared name of a step ("GoToShipPoint"); empty for a value outside the enumeration.
    static std::string_view TypeName(OnboardingType type);
    /// The step whose declared name is exactly `name` (case-sensitive), if any.
    static std::optional<OnboardingType> ParseType(std::string_view name);

    /// The current step in memory.
    OnboardingType onboardingType = GoToMainMoneyHub;
    /// The tutorial, set on its first frame; none before that or once it is destroyed.
    inline static engine::WorldInstance<OnboardingTutorial> instance;
    /// 0 the first ride's counter, 1 the first cash counter, 2 the cotton-candy counter,
    /// 3 the cotton-candy activity.
    std::vector<TutorialObject> tutorialobject;
    /// The last entry is switched only by HideAllTutorialsObjects.
    std::vector<engine::Handle<engine::SceneObject>> TutorialSequenceObjects;
    engine::Handle<engine::SceneObject> ChairSwingUnlockSurfaceNew;
    engine::Handle<engine::SceneObject> mainCounter2;
    engine::Handle<engine::SceneObject> mainCounter2StandPoint;
    engine::Handle<engine::SceneObject> mainCounter2Cam;
    engine::Handle<engine::SceneObject> arrowPointerMainCounter2;
    engine::Handle<engine::SceneObject> arrowPointerMainCounter1Manager;
    engine::Handle<engine::SceneObject> arrowPointerMainCounter1;
    engine::Handle<engine::SceneObject> chairSwingArrow;
    engine::Handle<engine::SceneObject> ChairSwingCounterQueue2;
    engine::Handle<engine::SceneObject> FerrisWheelUnlockSurface;
    /// The park's power-up offer objects, hidden during the tutorial.
    std::vector<engine::Handle<engine::SceneObject>> PowerUpsRides;
    engine::Handle<engine::SceneObject> MainParkMoneyStockPile;
    engine::Handle<engine::SceneObject> CottonCandyCounter;
    engine::Handle<engine::SceneObject> CottonCandyArrow;
    engine::Handle<engine::SceneObject> VipStandPointArrow;
    engine::Handle<engine::SceneObject> InvestorCam;
    engine::Handle<engine::SceneObject> InvestorPointer;
    engine::Handle<engine::SceneObject> ChairSwingCam;
    engine::Handle<engine::SceneObject> CottonCandyCam;
    engine::Handle<engine::SceneObject> FerrisWheelCam;

    /// Sets instance; past the first phase, puts the park into the state of the saved step.
    void Start() override;

    /// Hides every tutorial sequence object and the first ride's second queue.
    void HideAllTutorialsObjects();
    /// Hides the power-up offer objects and the first ride's second queue.
    void HidePowerupsRides();
    /// Shows the tutorial sequence objects but the last, the second cash counter and the
    /// departure point, then the power-up offers.
    void ShowAllTutorialsObjects();
    /// Shows the power-up offer objects and the first ride's second queue.
    void ShowPowerupsRides();

private:
    // The restore of each saved step that rebuilds the scene; a missing scene entry skips its
    // own part with a log line.
    void RestoreActivityStep(ParkManager& park);
    void RestoreShipPointStep(ParkManager& park);
    void RestoreEnd(ParkManager& park);
};
