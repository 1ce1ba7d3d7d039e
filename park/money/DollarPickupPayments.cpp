// Paying at unlock surfaces and hiring managers; the contact handlers also route the zone
// offers of DollarPickupZones.cpp. A payment starts 1 s after the character steps on a "Shop"
// or "Queue" surface, then repeats a tick that moves money from the stack to the surface while
// a bill flies over for every physics step spent there; leaving ends it.
#include "park/money/DollarPickup.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockLand.h"
#include "park/unlocks/UnlockManager.h"
#include "park/unlocks/UnlockQueue.h"
#include "services/Advertising.h"
#include "park/core/SceneNames.h"

namespace {
constexpr double kStandBeforePaying = 1.0;  // seconds on a surface before money moves
constexpr int kFullStackMoney = 380;        // from this much money a tick leaves the stack full

// Faster ticks for larger prices, chosen once when the payment starts.
double TickInterval(double remaining) {
    if (remaining > 100000.0) return 0.0005;
    if (remaining > 1000.0) return 0.005;
    return 0.05;
}

void SetSound(const engine::Handle<engine::AudioSource>& sound, bool on) {
    if (engine::AudioSource* s = sound.Get()) s->SetEnabled(on);
}
}  // namespace

void DollarPickup::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr) return;
    StartSequence(EnterZone(other));
}

void DollarPickup::OnTriggerStay(engine::Collider* other) {
    if (other == nullptr) return;
    StayInOfferZone(other);  // the offer zones act at once, without the paying wait
    // Every physics step in a zone: only a zone that takes payment starts the paying wait.
    if (WaitsToPay(other)) StartSequence(StayInZone(other));
}

void DollarPickup::OnTriggerExit(engine::Collider* other) {
    if (other == nullptr) return;
    LeaveOfferZone(other);
    LeavePaySurface(other);
}

engine::Sequence DollarPickup::EnterZone(engine::Handle<engine::Collider> zone) {
    if (!zone || !(zone->CompareTag(Tags::Shop) || zone->CompareTag(Tags::Queue))) co_return;
    co_await engine::WaitForSeconds(kStandBeforePaying);
    if (engine::Collider* c = zone.Get()) BeginPayment(c);
}

engine::Sequence DollarPickup::StayInZone(engine::Handle<engine::Collider> zone) {
    if (WaitsToPay(zone.Get())) {
        co_await engine::WaitForSeconds(kStandBeforePaying);
        if (engine::Collider* c = zone.Get()) PayWhileStaying(c);
    }
}

bool DollarPickup::WaitsToPay(const engine::Collider* zone) const {
    if (zone == nullptr) return false;
    return zone->CompareTag(Tags::Shop) || (zone->CompareTag(Tags::Queue) && isTrigger);
}

void DollarPickup::BeginPayment(engine::Collider* zone) {
    isTrigger = true;
    if (GameConstants::GetMoney() > 0) SetSound(MoneySpend, true);
    if (zone->CompareTag(Tags::Shop)) {
        UnlockLand* shop = zone->GetComponent<UnlockLand>();
        if (shop == nullptr) {
            engine::Log::Warning("cash", "\"Shop\" zone without an unlock surface; nothing to pay");
            return;
        }
        WorkDesk = zone->gameObject();
        Shopdata = shop;
        INVOKE_REPEATING(UnlockSurface, 0.0, TickInterval(shop->LandRemainPrice));
    } else {
        ::UnlockQueue* queue = zone->GetComponent<::UnlockQueue>();
        if (queue == nullptr) {
            engine::Log::Warning("cash", "\"Queue\" zone without a queue surface; nothing to pay");
            return;
        }
        WorkDesk = zone->gameObject();
        Queuedata = queue;
        INVOKE_REPEATING(UnlockQueue, 0.0, TickInterval(queue->QueueRemainPrice));
    }
}

