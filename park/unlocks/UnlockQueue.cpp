// The queue surface's payments and its build: the new counter goes to the entry gate or to its
// ride, the bought flag is saved, and the next queue surface and the manager spot are shown.
#include "park/unlocks/UnlockQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Log.h"
#include "park/core/GameConstants.h"
#include "park/money/MoneyLabel.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "services/Advertising.h"

namespace {
constexpr int kRichPayer = 376;  // money from which a tick takes more than one bill

// A saved price as whole dollars: rounded to the nearest bill, never below 0.
int WholePrice(int saved) {
    if (saved <= 0) return 0;
    const int64_t bill = GameConstants::DollarPrice;
    const int64_t rounded = (static_cast<int64_t>(saved) + bill / 2) / bill * bill;
    return static_cast<int>(std::min<int64_t>(rounded, std::numeric_limits<int>::max() / bill * bill));
}

float PaidFraction(int remaining, int price) {
    if (price <= 0) return 1.0f;
    return std::fabs(1.0f - static_cast<float>(remaining) / static_cast<float>(price));
}
}  // namespace

void UnlockQueue::Awake() {
    // Loaded at creation so a check made before the first frame sees the real price.
    LoadRemainingPrice();
}

void UnlockQueue::LoadRemainingPrice() {
    QueueRemainPrice = WholePrice(GameConstants::GetUnlockingQueueRemainingMoney(saveKeyQueueName, QueuePrice));
}

bool UnlockQueue::IsBought() const { return GameConstants::GetQueueNoUnlock(saveKeyString, QueueNo) == 1; }

void UnlockQueue::Start() {
    if (IsBought()) {
        isfromStart = true;
        Build();
        return;
    }
    LoadRemainingPrice();
    MoneyRequired = true;
    ConvertDollars();
    // Paid off in a run that ended before the build: build now rather than leave it unbuyable.
    if (QueueRemainPrice <= 0) {
        MoneyRequired = false;
        Build();
    }
}

void UnlockQueue::ReceiveMoneyFromPlayer() {
    const int remaining = QueueRemainPrice;
    if (remaining <= 0) return;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(ProgressValue);
    // The label still shows the price before this tick's payment.
    if (dollarAmount) ConvertDollars();
    ProgressValue = PaidFraction(remaining - GameConstants::DollarPrice, QueuePrice);

    const int wanted = GameConstants::GetMoney() >= kRichPayer
                           ? GameConstants::DollarPrice * DeductionFormulaForQueue(remaining)
                           : GameConstants::DollarPrice;
    const int amount = GameConstants::PayMoney(std::min(wanted, remaining));
    if (amount <= 0) return;
    QueueRemainPrice = remaining - amount;
    GameConstants::SetUnlockingQueueRemainingMoney(saveKeyQueueName, QueueRemainPrice);
    if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(false);
    if (QueueRemainPrice > 0) return;

    MoneyRequired = false;
    isfromStart = false;
    Invoke("Build", 0.2, [this] { Build(); });
}

int UnlockQueue::DeductionFormulaForQueue(int number) { return number >= 1000 && number <= 999'999'999 ? 15 : 1; }

float UnlockQueue::CalculateMoney() {
    return static_cast<float>(QueueRemainPrice) - static_cast<float>(GameConstants::DollarPrice);
}

int UnlockQueue::GetRemainingQueuePrice() { return QueueRemainPrice; }

void UnlockQueue::ConvertDollars() {
    if (engine::Text* label = dollarAmount.Get()) label->text = FormatMoneyLabel(QueueRemainPrice, false);
}

void UnlockQueue::Build() {
    UnlockQueueSegment();
    if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(false);
}

void UnlockQueue::UnlockQueueSegment() {
    ParkManager* park = ParkManager::instance.Get();
    TicketCounter* counter = CurrentTicketCounter.Get();
    if (counter == nullptr) engine::Log::Warning("unlock", "queue " + saveKeyQueueName + " has no counter to add");
    const bool restoring = IsBought();
    if (isGate) {
        if (park != nullptr && counter != nullptr) {
            auto& counters = park->EntryTicketCounters;
            if (std::find(counters.begin(), counters.end(), CurrentTicketCounter) == counters.end())
                counters.push_back(CurrentTicketCounter);
        }
        Advertising::LogEvent(saveKeyQueueName + "_user_unlocked_queue");
    } else if (RideManager* ride = m_ridemanager.Get()) {
        auto& counters = ride->AvailableRidesTicketCounter;
        if (counter != nullptr && std::find(counters.begin(), counters.end(), CurrentTicketCounter) == counters.end())
            counters.push_back(CurrentTicketCounter);
    } else {
        engine::Log::Warning("unlock", "ride queue " + saveKeyQueueName + " has no ride");
    }

    if (!restoring && park != nullptr) {
        if (isGate) {
            park->AssignNpcOnGateQueueCreating();
        } else if (m_ridemanager && counter != nullptr) {
            park->AssignNpcOnRideQueueCreating(m_ridemanager.Get(), counter);
        }
    }
    GameConstants::SetQueueNoUnlock(saveKeyString, QueueNo);

    if (engine::Transform* parent = transform()->Parent()) parent->gameObject()->SetActive(false);
    if (engine::SceneObject* objects = UnlockQueueObject.Get()) objects->SetActive(true);
    if (engine::SceneObject* next = NextQueueUnlockingSurface.Get()) next->SetActive(true);
    if (engine::SceneObject* spot = UnlockManagerSpot.Get()) {
        spot->SetActive(true);
    } else {
        engine::Log::Warning("unlock", "queue " + saveKeyQueueName + " has no manager spot to show");
    }
}
