// One boat level inside the boat root: its route and its passenger stops in route order.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/spline/SplineFollower.h"
#include "park/core/GameClasses.h"

class BoatLevel : public engine::Behaviour {
public:
    engine::Handle<engine::SplineComputer> levelSpline;
    std::vector<engine::Handle<StopManager>> stopManagers;

    void Start() override;
    /// Shows the level and refills every stop with new riders, forgetting the old ones.
    void ResetLevel();
};