void DollarPickup::PayWhileStaying(engine::Collider* zone) {
    if (GameConstants::GetMoney() <= 0) {
        SetSound(MoneySpend, false);
        return;
    }
    if (WorkDesk) WorkDesk = zone->gameObject();
    if (isTrigger) SendPayingBill();
}

void DollarPickup::SendPayingBill() {
    engine::SceneObject* bill = DollarObject.Get();
    engine::SceneObject* from = dollarPos.Get();
    engine::SceneObject* desk = WorkDesk.Get();
    if (bill == nullptr || from == nullptr || desk == nullptr) return;
    engine::SceneObject* copy = engine::Instantiate(bill, from->transform().Position(), engine::Quat{});
    copy->SetActive(true);
    const engine::Vec3 target = desk->transform().Position();
    engine::Tweens::Jump(copy, {.to = {target.x, target.y + engine::Random::Range(0.0f, 1.0f), target.z},
                                .jumpPower = 1.0f,
                                .numJumps = 1,
                                .duration = 0.4f,
                                .delay = delay,
                                .ease = engine::Ease::Flash,
                                .onComplete = [h = engine::Handle<engine::SceneObject>(copy)] {
                                    if (engine::SceneObject* b = h.Get()) engine::World::Current().Destroy(b);
                                }});
}

bool DollarPickup::TakeTickMoney(bool moneyRequired, const char* tickName) {
    const int money = GameConstants::GetMoney();
    if (!moneyRequired || money < 1) {
        SetSound(MoneySpend, false);
        CancelInvoke(tickName);
        // A paid surface hides itself without an exit: the character is back outside.
        if (!moneyRequired) {
            isTrigger = false;
            WorkDesk = nullptr;
        }
        return false;
    }
    const int top = money / GameConstants::DollarPrice - 1;
    DollarIndex = top;
    if (money < kFullStackMoney && top >= 0 && static_cast<size_t>(top) < Pocket.size())
        if (engine::SceneObject* b = Pocket[static_cast<size_t>(top)].Get()) b->SetActive(false);
    return true;
}

void DollarPickup::UnlockSurface() {
    UnlockLand* shop = Shopdata.Get();
    if (TakeTickMoney(shop != nullptr && shop->MoneyRequired, "UnlockSurface")) shop->ReceiveMoneyFromPlayer();
}

void DollarPickup::UnlockQueue() {
    ::UnlockQueue* queue = Queuedata.Get();
    if (TakeTickMoney(queue != nullptr && queue->MoneyRequired, "UnlockQueue")) queue->ReceiveMoneyFromPlayer();
}

void DollarPickup::LeavePaySurface(engine::Collider* zone) {
    const bool shop = zone->CompareTag(Tags::Shop);
    if (!shop && !zone->CompareTag(Tags::Queue)) return;
    CancelInvoke(shop ? "UnlockSurface" : "UnlockQueue");
    isTrigger = false;
    StopAllSequences();
    SetSound(MoneySpend, false);
    WorkDesk = nullptr;
    if (!shop)
        if (ParkManager* park = ParkManager::instance.Get()) park->ConvertDollars(true);
}

void DollarPickup::CallManager() {
    UnlockManager* spot = Managerdata.Get();
    if (spot == nullptr) {
        engine::Log::Warning("cash", "manager hire without an open manager offer; ignored");
        return;
    }
    Advertising::LogEvent(spot->saveKeyString + "_hiremanager_unlocked");
    spot->Build();
    // The spot hides itself, so no exit comes from it: the next offer zone must open at once.
    isStay = false;
    if (ThirdPersonController* controller = _thirdPersonController.Get()) controller->SetEnabled(true);
    if (UIManager* ui = UIManager::instance.Get()) {
        if (engine::Canvas* canvas = ui->PowerUpsCanvas.Get()) canvas->SetEnabled(false);
        if (engine::SceneObject* panel = ui->ManagerPanel.Get()) panel->SetActive(false);
    }
}
