/*
 * Pairs each build index with a scene name and a builder, which is passed here, not called.
 */
#include "content/Scenes.h"

#include "engine/World.h"

namespace content {

void RegisterScenes(engine::World& world) {
    world.RegisterScene(kBootScene, "Splash", BuildBootScene);
    world.RegisterScene(kParkScene, "Park", BuildParkScene);
    world.RegisterScene(kExtrasScene, "Extras", BuildExtrasScene);
}

}  // namespace content
