// Keeps the path-finding grid in step with an object that blocks or frees ground: refreshes the
// grid over the bounds of the collider on its object when enabled and on request, flushing the
// refresh before returning.
#pragma once
#include "engine/Behaviour.h"

class GraphUpdateForCollider : public engine::Behaviour {
public:
    void OnEnable() override;

    /// Refreshes the grid over this object's collider bounds now.
    void UpdateGraph();
};
