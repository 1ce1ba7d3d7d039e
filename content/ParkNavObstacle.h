// Keeps the path-finding grid in step with a solid that the park shows and hides (a barrier, a
// ride model, a booth): it queues a grid refresh over its collider when it appears, again once a
// bought segment's pop-in has grown it to full size, and when it goes, so the cells it blocked
// are freed once it is hidden. GraphUpdateForCollider only refreshes on appearing, which would
// leave a bought bridge's barrier in the grid.
#pragma once
#include "engine/Behaviour.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"

namespace content {

class NavObstacle : public engine::Behaviour {
public:
    /// Seconds after appearing when the second refresh runs: a bought segment grows for 1.1 s.
    static constexpr double kGrownAfter = 1.5;

    void OnEnable() override {
        Refresh();
        Invoke("RefreshGrown", kGrownAfter, [this] { Refresh(); });
    }
    void OnDisable() override { Refresh(); }

private:
    // Queued, not flushed: the hide that called OnDisable has to finish first.
    void Refresh() {
        engine::World* world = engine::World::TryCurrent();
        const engine::Collider* solid = GetComponent<engine::Collider>();
        if (world == nullptr || solid == nullptr) return;
        world->System<engine::NavSystem>().UpdateGraphs(solid->WorldBounds());
    }
};

}  // namespace content
