#include "services/AdmobManager.h"

void AdmobManager::ShowRewardedVideoAd(const std::string&) {}

engine::Sequence AdmobManager::ShowRewardedAd(std::string) { return {}; }

void AdmobManager::RequestRewardedVideoAd() {}

void AdmobManager::HandleRewardedVideoLoaded(std::shared_ptr<sdk::RewardedAd>, std::optional<sdk::AdError>) {}

void AdmobManager::CheckIfCanShowVideo() {}

void AdmobManager::Reward() {}

void AdmobManager::UserRewardEarnedCallback(const sdk::AdReward&) {}

void AdmobManager::HandleRewardBasedVideoClosed() {}

void AdmobManager::RewardBasedVideoOnOnAdFailedToShow(const sdk::AdError&) {}
