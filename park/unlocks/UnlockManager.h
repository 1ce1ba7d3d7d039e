// A "ManagerSpot" zone that hires a manager for one ticket counter. An ordinary manager is saved
// and rebuilt on the spot's first frame; the activity manager is timed, never saved, and leaves
// when its countdown ends.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "park/core/GameClasses.h"

class UnlockManager : public engine::Behaviour {
public:
    void Start() override;
    /// Places the manager at the counter (once while it lives) and hides the spot.
    void Build();
    /// Ends the timed activity manager: destroys it and gives the counter back to the character.
    void DestroyActivityManagerOnTimerEnd();

private:
    engine::Handle<engine::Image> progressBar;
    engine::Handle<engine::Text> dollarAmount;

public:
    int ManagerPrice = 0;
    int ManagerRemainPrice = 0;

private:
    float ProgressValue = 0.0f;

public:
    bool MoneyRequired = false;
    engine::Handle<engine::SceneObject> Manager;
    engine::Handle<engine::SceneObject> ManagerPos;
    engine::Handle<TicketCounter> ticketCounter;
    std::string saveKeyString;
    engine::Handle<engine::SceneObject> NextUnlockedSurface;
    bool ManagerForActivity = false;
    bool UnlockFree = false;
    engine::Handle<engine::SceneObject> CurrentManager;
};
