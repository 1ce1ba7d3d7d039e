// The money stack: the chain of 75 bills on the character's back, the credits that show
// collected bills on it, and its sway while the character runs.
#include "park/money/DollarPickup.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/InputHolder.h"
#include "park/core/GameConstants.h"
#include "park/money/BillStack.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"

namespace {
constexpr int kStackBills = bill_stack::kBills;

// Prints the saved money, so it has to run after the credit is made.
void RefreshMoneyLabel() {
    if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(true);
}
}  // namespace

void DollarPickup::Start() {
    _thirdPersonController = gameObject()->GetComponent<ThirdPersonController>();
    // The anchor stands in as the top until the chain is built; GiveDollarsToPlayerAtStart then
    // replaces it with the top bill.
    LastPos = dollarPos;
    targetPosition = originalPosition;
    GiveDollarsToPlayerAtStart();
    isHoverboarding = false;
}

void DollarPickup::FixedUpdate() {
    ThirdPersonController* controller = _thirdPersonController.Get();
    if (controller == nullptr) return;
    engine::InputHolder* input = controller->_input.Get();
    // At or below 0.4 of stick travel no step is made, so the stack keeps the pose it last had.
    if (input == nullptr || input->move.Length() <= 0.4f) return;

    const bool running = controller->_speed > 1.0f;
    // Swings between plus and minus `maxRotationAngle`; a slow character gets angle 0, which
    // stands the bottom bill straight again.
    const float angle = running ? maxRotationAngle * std::sin(engine::Time::time() * rotationSpeed) : 0.0f;
    bill_stack::Sway(Pocket, angle, running ? targetPosition : originalPosition, running, lerpSpeed, swayRest);
}

void DollarPickup::GiveDollarsToPlayerAtStart() {
    engine::SceneObject* bill = DollarObject.Get();
    engine::SceneObject* anchor = dollarPos.Get();
    if (bill == nullptr || anchor == nullptr) {
        engine::Log::Warning("cash", "money stack without its bill template or anchor; the stack stays empty");
    } else if (Pocket.empty()) {
        if (engine::SceneObject* top = bill_stack::BuildChain(bill, anchor, originalPosition, Pocket)) LastPos = top;
    }
    // Only the result of one single credit per saved bill counts: the index and the shown bills.
    const int bills = std::max(0, GameConstants::GetMoney() / GameConstants::DollarPrice);
    // The index counts all bills, even those beyond the chain: 120 bills give index 120 with 75
    // shown.
    DollarIndex = bills;
    const size_t shown = std::min(static_cast<size_t>(bills), Pocket.size());
    for (size_t i = 0; i < shown; ++i)
        if (engine::SceneObject* b = Pocket[i].Get()) b->SetActive(true);
}

// DollarIndex is the slot of the next bill to show. Past the last slot nothing more appears, but
// the count goes on.
void DollarPickup::GiveDollarsToPlayerNewest(bool isFromRide) {
    if (DollarIndex >= 0 && DollarIndex < kStackBills && static_cast<size_t>(DollarIndex) < Pocket.size())
        if (engine::SceneObject* b = Pocket[static_cast<size_t>(DollarIndex)].Get()) b->SetActive(true);
    DollarIndex += 1;
    // The saved money changes only for a ride's bill; otherwise just the stack and its index do.
    if (isFromRide) {
        GameConstants::CreditBills(1);
        RefreshMoneyLabel();
    }
}

void DollarPickup::GiveDollarToPlayerOnTrigger(bool isFromRide, int AddedMoney) {
    // Caps what is shown, not what is counted: 100 bills onto an empty stack show 75 and move the
    // index to 100.
    const int k = std::min(AddedMoney, kStackBills);
    StackDollarNo = k;
    if (AddedMoney >= 1 && DollarIndex < k) {
        const size_t shown = std::min(static_cast<size_t>(k), Pocket.size());
        for (size_t i = 0; i < shown; ++i)
            if (engine::SceneObject* b = Pocket[i].Get()) b->SetActive(true);
    }
    DollarIndex += AddedMoney;
    if (isFromRide) {
        // Credits the full amount, not the capped `k`.
        GameConstants::CreditBills(AddedMoney);
        RefreshMoneyLabel();
    }
}
