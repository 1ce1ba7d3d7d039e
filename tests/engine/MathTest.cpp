/*
 * Checks quaternion blending and the building of headings on the ground plane. Blend results pass
 * through Length and then ExpectSameRotation, so they are judged as rotations within kTol. The
 * flat look rotation is held to the general one bit for bit, over ordinary directions as well as
 * signed zeros, tiny values, infinities and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/Math.h"

using engine::Quat;

namespace {

constexpr float kTol = 1e-5f;

float Length(Quat q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// Equal as rotations: q and -q turn the same way.
void ExpectSameRotation(Quat actual, Quat expected) {
    // For unit quaternions this dot is the cosine of half the angle between the two rotations. A
    // cosine is flat near 1, so a tolerance of 1e-5 still admits a difference of about half a
    // degree.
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
    // Negating every component keeps the rotation but makes the dot with the identity about
    // -0.707, so a blend that ignored the sign would go the long way round.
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
    // A zero start has no direction to normalise, so even factor 0, which otherwise gives the
    // start, must give the target here, and exactly.
    EXPECT_EQ(engine::Nlerp(Quat{0.0f, 0.0f, 0.0f, 0.0f}, yaw90, 0.0f), yaw90);
}

TEST(LookRotationFlat, GivesLookRotationsBitsForEveryGroundPlaneDirection) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-7f, -1e-7f, 1e-6f, -1e-6f, 7e-7f,
                                 0.3f, -0.3f, 1.0f, -1.0f, 3.7f, -3.7f, 1e20f, -1e20f, inf, -inf, nan};
    for (int i = 0; i < 720; ++i) {
        const float a = static_cast<float>(i) * 0.5f * engine::kDeg2Rad;
        for (float len : {1e-6f, 0.013f, 1.0f, 42.0f}) {
            // Sine and cosine go in as neighbours, so the i + 1 partner below makes a real heading
            // of length len for each half degree.
            values.push_back(std::sin(a) * len);
            values.push_back(std::cos(a) * len);
        }
    }
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        for (size_t j : {i + 1, values.size() - 1 - i, (i * 7) % values.size()}) {
            const float x = values[i], z = values[j];
            SCOPED_TRACE(testing::Message() << "x=" << x << " z=" << z);
            // Bits are compared because NaN differs from itself under == while 0.0 and -0.0 count
            // as equal.
            EXPECT_TRUE(engine::SameBits(Quat::LookRotationFlat(x, z), Quat::LookRotation({x, 0.0f, z})));
            EXPECT_TRUE(engine::SameBits(Quat::LookRotationFlat(z, x), Quat::LookRotation({z, 0.0f, x})));
        }
    }
    for (float x : {0.0f, -0.0f, 1e-30f, -0.3f, 1.0f, inf, nan})
        for (float z : {0.0f, -0.0f, 1e-30f, 0.3f, -1.0f, -inf, nan})
            EXPECT_TRUE(engine::SameBits(Quat::LookRotationFlat(x, z), Quat::LookRotation({x, 0.0f, z})));
}
