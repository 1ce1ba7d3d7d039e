// The game's scenes by build index, built the way an editor would have laid them out.
#pragma once

namespace engine {
class World;
}

namespace content {
constexpr int kBootScene = 0;
constexpr int kParkScene = 1;
/// A stage for the components no game scene places; the game never loads it.
constexpr int kExtrasScene = 9;

/// Registers every scene of the game with `world`.
void RegisterScenes(engine::World& world);
void BuildBootScene(engine::World& world);
void BuildParkScene(engine::World& world);
void BuildExtrasScene(engine::World& world);
}  // namespace content

using content::RegisterScenes;
