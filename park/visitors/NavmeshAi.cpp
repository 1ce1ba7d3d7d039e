/*
 * Drives a passenger through one walk at a time, with Target and once as its state. SetDestination
 * stores the seat, clears once and starts the walk; Update repeats that call while the seat
 * exists, then tests for arrival. Arrival sets once and clears Target, which leaves later updates
 * idle until a new target is given.
 */
#include "park/visitors/NavmeshAi.h"

#include <cassert>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "park/visitors/NpcAnimationController.h"

// Looks again on each call for a part not yet held, so one added later is still picked up.
bool NavmeshAi::HasParts() {
    if (!m_Agent) m_Agent = GetComponent<engine::NavAgent>();
    if (!npcAnimationController) npcAnimationController = GetComponent<NpcAnimationController>();
    if (m_Agent && npcAnimationController) return true;
    if (!warnedMissing) {
        warnedMissing = true;
        engine::Log::Warning("visitor", "deck walker on " + (gameObject() ? gameObject()->name : std::string("?")) +
                                            " lacks " + (m_Agent ? "an animator driver" : "a navigation agent"));
    }
    return false;
}

void NavmeshAi::Start() {
    if (!HasParts()) return;
    npcAnimationController->animState = NpcAnimationController::Idle;
    npcAnimationController->PlayAnim();
}

void NavmeshAi::Update() {
    // Idle needs both conditions. A Target assigned directly, without SetDestination, therefore
    // still starts a walk on the next update.
    if (!Target && once) return;
    if (!HasParts()) return;
    if (engine::SceneObject* seat = Target.Get()) SetDestination(&seat->transform());
    if (once) return;

    engine::NavAgent* agent = m_Agent.Get();
    if (agent->remainingDistance() > agent->stoppingDistance) return;
    once = true;
    npcAnimationController->animState = NpcAnimationController::Idle;
    npcAnimationController->PlayAnim();
    // A seat destroyed during the walk leaves nothing to ride with: the passenger stays where it stopped.
    if (engine::SceneObject* seat = Target.Get()) transform()->SetParent(&seat->transform(), true);
    // Must be cleared, or the next Update would call SetDestination and begin the walk again.
    Target = nullptr;
    agent->SetEnabled(false);
}

void NavmeshAi::SetDestination(engine::Transform* target) {
    // Stops builds with asserts enabled; with NDEBUG the check below returns quietly instead.
    assert(target != nullptr && "SetDestination needs a seat");
    if (target == nullptr || !HasParts()) return;
    Target = target->gameObject();
    once = false;
    m_Agent->SetDestination(target->Position());
    npcAnimationController->animState = NpcAnimationController::Walk;
    npcAnimationController->PlayAnim();
}
