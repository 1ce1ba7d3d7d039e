// The saved-progress layer: one static accessor per saved key of the game, over the engine's
// key-value store. Every write goes to the store at once; a missing key reads as its default.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "park/interface/OnboardingTutorial.h"

class GameConstants : public engine::Behaviour {
public:
    using OnboardingType = OnboardingTutorial::OnboardingType;

    /// Dollars per bill.
    static constexpr int DollarPrice = 5;

    /// Keys that callers name: the onboarding step, and the editor-named keys that the park
    /// manager sets itself (money piles and unlock surfaces the scene builder gives these names).
    static constexpr std::string_view OnboardingStepKey = "OnboardingStep";
    static constexpr std::string_view BriefcasePileKey = "Briefcase";
    static constexpr std::string_view InvestorPileKey = "Investor";
    static constexpr std::string_view NpcCollectionPileKey = "NpcCollection";
    static constexpr std::string_view ChairSwingPriceKey = "ChairSwingRemainingPrice";
    static constexpr std::string_view CottonCandyPriceKey = "CottonCandyRemainingPrice";

    /// The first-start wipe: deletes every saved key.
    static void DeleteAllProgress();
    /// How many keys the store holds, whatever their names.
    static size_t SavedKeyCount();
    /// Asks the store to write its contents to storage now; false when that failed.
    static bool SaveProgress();

    // The balance holds whole bills: game code changes it only through CreditBills, PayMoney and
    // the reset SetMoney(0). The raw Increment/Decrement below are the steps those verbs take.
    static int GetMoney();
    static void SetMoney(int money);
    /// Adds `bills` whole bills to "dollar", saturating at the largest whole-bill amount; a
    /// negative count is refused (nothing changes).
    static void CreditBills(int bills);
    /// Takes up to `money` dollars from "dollar", never more than it holds (nothing from a
    /// debt); returns the dollars taken. Callers ask for whole bills.
    [[nodiscard]] static int PayMoney(int money);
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

    /// The newest unlocked ship: a saved number past the last ship reads as the last ship.
    static int GetShipNoUnlock();
    /// Adds `unlock` to "ShipUnlocked" only while the result stays a valid ship index.
    static void SetShipNoUnlock(int unlock);
    static int GetShipNoClaim(int unlock);
    /// Marks the first ship claimed without consulting the boat level controller: it is always owned.
    static void SetFirstShipClaim();
    /// Marks ship `unlock` claimed; only for a valid ship index.
    static void SetShipNoClaim(int unlock);
    /// The ship the boat levels use: a saved number past the last ship reads as the last ship.
    static int GetSelectedShip();
    static void SetSelectedShip(int unlock);

    static float GetRemoteWaitTime();
    static void SetRemoteWaitTime(float time);
    /// The saved seconds between timed interstitials as the countdown uses them: a missing, zero,
    /// negative or broken value reads as 30, so the interstitial never fires back to back.
    static float GetTimedInterstitialInterval();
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

    static float GetUnlockingRideRemainingMoney(std::string_view unlockingRideName, float startingMoney);
    static void SetUnlockingRideRemainingMoney(std::string_view unlockingRideName, float remainingMoney);
    static int GetUnlockingQueueRemainingMoney(const std::string& unlockingQueueName, int queueMoney);
    static void SetUnlockingQueueRemainingMoney(const std::string& unlockingRideName, int remainingMoney);
    static int GetStockPileData(std::string_view MoneyHubName);
    /// Adds `storeMoney` bills to the pile's saved count.
    static void SetStockPileData(std::string_view MoneyHubName, int storeMoney);
    static void ResetStockPileData(std::string_view MoneyHubName, int storeMoney);

    /// Saves the step under `key` (OnboardingStepKey) by its declared name.
    static void SetOnboardingType(std::string_view key, OnboardingType onboardingType);
    /// The saved step; an empty, missing or unknown text reads as GoToMainMoneyHub.
    static OnboardingType GetOnboardingType(std::string_view key);
};
