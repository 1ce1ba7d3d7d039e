// The departure point: while the character stands in the zone a radial timer runs down and the
// character is drawn to its centre; at the end the game leaves for the boat scene when the
// newest ship is claimed, and opens the ship-claim panel otherwise.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/WorldLocal.h"

class SceneSwitch : public engine::Behaviour {
public:
    /// Hold time, seconds.
    float switchingTime = 0.0f;
    /// Time left, seconds.
    float switchingTimeTemp = 0.0f;
    /// The character is in the zone.
    bool PlayerAvailable = false;
    /// Radial fill showing the time left.
    engine::Handle<engine::Image> progressBar;
    /// The timer's end has been handled since the character entered.
    bool once = false;
    /// The point the character is drawn to.
    engine::Handle<engine::SceneObject> centeroftrigger;
    /// The departure point, set on its first frame; none before that or once it is destroyed.
    inline static engine::WorldInstance<SceneSwitch> instance;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnDisable() override;
    void Update() override;

    /// Leaves the park for the boat scene behind the loading screen.
    void SwitchToShipScene();

private:
    /// Draws the character toward the centre by the share `dt` * 3 (at most all the way).
    void PullCharacter(float dt);
    /// Opens the claim panel on the newest ship's picture.
    void OpenClaimPanel();
};
