/*
 * Passes one call on to the RagdollForce of each listed object, skipping empty handles and objects
 * without that component.
 */
#include "boat/ApplyForceOnRagdoll.h"

#include "boat/RagdollForce.h"

void ApplyForceOnRagdoll::ApplyForce() {
    for (const auto& npc : NPCS) {
        engine::SceneObject* o = npc.Get();
        if (o == nullptr) continue;
        if (RagdollForce* thrower = o->GetComponent<RagdollForce>()) thrower->ApplyRandomForce();
    }
}
