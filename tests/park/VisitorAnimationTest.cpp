// The visitor's animator driver: the "State" written for each animation state, fresh random
// variants for waiting and falling, the holding layer, and a driver left without an animator.
#include <gtest/gtest.h>

#include <set>

#include "engine/Animator.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "park/visitors/NpcAnimationController.h"

namespace {

using Setter = void (NpcAnimationController::*)();

// A visitor with an animator and its driver in an otherwise empty world. The fixed seed makes the
// random variants repeat from run to run.
struct Visitor {
    engine::World world{engine::WorldOptions{.seed = 7, .fps = 60.0, .storePath = {}}};
    engine::SceneObject* object = world.CreateObject("Visitor");
    engine::Animator* animator = object->AddComponent<engine::Animator>();
    NpcAnimationController* driver = nullptr;

    Visitor() {
        // The holding layer is appended behind the layer the animator already has, which makes it
        // layer 1, and it starts at weight 0.
        animator->layers.push_back(engine::AnimatorLayer{"Holding", 0.0f, {}});
        // The driver is added after the animator so that it can find one on its own object.
        driver = object->AddComponent<NpcAnimationController>();
    }
    int State() const { return animator->GetInteger("State"); }
};

TEST(VisitorAnimation, EachFixedStateWritesItsOwnStateValue) {
    struct Case {
        const char* name;
        Setter play;
        NpcAnimationController::NpcAnimState state;
        int written;
    };
    const Case cases[] = {
        {"idle", &NpcAnimationController::PlayIdleAnimation, NpcAnimationController::Idle, 0},
        {"walk", &NpcAnimationController::PlayWalkAnimation, NpcAnimationController::Walk, 1},
        {"run", &NpcAnimationController::PlayRunAnimation, NpcAnimationController::Run, 2},
        {"sit", &NpcAnimationController::PlaySitAnimation, NpcAnimationController::Sit, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visitor v;
        // None of the cases writes -1, so even idle's 0 proves that a write took place.
        v.animator->SetInteger("State", -1);
        (v.driver->*c.play)();
        EXPECT_EQ(v.driver->animState, c.state);
        EXPECT_EQ(v.State(), c.written);

        // Reset again, so the second route, setting animState and calling PlayAnim, has to write
        // the value by itself.
        v.animator->SetInteger("State", -1);
        v.driver->animState = c.state;
        v.driver->PlayAnim();
        EXPECT_EQ(v.State(), c.written);
    }
}

TEST(VisitorAnimation, WaitingAndFallingDrawAFreshVariantFromTheirWholeRangeAtEachPlay) {
    struct Case {
        const char* name;
        Setter play;
        int first, last;
    };
    const Case cases[] = {
        {"waiting", &NpcAnimationController::PlayBufferAnimation, 4, 9},
        {"falling", &NpcAnimationController::PlayDeathAnimation, 11, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visitor v;
        std::set<int> seen;
        int changes = 0;
        int previous = -1;
        // If the variants are drawn evenly, 200 draws miss one of six with negligible chance, and
        // the value changes about 167 times for waiting and 150 for falling. The bound of 100
        // leaves room, yet fails a variant that is drawn once and kept.
        for (int i = 0; i < 200; ++i) {
            (v.driver->*c.play)();
            const int state = v.State();
            seen.insert(state);
            if (state != previous) ++changes;
            previous = state;
        }
        std::set<int> whole;
        for (int s = c.first; s <= c.last; ++s) whole.insert(s);
        EXPECT_EQ(seen, whole);
        EXPECT_GT(changes, 100);
    }
}

TEST(VisitorAnimation, AValueOutsideTheStatesWritesNothing) {
    Visitor v;
    v.animator->ClearCalls();
    // The waiting variants write 6 to "State", but as an animState it matches no case, so PlayAnim
    // must not pass the raw number through.
    v.driver->animState = static_cast<NpcAnimationController::NpcAnimState>(6);
    v.driver->PlayAnim();
    EXPECT_EQ(v.animator->CallCount(), 0u);
}

TEST(VisitorAnimation, FirstFrameAppliesTheStateSetBeforeIt) {
    Visitor v;
    EXPECT_EQ(v.driver->AnimatorComponent.Get(), v.animator);
    v.driver->animState = NpcAnimationController::Sit;
    // Setting the field writes nothing by itself: the parameter does not exist until the first
    // frame plays the state.
    EXPECT_FALSE(v.animator->HasParameter("State"));
    v.world.Step();
    EXPECT_EQ(v.State(), 3);
}

TEST(VisitorAnimation, AnAnimatorSetBeforeCreationIsKept) {
    engine::World world;
    engine::SceneObject* rig = world.CreateObject("Rig");
    auto* rigAnimator = rig->AddComponent<engine::Animator>();
    engine::SceneObject* object = world.CreateObject("Visitor");
    object->AddComponent<engine::Animator>();
    // The driver is added while the object is inactive, so its setup waits until the rig's
    // animator has been assigned. The object has an animator of its own, which would be picked if
    // the assigned one were not respected.
    object->SetActive(false);
    auto* driver = object->AddComponent<NpcAnimationController>();
    driver->AnimatorComponent = rigAnimator;
    object->SetActive(true);
    EXPECT_EQ(driver->AnimatorComponent.Get(), rigAnimator);
}

TEST(VisitorAnimation, HoldingPoseTurnsLayerOneFullyOnAndOff) {
    Visitor v;
    v.driver->PlayHoldingAnimation();
    EXPECT_FLOAT_EQ(v.animator->GetLayerWeight(1), 1.0f);
    // Only layer 1 changes; the base layer stays at full weight both times.
    EXPECT_FLOAT_EQ(v.animator->GetLayerWeight(0), 1.0f);
    v.driver->StopPlayingHoldingAnimation();
    EXPECT_FLOAT_EQ(v.animator->GetLayerWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(v.animator->GetLayerWeight(0), 1.0f);
}

TEST(VisitorAnimation, WithoutAnAnimatorEveryPlayOnlyChangesTheState) {
    engine::World world;
    auto* driver = world.CreateObject("Visitor")->AddComponent<NpcAnimationController>();
    world.Step();
    EXPECT_FALSE(driver->AnimatorComponent);
    driver->PlayBufferAnimation();
    driver->PlayDeathAnimation();
    driver->PlayHoldingAnimation();
    driver->StopPlayingHoldingAnimation();
    // The two holding calls leave the state alone, so the falling state played before them is
    // still set.
    EXPECT_EQ(driver->animState, NpcAnimationController::Dead);
}

}  // namespace
