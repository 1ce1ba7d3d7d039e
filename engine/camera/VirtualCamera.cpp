/*
 * Computes the poses of virtual cameras and keeps the list from which one is picked. Update moves
 * the stored state, the orbit angle and the noise phase, while State only reads it, so asking for
 * a pose several times in a frame gives the same shake. OnEnable and OnDisable add and remove the
 * camera in the world's CameraSystem, whose list order decides between equal priorities.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

namespace {
constexpr std::string_view kTag = "camera";
constexpr float kTwoPi = 2.0f * kPi;
}  // namespace

// ---------------------------------------------------------------- orbit

float OrbitalAxis::InRange(float angle) const {
    float range = maxValue - minValue;
    // The negated test also catches NaN bounds, and a non-finite angle falls back to minValue
    // instead of staying in the value for good.
    if (!(range > 0.0f) || !std::isfinite(angle)) return minValue;
    if (!wrap) return std::clamp(angle, minValue, maxValue);
    // With -180..180, an angle of 190 gives fmod(370, 360) = 10 and so -170; -190 gives -10,
    // lifted to 350 below, and so 170.
    float r = std::fmod(angle - minValue, range);
    if (r < 0.0f) r += range;
    // fmod of a tiny negative number plus the range can round up to the range itself.
    return r >= range ? minValue : minValue + r;
}

void OrbitalAxis::Advance(float dt) { value = InRange(value + inputAxisValue * speed * dt); }

// ---------------------------------------------------------------- virtual camera

CameraState VirtualCamera::State() const {
    const Transform* own = transform();
    CameraState s{own->Position(), own->Rotation(), fieldOfView};
    if (const SceneObject* f = follow.Get()) {
        const Transform& ft = f->transform();
        switch (binding) {
            case CameraBinding::World:
                s.position = ft.Position() + followOffset;
                break;
            case CameraBinding::Target:
                s.rotation = ft.Rotation();
                s.position = ft.Position() + s.rotation * followOffset;
                break;
            case CameraBinding::Orbit:
                // Brought into range again here because game code may write the value directly,
                // without passing through Advance.
                s.rotation = Quat::AngleAxis(orbitalAxis.InRange(orbitalAxis.value), Vec3::Up());
                s.position = ft.Position() + s.rotation * followOffset;
                break;
        }
    }
    // Runs after the follow step because the direction depends on the final followed position. It
    // replaces the rotation set by the binding, but the offset has already been turned by that
    // one. A target closer than about 0.00001 units gives no usable direction, so the rotation
    // stays.
    if (const SceneObject* l = lookAt.Get()) {
        Vec3 toTarget = l->transform().Position() - s.position;
        if (toTarget.LengthSquared() > 1e-10f) s.rotation = Quat::LookRotation(toTarget);
    }
    if (const CameraNoise* noise = GetComponent<CameraNoise>(); noise != nullptr && noise->IsActiveAndEnabled()) {
        // Shake comes last so that look-at cannot cancel it. The offset uses the rotation before
        // its own shake, and the extra turn is applied in the camera's own axes.
        s.position += s.rotation * noise->PositionOffset();
        Vec3 r = noise->RotationOffset();
        s.rotation = s.rotation * Quat::Euler(r.x, r.y, r.z);
    }
    return s;
}

void VirtualCamera::Awake() {
    if (!(fieldOfView > 0.0f && fieldOfView < 180.0f)) {
        Log::Warning(kTag, "virtual camera '" + gameObject()->name + "' has field of view " +
                               std::to_string(fieldOfView) + "; using 60");
        fieldOfView = 60.0f;
    }
    if (!(orbitalAxis.maxValue > orbitalAxis.minValue)) {
        Log::Warning(kTag, "virtual camera '" + gameObject()->name + "' has an empty orbit range; using -180 .. 180");
        orbitalAxis.minValue = -180.0f;
        orbitalAxis.maxValue = 180.0f;
    }
}

void VirtualCamera::OnEnable() {
    CameraSystem& system = World::Current().System<CameraSystem>();
    enableOrder = system.NextEnableOrder();
    system.AddCamera(this);
}

void VirtualCamera::OnDisable() {
    World::Current().System<CameraSystem>().RemoveCamera(this);
    enableOrder = 0;
}

void VirtualCamera::Update() {
    if (binding == CameraBinding::Orbit) orbitalAxis.Advance(Time::deltaTime());
}

// ---------------------------------------------------------------- noise

// Channels 0-2 shake the position, 3-5 pitch, yaw and roll.
float CameraNoise::Channel(int index) const {
    // Each channel mixes two sines; their rates and phases come from the seed alone, so a shake
    // repeats exactly for the same seed and gains.
    Rng rng(static_cast<uint64_t>(seed) * 1000003u + static_cast<uint64_t>(index));
    // The order of these four draws is part of the result: swapping or adding one changes the
    // shake that a given seed produces.
    float rateA = rng.Range(0.7f, 1.3f);
    float rateB = rng.Range(1.9f, 2.9f);
    float phaseA = rng.Value();
    float phaseB = rng.Value();
    float t = static_cast<float>(phase) * frequency;
    // The weights add up to 1, so a channel stays within -1..1 and the amplitudes are true upper
    // limits per axis.
    return 0.6f * std::sin(kTwoPi * (t * rateA + phaseA)) + 0.4f * std::sin(kTwoPi * (t * rateB + phaseB));
}

Vec3 CameraNoise::PositionOffset() const {
    if (amplitudeGain == 0.0f) return {};
    float a = amplitudeGain * positionAmplitude;
    return {Channel(0) * a, Channel(1) * a, Channel(2) * a};
}

Vec3 CameraNoise::RotationOffset() const {
    if (amplitudeGain == 0.0f) return {};
    float a = amplitudeGain * rotationAmplitude;
    return {Channel(3) * a, Channel(4) * a, Channel(5) * a};
}

// The gain is applied to each increment, so changing it alters the pace from now on without a
// jump. Changing frequency instead rescales the whole accumulated phase.
void CameraNoise::Update() { phase += static_cast<double>(Time::deltaTime()) * frequencyGain; }

// ---------------------------------------------------------------- registry

void CameraSystem::AddCamera(VirtualCamera* camera) {
    // Removing first keeps one entry per camera and moves a camera that is added again to the end,
    // the most recent place.
    RemoveCamera(camera);
    cameras.emplace_back(camera);
}

void CameraSystem::RemoveCamera(VirtualCamera* camera) {
    std::erase_if(cameras, [camera](const Handle<VirtualCamera>& h) { return h.Get() == nullptr || h.Get() == camera; });
}

VirtualCamera* CameraSystem::Pick() const {
    VirtualCamera* best = nullptr;
    // Later entries were enabled more recently, so >= hands ties to them.
    for (const auto& h : cameras) {
        VirtualCamera* c = h.Get();
        if (c == nullptr || !c->IsActiveAndEnabled()) continue;
        if (best == nullptr || c->priority >= best->priority) best = c;
    }
    return best;
}

}  // namespace engine
