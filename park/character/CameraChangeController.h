// The departure prompt: once the onboarding is over and the park is nearly empty of visitors,
// shows the boat-departure panel once per run and swings to the ship-stand camera for 3 s,
// repeating every repeatRate seconds after a first wait of 15 s.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/WorldLocal.h"
#include "park/core/GameClasses.h"

class CameraChangeController : public engine::Behaviour {
public:
    /// Seconds between departure prompts after the first.
    float repeatRate = 25.0f;
    /// The prompt is shown only while the park holds at most this many visitors.
    int desiredListSize = 1;
    /// The virtual camera that shows the ship stand and the departure point.
    engine::Handle<engine::SceneObject> ShipStandCamera;
    engine::Handle<ThirdPersonController> tpsController;
    /// Not read.
    engine::Handle<engine::SceneObject> DirectionArrow;
    /// The controller, set on its first frame; none before that or once it is destroyed.
    inline static engine::WorldInstance<CameraChangeController> instance;
    /// The departure panel has not been shown in this run.
    inline static engine::WorldLocal<bool> _doShowDeparturePanel{true};

    void Start() override;

    /// The repeating departure prompt; skips silently while any of its conditions fails.
    void EnableCamera();
    /// Shows the departure panel, once per run.
    void ShowDeparturePanel();
    /// The prompt as the onboarding uses it, without its conditions.
    void ShowDeparturePanelInOnboarding();
    /// Only the 3 s ship-stand camera swing.
    void ShowShipStandCamOnce();

private:
    void DisableCamera();

    /// The guidance arrow was visible when the last prompt began.
    bool isArrowActiveBefore = false;
};
