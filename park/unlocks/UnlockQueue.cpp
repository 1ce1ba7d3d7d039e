// The queue surface's payments and its build: the new counter goes to the entry gate or to its
// ride, the bought flag is saved, and the next queue surface and the manager spot are shown.
#include "park/unlocks/UnlockQueue.h"

#include "engine/Log.h"
#include "park/core/GameConstants.h"
#include "park/money/MoneyLabel.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/unlocks/Pricing.h"
#include "services/Advertising.h"

void UnlockQueue::Awake() {
    // Loaded at creation so a check made before the first frame sees the real price.
    LoadRemainingPrice();
}

void UnlockQueue::LoadRemainingPrice() {
    QueueRemainPrice =
        pricing::WholeBillPrice(GameConstants::GetUnlockingQueueRemainingMoney(saveKeyQueueName, QueuePrice));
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
    ProgressValue = pricing::PaidFraction(remaining - GameConstants::DollarPrice, QueuePrice);

    const int amount = GameConstants::PayMoney(pricing::TickPayment(GameConstants::GetMoney(), remaining));
    if (amount <= 0) return;
    QueueRemainPrice = remaining - amount;
    GameConstants::SetUnlockingQueueRemainingMoney(saveKeyQueueName, QueueRemainPrice);
    if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(false);
    if (QueueRemainPrice > 0) return;

    MoneyRequired = false;
    isfromStart = false;
    INVOKE(Build, 0.2);
}

int UnlockQueue::DeductionFormulaForQueue(int number) { return pricing::BillsPerTick(number); }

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
        if (park != nullptr) park->AddEntryCounter(counter);
        Advertising::LogEvent(saveKeyQueueName + "_user_unlocked_queue");
    } else if (RideManager* ride = m_ridemanager.Get()) {
        ride->AddCounter(counter);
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
