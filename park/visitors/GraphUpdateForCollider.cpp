#include "park/visitors/GraphUpdateForCollider.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"

void GraphUpdateForCollider::OnEnable() { UpdateGraph(); }

void GraphUpdateForCollider::UpdateGraph() {
    const engine::Collider* solid = GetComponent<engine::Collider>();
    if (solid == nullptr) {
        engine::Log::Warning("nav", "graph refresh without a collider on " +
                                        (gameObject() ? gameObject()->name : std::string("?")));
        return;
    }
    // Flushed here rather than at the next frame, so a path asked for right after sees the change.
    engine::NavSystem& nav = engine::World::Current().System<engine::NavSystem>();
    nav.UpdateGraphs(solid->WorldBounds());
    nav.FlushGraphUpdates();
}
