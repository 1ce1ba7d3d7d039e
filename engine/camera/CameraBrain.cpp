/*
 * Drives this object's transform and Camera from the virtual camera that CameraSystem picks.
 * LateUpdate compares the pick with the live handle, starts or advances a blend, then hands the
 * pose to Write, which also keeps it as the start of a later blend. With no pick nothing is
 * written, so the last view stays.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

float CameraBrain::Ease(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

float CameraBrain::BlendWeight() const {
    if (!isBlending || blendTicks <= 0) return 1.0f;
    return Ease(static_cast<float>(static_cast<double>(blendElapsedTicks) / static_cast<double>(blendTicks)));
}

void CameraBrain::BeginBlend(VirtualCamera* outgoing) {
    // A change in the middle of a blend starts from what is on screen, frozen; otherwise the
    // outgoing camera keeps moving during the blend for as long as it exists.
    blendFrom = isBlending ? nullptr : outgoing;
    fromSnapshot = output;
    blendElapsedTicks = 0;
    blendTicks = Clock::ToTicks(defaultBlend);
    isBlending = true;
}

void CameraBrain::Write(const CameraState& state) {
    output = state;
    hasOutput = true;
    Transform* t = transform();
    t->SetPosition(state.position);
    t->SetRotation(state.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = state.fieldOfView;
}

void CameraBrain::LateUpdate() {
    World& world = World::Current();
    VirtualCamera* next = world.System<CameraSystem>().Pick();
    VirtualCamera* previous = live.Get();
    // A destroyed live camera reads as null, the same as no pick; its leftover raw id still
    // reveals the change.
    bool changed = next != previous || (next == nullptr && live.RawId() != 0);

    if (changed) {
        // The very first view cuts, since there is no earlier output to blend from.
        if (next != nullptr && hasOutput && defaultBlend > 0.0f) BeginBlend(previous);
        else isBlending = false;
        live = next;
    } else if (isBlending) {
        const Clock& c = world.clock;
        blendElapsedTicks += ignoreTimeScale ? c.frameStepTicks : c.deltaGameTicks;
        if (blendElapsedTicks >= blendTicks) isBlending = false;
    }

    if (next != nullptr) {
        CameraState target = next->State();
        if (isBlending) {
            // Refreshed while the outgoing camera exists; once it is destroyed, its last pose
            // stays in the snapshot and the blend carries on from there.
            if (VirtualCamera* from = blendFrom.Get()) fromSnapshot = from->State();
            Write(BlendStates(fromSnapshot, target, BlendWeight()));
        } else {
            Write(target);
        }
    }
    if (changed) cameraActivated.Raise(next, previous);
}

}  // namespace engine
