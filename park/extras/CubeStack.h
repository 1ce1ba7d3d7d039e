// Grows a stack of cubes: a layer of 2 x 8 cubes every second, each layer 0.15 higher, for as
// long as the component runs.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

class CubeStack : public engine::Behaviour {
public:
    /// The cube object template.
    engine::Handle<engine::SceneObject> cubeTemplate;
    /// Not read.
    int stackHeight = 5;
    /// Height of the next layer.
    float y = 0.0f;

    void Start() override;

private:
    engine::Sequence SpawnLayer();

    /// Position of the last cube.
    engine::Vec3 spawnPosition;
};
