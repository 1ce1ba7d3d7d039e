// The juggler's stack sways the other way round from the character's: the bottom bill rocks
// while the juggler stands and the stack leans back while it walks.
#include "park/money/JokerDollarPickup.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/nav/PathFollower.h"
#include "engine/physics/Collider.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"
#include "park/interface/AudioManager.h"
#include "park/money/BillStack.h"
#include "park/money/DollarPickup.h"
#include "park/money/JugglerManager.h"
#include "park/money/MoveAndRotate.h"
#include "park/visitors/NpcController.h"
#include "services/Advertising.h"

namespace {
// Keeps the juggler's own stack of earned bills and hands it to the character on touch. Start
// builds the chain, GenerateDollar adds a bill at a time, and FixedUpdate sways the result.
// OnTriggerEnter passes the whole stack on through GiveAllDollarsToPlayer, which credits the
// character, empties the stack and sends the juggler on its way. TotalMoneyCollected counts the
// bills owed, while DollarIndex counts those credited to the visible stack; both rise together and
// return to zero at the handover.
constexpr const char* kLogTag = "juggler";
constexpr int kSingleShotMostBills = 5;

// A missing park or controller counts as not busy, so the handover still goes ahead.
bool IsCharacterBusy() {
    const ParkManager* park = ParkManager::instance.Get();
    const ThirdPersonController* player = park != nullptr ? park->PlayerController.Get() : nullptr;
    return player != nullptr && player->isBusy;
}

/// The character's cash component: on the touching object, else the park's.
DollarPickup* CashOf(engine::Transform* other) {
    if (other != nullptr)
        if (DollarPickup* cash = other->gameObject()->GetComponent<DollarPickup>()) return cash;
    const ParkManager* park = ParkManager::instance.Get();
    return park != nullptr ? park->m_dollarpickup.Get() : nullptr;
}

// One sound stands for the whole handover: none for 0 bills, the single shot for 1 to 5, and the
// source's own clip from 6 up.
void PlayThrowSound(int bills) {
    if (bills <= 0) return;
    const AudioManager* audio = AudioManager::instance.Get();
    engine::AudioSource* source = audio != nullptr ? audio->DollarThrowing.Get() : nullptr;
    if (source == nullptr) return;
    if (bills > kSingleShotMostBills)
        source->Play();
    else
        source->PlayOneShot(audio->DollarThrowingSingleShot);
}

// The flying bill is a fresh copy, so the bills of the chain stay in place and are shown or hidden
// separately. The caller must pass a non-null template.
void FlyBill(engine::SceneObject* bill, engine::Vec3 from, engine::Transform* to) {
    engine::SceneObject* copy = engine::Instantiate(bill, from, engine::Quat{});
    if (MoveAndRotate* flight = copy->GetComponent<MoveAndRotate>()) flight->StartMoving(to);
}
}  // namespace

void JokerDollarPickup::Start() {
    engine::SceneObject* self = gameObject();
    npcController = self->GetComponent<NpcController>();
    // Stays the base if the chain cannot be built; otherwise GiveDollarsToJokerAtStart replaces it
    // with the top bill.
    LastPos = dollarPos;
    DollarIndex = 0;
    targetPosition = originalPosition;
    GiveDollarsToJokerAtStart();
}

void JokerDollarPickup::GiveDollarsToJokerAtStart() {
    engine::SceneObject* bill = DollarObject.Get();
    engine::SceneObject* anchor = dollarPos.Get();
    if (bill == nullptr || anchor == nullptr) {
        engine::Log::Warning(kLogTag, "money stack without its bill template or base; the stack stays empty");
        return;
    }
    if (engine::SceneObject* top = bill_stack::BuildChain(bill, anchor, originalPosition, Pocket)) LastPos = top;
}

