#include "boat/RagdollForce.h"

void RagdollForce::ApplyRandomForce() {}

engine::Sequence RagdollForce::DestroyAfterDelay(engine::Handle<engine::SceneObject>) { return {}; }
