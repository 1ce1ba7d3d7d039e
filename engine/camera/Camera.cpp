/*
 * Finds the main camera, blends poses and converts between screen pixels and world space. Both
 * conversions read the current transform, lens and platform screen size and cache nothing, so they
 * undo each other only while those stay unchanged between the two calls. Awake repairs bad lens
 * values once; values written later, such as the field of view that CameraBrain copies in, are
 * used as they come.
 */
#include "engine/camera/Camera.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

namespace {
constexpr std::string_view kMainCameraTag = "MainCamera";

Camera* EnabledCameraOn(const SceneObject* object) {
    if (object == nullptr) return nullptr;
    // An object may carry several cameras; a disabled one is passed over so that an enabled one
    // after it is still found.
    for (Camera* c : object->GetComponents<Camera>())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}
}  // namespace

CameraState BlendStates(const CameraState& from, const CameraState& to, float t) {
    t = Clamp01(t);
    return {Lerp(from.position, to.position, t), Slerp(from.rotation, to.rotation, t),
            Lerp(from.fieldOfView, to.fieldOfView, t)};
}

Camera* Camera::Main() {
    World& world = World::Current();
    // The first tagged object usually carries the camera; only otherwise walk all of them.
    SceneObject* first = world.FindWithTag(kMainCameraTag);
    if (first == nullptr) return nullptr;
    if (Camera* c = EnabledCameraOn(first)) return c;
    for (SceneObject* o : world.FindObjectsWithTag(kMainCameraTag))
        if (Camera* c = EnabledCameraOn(o)) return c;
    return nullptr;
}

CameraState Camera::State() const {
    const Transform* t = transform();
    return {t->Position(), t->Rotation(), fieldOfView};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    const ScreenState& screen = Platform().screen;
    float w = screen.width > 0 ? static_cast<float>(screen.width) : 1.0f;
    float h = screen.height > 0 ? static_cast<float>(screen.height) : 1.0f;
    float halfHeight = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // Maps the pixel to -1..1 across the screen and scales it onto a plane one unit ahead. On a
    // 1920 x 1080 screen at 60 degrees and 16:9, pixel (1920, 540) gives about (1.03, 0, 1) before
    // rotation.
    Vec3 local{(2.0f * pixel.x / w - 1.0f) * halfHeight * aspect, (2.0f * pixel.y / h - 1.0f) * halfHeight, 1.0f};
    const Transform* t = transform();
    return {t->Position(), (t->Rotation() * local).Normalized()};
}

std::optional<Vec2> Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform* t = transform();
    const Vec3 local = t->Rotation().Inverse() * (world - t->Position());
    // Must come before the divisions by local.z below; the negated comparison refuses NaN as well.
    if (!(local.z > 1e-6f)) return std::nullopt;
    const ScreenState& screen = Platform().screen;
    float w = screen.width > 0 ? static_cast<float>(screen.width) : 1.0f;
    float h = screen.height > 0 ? static_cast<float>(screen.height) : 1.0f;
    float halfHeight = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float nx = local.x / local.z / (halfHeight * aspect);
    const float ny = local.y / local.z / halfHeight;
    return Vec2{(nx + 1.0f) * 0.5f * w, (ny + 1.0f) * 0.5f * h};
}

void Camera::Awake() {
    const std::string& name = gameObject()->name;
    if (!(fieldOfView > 0.0f && fieldOfView < 180.0f)) {
        Log::Warning("camera", "camera '" + name + "' has field of view " + std::to_string(fieldOfView) +
                                   "; using 60");
        fieldOfView = 60.0f;
    }
    if (!(aspect > 0.0f)) {
        Log::Warning("camera", "camera '" + name + "' has a non-positive aspect; using 16:9");
        aspect = 16.0f / 9.0f;
    }
    // Both planes are replaced together: near 0.5 with far 0.2 becomes 0.3 and 1000, not 0.5 and
    // 1000.
    if (!(nearClip > 0.0f && farClip > nearClip)) {
        Log::Warning("camera", "camera '" + name + "' has clip planes out of order; using 0.3 .. 1000");
        nearClip = 0.3f;
        farClip = 1000.0f;
    }
}

}  // namespace engine
