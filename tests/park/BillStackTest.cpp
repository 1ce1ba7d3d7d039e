// The bill chain's sway: a stack that has come to rest is left alone, and ends every step in
// exactly the pose of a stack swayed in full each step.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/World.h"
#include "park/money/BillStack.h"

namespace {

struct SwayStep {
    float angle;
    engine::Vec3 offset;
    bool leanBack;
    float lerpSpeed;
    int steps;
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

void ExpectSameBits(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_EQ(Bits(a.x), Bits(b.x));
    EXPECT_EQ(Bits(a.y), Bits(b.y));
    EXPECT_EQ(Bits(a.z), Bits(b.z));
}

}  // namespace

TEST(BillStack, AStackAtRestEndsEachStepAsAStackSwayedInFull) {
    engine::World world;
    engine::SceneObject* bill = world.CreateTemplate("Bill");
    engine::SceneObject* kept = world.CreateObject("KeptAnchor");  // both at the origin
    engine::SceneObject* full = world.CreateObject("FullAnchor");
    const engine::Vec3 rest{0.0f, 0.004f, 0.0f};
    std::vector<engine::Handle<engine::SceneObject>> keptPocket;
    std::vector<engine::Handle<engine::SceneObject>> fullPocket;
    ASSERT_NE(bill_stack::BuildChain(bill, kept, rest, keptPocket), nullptr);
    ASSERT_NE(bill_stack::BuildChain(bill, full, rest, fullPocket), nullptr);
    for (size_t i = 0; i < 10; ++i) {
        keptPocket[i]->SetActive(true);
        fullPocket[i]->SetActive(true);
    }

    // Each row changes one input after the stack has come to rest under the last one.
    const engine::Vec3 walking{0.0f, 0.004f, -0.002f};
    const engine::Vec3 other{0.001f, 0.006f, 0.0f};
    const std::vector<SwayStep> plan{
        {2.0f, rest, false, 0.5f, 60},
        {0.0f, rest, true, 0.5f, 80},
        {0.0f, walking, true, 0.5f, 5},
        {0.0f, other, true, 0.5f, 80},
        {-3.0f, other, false, 0.5f, 80},
        {1.0f, rest, false, 0.5f, 80},
        {1.0f, rest, false, 0.25f, 60},
        {1.0f, other, false, 1.5f, 3},
        {0.5f, rest, true, 0.0f, 3},
    };
    bill_stack::SwayRest keptRest;
    bool wasAtRest = false;
    for (const SwayStep& s : plan) {
        for (int n = 0; n < s.steps; ++n) {
            const float angle = s.angle * static_cast<float>(n % 7);
            bill_stack::Sway(keptPocket, angle, s.offset, s.leanBack, s.lerpSpeed, keptRest);
            bill_stack::SwayRest noRest;
            bill_stack::Sway(fullPocket, angle, s.offset, s.leanBack, s.lerpSpeed, noRest);
            wasAtRest = wasAtRest || keptRest.isAtRest;
            for (size_t i = 0; i < keptPocket.size(); ++i) {
                SCOPED_TRACE(i);
                const engine::Transform& a = keptPocket[i]->transform();
                const engine::Transform& b = fullPocket[i]->transform();
                ExpectSameBits(a.localPosition, b.localPosition);
                EXPECT_EQ(Bits(a.localRotation.z), Bits(b.localRotation.z));
                // Read through the shown bills so that their world poses are kept between steps.
                if (i < 10) ExpectSameBits(a.Position(), b.Position());
            }
        }
    }
    EXPECT_TRUE(wasAtRest);
}
