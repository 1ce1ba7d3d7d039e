// Scrolls a material's main texture by a fixed offset per second (flowing water); the material
// is shared, so every renderer using it flows together.
#pragma once
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Rendering.h"

class WaterMotion : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> river;
    /// Texture offset change per second, in texture units.
    engine::Vec2 offset;

    void Update() override;
};
