// The saved-progress layer: one static accessor per saved key of the game, over the engine's
// key-value store. Every write goes to the store at once; a missing key reads as its default.
#pragma once
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "park/interface/OnboardingTutorial.h"

class GameConstants : public engine::Behaviour {
public:
    using OnboardingType = OnboardingTutorial::OnboardingType;

    /// Dollars per bill.
    static constexpr int DollarPrice = 5;

    static int GetMoney();
    static void SetMoney(int money);
    /// "dollar" + money, saturating at the int32 limits.
    static void IncrementMoney(int money);
    /// "dollar" − money, saturating at the int32 limits; no lower bound otherwise.
    static void DecrementMoney(int money);

    static int GetUnlockedSegments();
    static void SetUnlockedSegment(int val);
    static int GetLevelNoUnlock();
    static void SetLevelNoUnlock(int unlock);
    static int GetFirstTimeGamePlay();
    static void SetFirstTimeGamePlay(int unlock);
    static int GetTutorial();
    static void SetTutorial();
    static int GetFirstStart();
    static void SetFirstStart();
    static int GetInsideBufferValue();
    static void SetInsideBufferValue(int AvailableValue);
    static int GetOuterBufferValue();
    static void SetOuterBufferValue(int AvailableNpcOuterValue);
    static int GetActivityAvailableItems();
    static void SetActivityAvailableItems(int val);
    static int GetGameSoundSetting();
    static void SetGameSoundSetting(int value);
    static void SetAge(int age);
    static void SetGender(int gender);
    static int GetIsFirstInvestor();
    static void SetIsFirstInvestor();

    /// The boat level controller publishes its ship templates' count here, so saved progress
    /// can check ship indices without knowing the boat levels.
    static void PublishShipCount(engine::Behaviour* controller, int count);
    /// The published ship count; -1 while the controller that published it does not exist.
    static int ShipCount();

    static int GetShipNoUnlock();
    /// Adds `unlock` to "ShipUnlocked" only while the result stays a valid ship index.
    static void SetShipNoUnlock(int unlock);
    static int GetShipNoClaim(int unlock);
    /// Marks ship `unlock` claimed; only for a valid ship index.
    static void SetShipNoClaim(int unlock);
    static int GetSelectedShip();
    static void SetSelectedShip(int unlock);

    static float GetRemoteWaitTime();
    static void SetRemoteWaitTime(float time);
    static float GetShipProgressionValue();
    static void SetShipProgressionValue(float value);
    static void ResetShipProgressionValue();
    static float GetTotalProgressionValue();
    static void SetTotalProgressionValue(float value);

    static int GetManagerUnlock(const std::string& unlock);
    static void SetManagerUnlock(const std::string& unlock);
    static int GetQueueNoUnlock(const std::string& RideName, int unlock);
    static void SetQueueNoUnlock(const std::string& RideName, int unlock);
    static int GetIsBridgeUnlock(int bridgeNumber);
    static void SetIsBridgeUnlock(int bridgeNumber, int unlock);
    static int GetIsLandUnlock(int landNumber);
    static void SetIsLandUnlock(int landNumber, int unlock);
    static int GetIsActivityUnlock(int ActivityNumber);
    static void SetIsActivityUnlock(int ActivityNumber, int unlock);
    static int GetIsRidesUnlock(int RidesNumber);
    static void SetIsRidesUnlock(int RidesNumber, int unlock);

    static float GetUnlockingRideRemainingMoney(const std::string& unlockingRideName, float startingMoney);
    static void SetUnlockingRideRemainingMoney(const std::string& unlockingRideName, float remainingMoney);
    static int GetUnlockingQueueRemainingMoney(const std::string& unlockingQueueName, int queueMoney);
    static void SetUnlockingQueueRemainingMoney(const std::string& unlockingRideName, int remainingMoney);
    static int GetStockPileData(const std::string& MoneyHubName);
    /// Adds `storeMoney` bills to the pile's saved count.
    static void SetStockPileData(const std::string& MoneyHubName, int storeMoney);
    static void ResetStockPileData(const std::string& MoneyHubName, int storeMoney);

    /// Saves the step under `key` by its declared name.
    static void SetOnboardingType(const std::string& key, OnboardingType onboardingType);
    /// The saved step; an empty, missing or unknown text reads as GoToMainMoneyHub.
    static OnboardingType GetOnboardingType(const std::string& key);
};
