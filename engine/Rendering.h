// What a renderer would draw, kept as state: materials (colour, main texture offset), mesh
// renderers (enabled flag, materials), lights. Headless, tests read it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/UI.h"

namespace engine {

/// A material asset; shared between renderers through std::shared_ptr like an editor asset.
struct Material {
    std::string name;
    Color color;
    Vec2 mainTextureOffset;
};

class MeshRenderer : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> materials;
    /// The first material, or null.
    [[nodiscard]] Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
};

class Light : public Behaviour {
public:
    float intensity = 1.0f;
    Color color;
};

}  // namespace engine