void JokerDollarPickup::FixedUpdate() {
    const NpcController* npc = npcController.Get();
    const engine::PathFollower* follower = npc != nullptr ? npc->mAiPath.Get() : nullptr;
    // Without a controller or path follower the juggler counts as standing, so its stack rocks.
    const bool walking = follower != nullptr && follower->canMove;
    // The sine takes radians, so a rotationSpeed of 2 gives one full swing in about 3.14 s,
    // reaching maxRotationAngle to either side.
    const float angle = walking ? 0.0f : maxRotationAngle * std::sin(engine::Time::time() * rotationSpeed);
    bill_stack::Sway(Pocket, angle, walking ? targetPosition : originalPosition, walking, lerpSpeed, swayRest);
}

void JokerDollarPickup::GenerateDollar() {
    engine::SceneObject* bill = DollarObject.Get();
    engine::SceneObject* spawn = DollarInstantiatePoint.Get();
    engine::SceneObject* base = dollarPos.Get();
    if (bill != nullptr && spawn != nullptr && base != nullptr)
        FlyBill(bill, spawn->transform().Position(), &base->transform());
    // The bill is counted even when the flight above was skipped, so missing visuals never cost
    // money.
    GiveDollarsToJokerNewest();
    TotalMoneyCollected += 1;
}

void JokerDollarPickup::GiveDollarsToJokerNewest() {
    // DollarIndex is both the count and the index of the next hidden bill: with 3 credited,
    // Pocket[3] is shown and the count becomes 4. Past kBills the count still rises but no further
    // bill appears.
    if (DollarIndex >= 0 && DollarIndex < bill_stack::kBills && static_cast<size_t>(DollarIndex) < Pocket.size())
        if (engine::SceneObject* b = Pocket[static_cast<size_t>(DollarIndex)].Get()) b->SetActive(true);
    DollarIndex += 1;
}

void JokerDollarPickup::OnTriggerEnter(engine::Collider* other) {
    // A touch while the character is busy is dropped, not postponed; the character has to enter
    // again to collect.
    if (other == nullptr || !other->CompareTag(Tags::Player) || once || IsCharacterBusy()) return;
    once = true;
    Advertising::LogEvent("joker_cash_collection");
    GiveAllDollarsToPlayer(other->transform());
}

void JokerDollarPickup::GiveAllDollarsToPlayer(engine::Transform* other) {
    PlayThrowSound(TotalMoneyCollected);
    DollarPickup* cash = CashOf(other);
    if (cash == nullptr && TotalMoneyCollected > 0)
        engine::Log::Warning(kLogTag, "no character cash to show the bills on; they go to the saved money alone");
    engine::SceneObject* bill = DollarObject.Get();
    // Runs from the top bill down within a single call. With 3 bills, i goes 2, 1, 0 while
    // DollarIndex goes 3, 2, 1, hiding Pocket[2], Pocket[1] and Pocket[0]. Bills beyond the chain
    // have no object to fly from but are still credited.
    for (int i = TotalMoneyCollected - 1; i >= 0; --i) {
        engine::SceneObject* stacked = static_cast<size_t>(i) < Pocket.size() ? Pocket[static_cast<size_t>(i)].Get() : nullptr;
        if (bill != nullptr && stacked != nullptr && other != nullptr)
            FlyBill(bill, stacked->transform().Position(), other);
        // With the character's cash present, each bill shows on its stack and adds 5 dollars, so 3
        // bills save 15.
        if (cash != nullptr)
            cash->GiveDollarsToPlayerNewest(true);
        else
            GameConstants::CreditBills(1);
        if (DollarIndex >= 0) {
            const int shown = DollarIndex;
            DollarIndex -= 1;
            // Counts above kBills had no visible bill, so with kBills + 2 credited the first two
            // passes hide nothing.
            if (shown >= 1 && shown <= bill_stack::kBills && static_cast<size_t>(shown - 1) < Pocket.size())
                if (engine::SceneObject* b = Pocket[static_cast<size_t>(shown - 1)].Get()) b->SetActive(false);
        }
    }
    // Reopens OnTriggerEnter for the next handover. The zeroed counts make the next GenerateDollar
    // start again from the bottom bill.
    once = false;
    DollarIndex = 0;
    TotalMoneyCollected = 0;
    // Reached even with nothing to collect, so a touch on an empty stack also sends the juggler
    // on.
    if (JugglerManager* juggler = JugglerManager::instance.Get()) juggler->MoveToTargetAfterIdle();
}
