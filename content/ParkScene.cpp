// The park scene (build index 1). The park's content is laid out here as it is built.
#include "content/Scenes.h"
#include "engine/World.h"

namespace content {

void BuildParkScene(engine::World& world) { world.CreateObject("Park"); }

}  // namespace content
