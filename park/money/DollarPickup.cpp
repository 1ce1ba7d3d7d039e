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
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"

namespace {
constexpr int kStackBills = 75;
constexpr float kLeanPerBill = -0.00013f;  // each bill slides back this much further than the one below
const engine::Vec3 kFirstBillScale{5.833333f, 12.5f, 5.833333f};

void RefreshMoneyLabel() {
    if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(true);
}
}  // namespace

void DollarPickup::Start() {
    _thirdPersonController = gameObject()->GetComponent<ThirdPersonController>();
    LastPos = dollarPos;
    targetPosition = originalPosition;
    GiveDollarsToPlayerAtStart();
    isHoverboarding = false;
}

void DollarPickup::FixedUpdate() {
    ThirdPersonController* controller = _thirdPersonController.Get();
    if (controller == nullptr) return;
    engine::InputHolder* input = controller->_input.Get();
    if (input == nullptr || input->move.Length() <= 0.4f) return;

    const bool running = controller->_speed > 1.0f;
    const engine::Vec3 r = running ? targetPosition : originalPosition;
    const float t = std::clamp(lerpSpeed, 0.0f, 1.0f);
    const size_t count = std::min(Pocket.size(), static_cast<size_t>(kStackBills));
    for (size_t i = 0; i < count; ++i) {
        engine::SceneObject* bill = Pocket[i].Get();
        if (bill == nullptr) continue;
        engine::Transform& xf = bill->transform();
        if (i == 0) {
            const float angle = running ? maxRotationAngle * std::sin(engine::Time::time() * rotationSpeed) : 0.0f;
            xf.localRotation = engine::Quat::AngleAxis(angle, engine::Vec3::Forward());
            continue;
        }
        const float wantedZ = running ? static_cast<float>(i) * kLeanPerBill : r.z;
        const engine::Vec3 wanted{r.x, r.y, wantedZ};
        xf.localPosition = xf.localPosition + (wanted - xf.localPosition) * t;
    }
}

void DollarPickup::GiveDollarsToPlayerAtStart() {
    engine::SceneObject* bill = DollarObject.Get();
    engine::SceneObject* anchor = dollarPos.Get();
    if (bill == nullptr || anchor == nullptr) {
        engine::Log::Warning("cash", "money stack without its bill template or anchor; the stack stays empty");
    } else if (Pocket.empty()) {
        for (int i = 0; i < kStackBills; ++i) {
            engine::SceneObject* copy = engine::Instantiate(bill, anchor->transform().Position(), engine::Quat{});
            Pocket.emplace_back(copy);
            engine::SceneObject* below = LastPos.Get();
            copy->transform().SetParent(below != nullptr ? &below->transform() : &anchor->transform(), true);
            copy->transform().localRotation = engine::Quat{};
            copy->transform().localScale = i == 0 ? kFirstBillScale : engine::Vec3::One();
            copy->SetActive(false);
            LastPos = copy;
        }
    }
    // Only the result of one single credit per saved bill counts: the index and the shown bills.
    const int bills = std::max(0, GameConstants::GetMoney() / GameConstants::DollarPrice);
    DollarIndex = bills;
    const size_t shown = std::min(static_cast<size_t>(bills), Pocket.size());
    for (size_t i = 0; i < shown; ++i)
        if (engine::SceneObject* b = Pocket[i].Get()) b->SetActive(true);
}

void DollarPickup::GiveDollarsToPlayerNewest(bool isFromRide) {
    if (DollarIndex >= 0 && DollarIndex < kStackBills && static_cast<size_t>(DollarIndex) < Pocket.size())
        if (engine::SceneObject* b = Pocket[static_cast<size_t>(DollarIndex)].Get()) b->SetActive(true);
    DollarIndex += 1;
    if (isFromRide) {
        GameConstants::CreditBills(1);
        RefreshMoneyLabel();
    }
}

void DollarPickup::GiveDollarToPlayerOnTrigger(bool isFromRide, int AddedMoney) {
    const int k = std::min(AddedMoney, kStackBills);
    StackDollarNo = k;
    if (AddedMoney >= 1 && DollarIndex < k) {
        const size_t shown = std::min(static_cast<size_t>(k), Pocket.size());
        for (size_t i = 0; i < shown; ++i)
            if (engine::SceneObject* b = Pocket[i].Get()) b->SetActive(true);
    }
    DollarIndex += AddedMoney;
    if (isFromRide) {
        GameConstants::CreditBills(AddedMoney);
        RefreshMoneyLabel();
    }
}
