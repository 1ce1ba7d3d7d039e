// The VIP offer zone: while the character stays inside, a hold timer runs down on a progress
// image, and when it runs out the VIP offer panel opens once per visit to the zone.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/UI.h"

class VipSpawner : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnDisable() override;

    float switchingTime = 0.0f;      // seconds the character must stay
    float switchingTimeTemp = 0.0f;  // seconds of hold left
    bool PlayerAvailable = false;
    engine::Handle<engine::Image> progressBar;  // optional: shows the hold left
    bool once = false;
};
