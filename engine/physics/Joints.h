// Joints and the mesh collider kind that imported models carry. Headless, a joint only records
// its connected body; a mesh collider collides as its bounding box.
#pragma once
#include "engine/Handle.h"
#include "engine/physics/Collider.h"

namespace engine {

class RigidBody;

class CharacterJoint : public Behaviour {
public:
    Handle<RigidBody> connectedBody;
};

class MeshCollider : public BoxCollider {};

}  // namespace engine
