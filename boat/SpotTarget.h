// One seat of a ship: notices its passenger arriving within 2 units and fixes it to the ship.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "park/core/GameClasses.h"

class SpotTarget : public engine::Behaviour {
public:
    bool isSpotOccupied = false;  // a rider has been sent here
    engine::Handle<engine::SceneObject> passenger;
    engine::Vec3 distance;
    bool onTargetReached = false;
    engine::Handle<NpcController> mineBotAi;  // the seated rider

    void Update() override;
    /// Seats the passenger: sound, on-board flag, parented to the ship.
    void OnTargetReached();
    void ResetValue();
    void OnDisable() override;
};
