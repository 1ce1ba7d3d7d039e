#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math.h"

using engine::Quat;

namespace {

constexpr float kTol = 1e-5f;

float Length(Quat q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// Equal as rotations: q and -q turn the same way.
void ExpectSameRotation(Quat actual, Quat expected) {
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, kTol);
}

struct NlerpCase {
    const char* name;
    Quat a;
    Quat b;
    float t;
    Quat expected;
};

}  // namespace

TEST(Nlerp, BlendsTheShortWayRoundAndStaysUnitLength) {
    const Quat yaw90 = Quat::AngleAxis(90.0f, engine::Vec3::Up());
    const Quat yaw45 = Quat::AngleAxis(45.0f, engine::Vec3::Up());
    const Quat yaw90Flipped{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    const NlerpCase cases[] = {
        {"start", Quat::Identity(), yaw90, 0.0f, Quat::Identity()},
        {"end", Quat::Identity(), yaw90, 1.0f, yaw90},
        {"halfway of a symmetric turn is its middle", Quat::Identity(), yaw90, 0.5f, yaw45},
        {"a flipped target still blends the short way", Quat::Identity(), yaw90Flipped, 0.5f, yaw45},
        {"same rotation", yaw45, yaw45, 0.3f, yaw45},
        {"factor above 1 is the target", Quat::Identity(), yaw90, 4.0f, yaw90},
        {"factor below 0 is the start", Quat::Identity(), yaw90, -1.0f, Quat::Identity()},
    };
    for (const NlerpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = engine::Nlerp(c.a, c.b, c.t);
        EXPECT_NEAR(Length(q), 1.0f, kTol);
        ExpectSameRotation(q, c.expected);
    }
}

TEST(Nlerp, ZeroLengthInputsGiveTheTarget) {
    const Quat yaw90 = Quat::AngleAxis(90.0f, engine::Vec3::Up());
    EXPECT_EQ(engine::Nlerp(Quat{0.0f, 0.0f, 0.0f, 0.0f}, yaw90, 0.0f), yaw90);
}
