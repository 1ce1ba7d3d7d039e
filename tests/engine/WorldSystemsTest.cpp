// Engine packages that a contact call brings into use for the first time join the frame loop
// without disturbing the pass that created them.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tweens.h"

namespace {

// Starts the world's first tween from inside a trigger call, as a finish zone paying a reward does.
class GrowOnEnter : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider*) override {
        engine::Tweens::Scale(gameObject(), {.to = {2.0f, 2.0f, 2.0f}, .duration = 0.1f});
    }
};

}  // namespace

TEST(WorldSystems, ASystemFirstUsedInsideAContactCallJoinsTheLoopAndRuns) {
    engine::World world;
    engine::SceneObject* zone = world.CreateObject("Zone");
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {2.0f, 2.0f, 2.0f};
    zone->AddComponent<GrowOnEnter>();

    engine::SceneObject* mover = world.CreateObject("Mover");
    mover->AddComponent<engine::RigidBody>()->useGravity = false;
    mover->AddComponent<engine::SphereCollider>();
    for (int i = 0; i < 30; ++i) world.Step();

    EXPECT_FLOAT_EQ(zone->transform().localScale.x, 2.0f);
}
