// The park scene's boat root: one object, hidden at start, holding the boat level controller, its
// levels (routes, stops, barriers, crossing craft, finish), the boat HUD and the traffic light,
// with the ship templates made beside it. Build it after every park object exists.
#pragma once
#include "park/core/GameClasses.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace content {

/// Builds the boat root (hidden) and points the park's boat fields into it; returns the root,
/// which lives as long as the scene. `park` must be set.
engine::SceneObject* BuildBoatRoot(engine::World& world, ParkManager* park);

}  // namespace content
