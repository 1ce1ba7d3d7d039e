// The pieces of the boat root's build that live in their own sources: the ship templates and the
// levels. Only the boat root's builder uses them.
#pragma once
#include <vector>

#include "content/BoatLayout.h"
#include "park/core/GameClasses.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace content::boat {

/// A ship template made after `plan`; `landing` are the pier's path-graph refreshers that the
/// ship's hazard handler lists.
engine::SceneObject* BuildShipTemplate(engine::World& world, const ShipPlan& plan,
                                       const std::vector<GraphUpdateForCollider*>& landing);

/// One level made after `plan` under `parent`, hidden until the controller plays it.
BoatLevel* BuildLevel(engine::World& world, engine::SceneObject* parent, const LevelPlan& plan);

}  // namespace content::boat
