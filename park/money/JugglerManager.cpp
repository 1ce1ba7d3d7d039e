// Every walk the juggler starts makes the pending idle call obsolete, and every idle replaces
// any earlier one, so after an arrival exactly one idle call is pending whatever came before.
#include "park/money/JugglerManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathFollower.h"
#include "park/core/GameConstants.h"
#include "park/money/JokerDollarPickup.h"
#include "park/visitors/NpcController.h"

namespace {
// The tag given to each warning logged from this manager.
constexpr const char* kLogTag = "juggler";
constexpr double kEarningSeconds = 10.5;
constexpr double kIdleSeconds = 15.0;
// The test against this is inclusive: a juggler holding 74 still earns its 75th bill, and one
// holding 75 earns nothing.
constexpr int kMostBillsBeforeEarning = 74;
}  // namespace

// Looked up afresh on each call, so a juggler that has gone, or that has no visitor controller,
// gives null instead of a stale pointer.
NpcController* JugglerManager::Juggler() const {
    engine::SceneObject* juggler = JugglerRef.Get();
    return juggler != nullptr ? juggler->GetComponent<NpcController>() : nullptr;
}

void JugglerManager::Start() {
    instance = this;
    // Delay and period are both 10.5 s, and the step keeps running while the tutorial is open or
    // the stack is full; GenerateDollars decides each time whether a bill is due.
    INVOKE_REPEATING(GenerateDollars, kEarningSeconds, kEarningSeconds);
    if (NpcController* npc = Juggler())
        npc->NpcActiveState = NpcController::JokerOnTargetReach;
    else
        engine::Log::Warning(kLogTag, "no juggler with a visitor controller; it neither walks nor earns");
    // The game opens with an idle, so the first walk comes 15 s after this frame.
    MoveTowardRandomTargetPoint();
}

void JugglerManager::GenerateDollars() {
    engine::SceneObject* juggler = JugglerRef.Get();
    JokerDollarPickup* cash = juggler != nullptr ? juggler->GetComponent<JokerDollarPickup>() : nullptr;
    // A juggler without a stack just skips this step; the repeating call goes on and looks again
    // next time.
    if (cash == nullptr) return;
    if (cash->TotalMoneyCollected <= kMostBillsBeforeEarning && GameConstants::GetTutorial() != 0) cash->GenerateDollar();
}

void JugglerManager::MoveTowardRandomTargetPoint() {
    // Without this cancel, a second call during an idle would leave two walks pending, and the
    // later one would pull the juggler off its new point.
    CancelInvoke(kIdleCall);
    Invoke(kIdleCall, kIdleSeconds, [this] { MoveToTargetAfterIdle(); });
}

void JugglerManager::MoveToTargetAfterIdle() {
    if (MovementPoints.size() < 2) {
        CancelInvoke(kIdleCall);
        engine::Log::Warning(kLogTag, "fewer than two movement points; the juggler stays where it is");
        return;
    }
    // The draw has already stored the index in tempRandomValue, so the warning below names the
    // point just picked, not the one before.
    engine::SceneObject* point = MovementPoints[static_cast<size_t>(GenerateRandomTargetPoint())].Get();
    if (point == nullptr) {
        CancelInvoke(kIdleCall);
        engine::Log::Warning(kLogTag, "movement point " + std::to_string(tempRandomValue) +
                                          " is gone; the juggler stays where it is");
        return;
    }
    MoveToTargetAfterIdle(&point->transform());
}

void JugglerManager::MoveToTargetAfterIdle(engine::Transform* target) {
    // The cancel precedes the null checks, so a pending idle is dropped even when no walk can
    // start.
    CancelInvoke(kIdleCall);
    NpcController* npc = Juggler();
    if (npc == nullptr || target == nullptr) return;
    npc->SetTarget(target);
    if (engine::PathFollower* follower = npc->mAiPath.Get()) follower->canMove = true;
}

int JugglerManager::GenerateRandomTargetPoint() {
    const int count = static_cast<int>(MovementPoints.size());
    // With one point every draw equals the current one; with none there is nothing to draw.
    if (count < 2) {
        engine::Log::Warning(kLogTag, "fewer than two movement points; keeping point " +
                                          std::to_string(tempRandomValue));
        return tempRandomValue;
    }
    // With three points and 1 as the current one, a draw of 1 is repeated while 0 or 2 ends the
    // loop; with two points the picks alternate. The result indexes MovementPoints unchecked, so
    // it must stay below count.
    do {
        randomValue = engine::Random::Range(0, count);
    } while (randomValue == tempRandomValue);
    tempRandomValue = randomValue;
    return tempRandomValue;
}
