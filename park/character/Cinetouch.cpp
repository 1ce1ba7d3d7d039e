#include "park/character/Cinetouch.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace {
// Degrees of orbit per pixel of drag per second of step, before the sensitivity.
constexpr float kOrbitGain = 300.0f;
}  // namespace

void Cinetouch::Start() {
    orbital = cineCam;
    if (!orbital) engine::Log::Warning("camera", "touch orbit '" + gameObject()->name + "' has no camera to turn");
}

void Cinetouch::FixedUpdate() {
    engine::VirtualCamera* camera = orbital.Get();
    const engine::TouchField* field = touchField.Get();
    if (camera == nullptr || field == nullptr) return;
    camera->orbitalAxis.value += field->Delta().x * kOrbitGain * SenstivityX * engine::Time::deltaTime();
}

void Cinetouch::AutoSetCamera() {}
