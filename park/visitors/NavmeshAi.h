// Walks a boat passenger over the deck's navigation mesh to its seat, re-aiming at the seat
// every frame so a moving boat is followed; on arrival the passenger is parented to the seat
// and its agent switched off.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "park/core/GameClasses.h"

class NavmeshAi : public engine::Behaviour {
private:
    engine::Handle<engine::NavAgent> m_Agent;

public:
    engine::Handle<engine::SceneObject> Target;  // the seat walked to; none when there is nothing to walk to

private:
    engine::Handle<NpcAnimationController> npcAnimationController;
    bool once = true;  // the arrival for the current target has been handled
    bool warnedMissing = false;  // a missing agent or animator driver is reported once

    // Takes whatever of the agent and the animator driver is not yet held; false (after one
    // warning) while either is missing.
    bool HasParts();

public:
    void Start() override;
    void Update() override;

    /// Walks toward `target`'s current world position with the walk animation.
    void SetDestination(engine::Transform* target);
};
