// The finish at the end of a boat route: when the ship enters, it stops the ship, ends the boat
// mode and hands the passengers and the money reward to the park, once per play of the level.
#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

class FinishStop : public engine::Behaviour {
public:
    engine::Handle<engine::SceneObject> FinishTarget;
    bool reloadScene = false;
    bool once = false;  // this level's finish has run
    engine::Handle<engine::AudioSource> BoatArrival;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnDisable() override;
};
