#include "park/core/ParkManager.h"

#include "engine/physics/Collider.h"

namespace {
// Metres the magnet adds to the x and z sizes of every money-pile zone; the y size stays.
constexpr float kMagnetReach = 6.0f;

void WidenMoneyHubs(const ParkManager& park, float metres) {
    for (const engine::Handle<engine::BoxCollider>& hub : park.AllMoneyHubs) {
        engine::BoxCollider* zone = hub.Get();
        if (zone == nullptr) continue;
        zone->size.x += metres;
        zone->size.z += metres;
    }
}
}  // namespace

void ParkManager::ShowGetInvestmentRwdAd() {}

void ParkManager::ShowGetInvestorAmountRwdAd() {}

void ParkManager::ShowCottonCandyRwdAd() {}

void ParkManager::ShowManagerRwdAd() {}

void ParkManager::ShowRideRwdAd() {}

void ParkManager::ShowVIPRwdAd() {}

void ParkManager::ShowShipClaimRwdAd() {}

void ParkManager::ShowShipClaimandEquipRwdAd() {}

void ParkManager::ShowShipClaimBeforShipScene() {}

void ParkManager::ShowVisitorsPowerUpRwdAd() {}

void ParkManager::ShowMagnetPowerUpRwdAd() {}

void ParkManager::ShowMultiplyPowerUpRwdAd() {}

void ParkManager::ShowSpeedUpRwdAd() {}

void ParkManager::GiveInvestmentRwd() {}

void ParkManager::RewardActivity() {}

void ParkManager::InstantiateVIP() {}

void ParkManager::GiveInvestorAmountRwd() {}

void ParkManager::GetSpeedUpNpcPowerUp() {}

void ParkManager::EnableMangeticMechanics() { WidenMoneyHubs(*this, kMagnetReach); }

void ParkManager::DisableMangeticMechanics() { WidenMoneyHubs(*this, -kMagnetReach); }

void ParkManager::DefaultSpeedNpcPowerUp() {}

engine::Sequence ParkManager::DelayCallForRwdEnableAgain(engine::Handle<engine::SceneObject>,
                                                         engine::Handle<engine::SceneObject>) {
    co_return;
}

void ParkManager::CrossActivityUI() {}

void ParkManager::VipCrossBtn() {}

void ParkManager::InvestorCrossBtn() {}

void ParkManager::CheerleaderCrossBtn() {}

void ParkManager::BriefcaseCrossBtn() {}

void ParkManager::BoatDepartureCrossBtn() {}

void ParkManager::HireManagerCrossBtn() {}

void ParkManager::RidePowerupCrossBtn() {}

void ParkManager::CrossShipClaimBtn() {}

void ParkManager::BoatDepartureBtn() {}

void ParkManager::NextBtn() {}

void ParkManager::StopPlayerAnimation() {}

void ParkManager::ShowCottonCandyActivityForVipOnboarding() {}

void ParkManager::ShowChairSwingRideForVipOnboarding() {}
