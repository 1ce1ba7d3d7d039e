// Throws every listed visitor's ragdoll at once (a scene tool; nothing in play calls it).
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

class ApplyForceOnRagdoll : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::SceneObject>> NPCS;  // each carries a RagdollForce

    void ApplyForce();
};
