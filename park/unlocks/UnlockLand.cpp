// The land surface's payments: whole dollars taken off the money and the remaining price in the
// same step, the saved price after every step, and the build 0.2 s after the price reaches 0.
#include "park/unlocks/UnlockLand.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "park/interface/AudioManager.h"
#include "park/core/GameConstants.h"
#include "park/money/MoneyLabel.h"
#include "park/core/ParkManager.h"
#include "park/unlocks/Pricing.h"
#include "services/Advertising.h"

void UnlockLand::LoadRemainingPrice() {
    const float saved = GameConstants::GetUnlockingRideRemainingMoney(saveKeyLand, static_cast<float>(LandPrice));
    remainDollars = pricing::WholeBillPrice(saved);
    // Both copies are set together, so RemainingDollars finds them equal and returns the exact
    // int.
    LandRemainPrice = static_cast<float>(remainDollars);
}

// The int is cast before comparing so that float rounding does not look like an outside change.
// With 16,777,225 left, LandRemainPrice holds 16,777,224; the cast gives the same 16,777,224, and
// the exact int is returned.
int UnlockLand::RemainingDollars() const {
    // The float shown to other components follows the exact count; a different value was set
    // from outside and wins.
    return LandRemainPrice == static_cast<float>(remainDollars) ? remainDollars
                                                                : pricing::WholeBillPrice(LandRemainPrice);
}

void UnlockLand::Start() {
    MoneyRequired = true;
    LoadRemainingPrice();
    ConvertDollars();
    ProgressValue = pricing::PaidFraction(RemainingDollars(), LandPrice);
    if (engine::Image* ring = BorderBar.Get()) ring->SetFillAmount(ProgressValue);
    // Paid off in a run that ended before the build: build now rather than leave the park stuck.
    if (RemainingDollars() <= 0) {
        // Cleared before the build is scheduled, as on the normal completion path, since a paid
        // surface needs no more money.
        MoneyRequired = false;
        INVOKE(Build, 0.0);
    }
}

void UnlockLand::ReceiveMoneyFromPlayer() {
    const int remaining = RemainingDollars();
    // Build runs 0.2 s after the last payment, and a tick can still arrive in between. Returning
    // here keeps it from charging again or scheduling a second build.
    if (remaining <= 0) return;
    if (engine::Image* ring = BorderBar.Get()) ring->SetFillAmount(ProgressValue);
    ProgressValue = pricing::PaidFraction(remaining - GameConstants::DollarPrice, LandPrice);

    // The price drops by what PayMoney returns, not by what was asked for, so the two sides stay
    // equal.
    const int amount = GameConstants::PayMoney(pricing::TickPayment(GameConstants::GetMoney(), remaining));
    // With nothing paid, the price, its saved value and the label stay unchanged.
    if (amount <= 0) return;
    // The exact count is updated first and the float derived from it; saving and the label come
    // after, so both see the new price.
    remainDollars = remaining - amount;
    LandRemainPrice = static_cast<float>(remainDollars);
    GameConstants::SetUnlockingRideRemainingMoney(saveKeyLand, LandRemainPrice);
    ConvertDollars();
    if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(false);
    if (remainDollars > 0) return;

    MoneyRequired = false;
    ParkManager* park = ParkManager::instance.Get();
    // Without a park manager or a popper template only the effect is skipped; the build below is
    // still scheduled.
    engine::SceneObject* popperTemplate = park != nullptr ? park->partyPopper.Get() : nullptr;
    if (popperTemplate != nullptr) {
        engine::SceneObject* popper =
            engine::Instantiate(popperTemplate, transform()->Position(), engine::Quat{});
        engine::ParticleSystem* effect = popper->GetComponent<engine::ParticleSystem>();
        // The particle system may sit on the popper itself or on one of its children.
        if (effect == nullptr) effect = popper->GetComponentInChildren<engine::ParticleSystem>();
        // Kept for DestroyParticle, which runs later and has no other way to find the effect.
        particle = effect;
        if (effect != nullptr) effect->Play();
    }
    INVOKE(DestroyParticle, 2.0);
    INVOKE(Build, 0.2);
    Advertising::LogEvent("unlocked_" + rideName);
}

int UnlockLand::DeductionFormula(int number) { return pricing::BillsPerTick(number); }

float UnlockLand::CalculateMoney() { return LandRemainPrice - static_cast<float>(GameConstants::DollarPrice); }

float UnlockLand::GetRemainingShopPrice() { return LandRemainPrice; }

// Reads through RemainingDollars, so a price set from outside on LandRemainPrice shows up here
// too.
void UnlockLand::ConvertDollars() {
    if (engine::Text* label = dollarAmount.Get()) label->text = FormatMoneyLabel(RemainingDollars(), false);
}

void UnlockLand::Build() {
    if (AudioManager* audio = AudioManager::instance.Get())
        if (engine::AudioSource* source = audio->UnlockingLandSource.Get()) source->Play();
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) {
        engine::Log::Warning("unlock", "surface " + saveKeyLand + " paid without a park manager; nothing built");
        return;
    }
    // A negative segment is raised to 0 before the cast; -1 as a size_t would become a huge index.
    const size_t current = static_cast<size_t>(std::max(park->CurrentSegment, 0));
    // The range test must come first, as it guards the indexing. The identity test matters because
    // UnlockSegment is not told which surface was paid: without it, a surface out of turn could
    // unlock another segment.
    if (current >= park->PurchasableSegments.size() || park->PurchasableSegments[current].Get() != this) {
        engine::Log::Warning("unlock", "surface " + saveKeyLand + " is not the segment on sale; nothing built");
        return;
    }
    park->UnlockSegment(true);
    park->PrintMoney(false);
}

void UnlockLand::DestroyParticle() {
    // The effect may already be gone after the delay, or may never have been found; then there is
    // nothing to destroy.
    if (engine::ParticleSystem* effect = particle.Get()) engine::World::Current().Destroy(effect->gameObject());
    particle = nullptr;
}
