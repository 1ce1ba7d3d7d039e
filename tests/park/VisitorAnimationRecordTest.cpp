// What a visitor's animator keeps of the calls its driver makes: long walks write the same state
// every physics step, and the record still holds exactly the newest calls, oldest first; a
// repeated write after a change the record does not see stores again.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "park/visitors/NpcAnimationController.h"

namespace {

using engine::AnimatorCall;
using engine::AnimatorCallKind;

struct RecordedVisitor {
    engine::World world{engine::WorldOptions{.seed = 7, .fps = 60.0, .storePath = {}}};
    engine::SceneObject* object = world.CreateObject("Visitor");
    engine::Animator* animator = object->AddComponent<engine::Animator>();
    NpcAnimationController* driver = nullptr;
    std::deque<AnimatorCall> expected;  // the newest calls, as a plain list
    uint64_t expectedCount = 0;

    RecordedVisitor() {
        animator->layers.push_back(engine::AnimatorLayer{"Holding", 0.0f, {}});
        driver = object->AddComponent<NpcAnimationController>();
    }
    void Expect(AnimatorCall call) {
        expected.push_back(call);
        if (expected.size() > engine::Animator::kRecordCapacity) expected.pop_front();
        ++expectedCount;
    }
    void Play(NpcAnimationController::NpcAnimState state) {
        driver->animState = state;
        driver->PlayAnim();
        Expect({AnimatorCallKind::SetInteger, "State", static_cast<double>(animator->GetInteger("State")), 0});
    }
    void Hold(bool on) {
        if (on) driver->PlayHoldingAnimation();
        else driver->StopPlayingHoldingAnimation();
        Expect({AnimatorCallKind::SetLayerWeight, "", on ? 1.0 : 0.0, 1});
    }
    void Clear() {
        animator->ClearCalls();
        expected.clear();
        expectedCount = 0;
    }
    void ExpectRecordAsKept() const {
        EXPECT_EQ(animator->Calls(), std::vector<AnimatorCall>(expected.begin(), expected.end()));
        EXPECT_EQ(animator->CallCount(), expectedCount);
    }
};

}  // namespace

TEST(VisitorAnimationRecord, WalksOfEveryLengthLeaveTheNewestCallsOldestFirst) {
    RecordedVisitor v;
    uint32_t lcg = 12345;
    auto next = [&lcg](uint32_t range) {
        lcg = lcg * 1664525u + 1013904223u;
        return (lcg >> 8) % range;
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Walks from one step to well past the record's length.
        const uint32_t steps = round % 50 == 7 ? 300 + next(200) : 1 + next(40);
        for (uint32_t i = 0; i < steps; ++i) v.Play(NpcAnimationController::Walk);
        switch (next(5)) {
            case 0: v.Play(NpcAnimationController::Idle); break;
            case 1: v.Play(NpcAnimationController::Buffer); v.Play(NpcAnimationController::Buffer); break;
            case 2: v.Hold(true); v.Hold(true); v.Hold(false); break;
            case 3: v.Play(NpcAnimationController::Sit); break;
            default: break;  // the next walk goes on with this one
        }
        if (round == 211) v.Clear();
        v.ExpectRecordAsKept();
    }
}

TEST(VisitorAnimationRecord, ARepeatedWriteStoresAgainAfterAChangeTheRecordDoesNotSee) {
    RecordedVisitor v;
    engine::Animator& a = *v.animator;
    a.DeclareTrigger("Wave");
    const engine::AnimatorParameterId state = a.ParameterId("State");
    const engine::AnimatorParameterId wave = a.ParameterId("Wave");

    a.SetInteger(state, 5);
    a.DeclareInteger("State", 0);  // back to its default, unrecorded
    a.SetInteger(state, 5);
    EXPECT_EQ(a.GetInteger("State"), 5);

    a.SetTrigger(wave);
    EXPECT_TRUE(a.ConsumeTrigger("Wave"));
    a.SetTrigger(wave);
    EXPECT_TRUE(a.IsTriggerSet("Wave"));

    a.SetInteger("Seat", 2);  // never declared, so a Rebind drops it
    a.Rebind();
    a.SetInteger("Seat", 2);
    EXPECT_EQ(a.GetInteger("Seat"), 2);

    engine::LogCapture log;
    a.SetFloat(state, 1.5f);  // another type: refused, warned once
    a.SetFloat(state, 1.5f);
    EXPECT_EQ(a.GetInteger("State"), 0) << "as the Rebind left it";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);

    a.SetInteger(state, 7);
    a.SetInteger("State", 7);  // the same write by name
    EXPECT_EQ(a.GetInteger("State"), 7);
    EXPECT_EQ(a.CallCount(), 11u);
    EXPECT_EQ(a.Calls().size(), 11u);
}
