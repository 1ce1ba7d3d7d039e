// The wag eases the local z angle toward the sine target the short way round; the x and y
// angles are read back from the rotation (applied z, then x, then y) and kept as they are.
#include "park/interface/TailAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {
struct LocalAngles {
    float x, y, z;  // degrees
};

LocalAngles AnglesOf(const engine::Quat& q) {
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    return {x * engine::kRad2Deg, std::atan2(m02, m22) * engine::kRad2Deg, std::atan2(m10, m11) * engine::kRad2Deg};
}
}  // namespace

void TailAnimation::Update() {
    targetRotation = amplitude * std::sin(engine::Time::time() * frequency);
    engine::Transform& xf = *transform();
    const LocalAngles angles = AnglesOf(xf.localRotation);
    float difference = std::fmod(targetRotation - angles.z, 360.0f);
    if (difference < 0.0f) difference += 360.0f;
    if (difference > 180.0f) difference = -(360.0f - difference);
    const float step = std::clamp(engine::Time::deltaTime() * lerpSpeed, 0.0f, 1.0f);
    xf.SetLocalEulerAngles({angles.x, angles.y, angles.z + difference * step});
}
