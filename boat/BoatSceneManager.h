// The boat level controller: runs one boat level at a time inside the boat root. Its ship
// templates also cap the saved ship keys (GameConstants::SetShipNoUnlock / SetShipNoClaim).
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

class BoatSceneManager : public engine::Behaviour {
public:
    /// The controller, set on its first frame; none before that or once it is destroyed.
    static engine::Handle<BoatSceneManager> instance;

    /// Ship object templates, indexed by ship number.
    std::vector<engine::Handle<engine::SceneObject>> Boats;

    void Start() override;
};
