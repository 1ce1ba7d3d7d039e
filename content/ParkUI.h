// The park's screen user interface: the HUD, the popup canvas with every offer panel, the
// cotton-candy screens, the touch stick, the profile, loading and transition screens, the
// countdowns of the timed effects, and the button bindings to the park's operations.
// Built last in the park build, after every world object exists, so it can reach them.
#pragma once

class ParkManager;

namespace engine {
class World;
}

namespace content {

/// Builds the park's screen UI under one root object "ParkUI" (which carries UIManager) and
/// fills the UI fields of `park` and of the park components it reaches through `park`. Fields
/// other builders own are only filled while still unset. Call once per park build; `park` must
/// not be null.
void BuildParkUI(engine::World& world, ParkManager* park);

}  // namespace content
