/*
 * Reads and writes the game's saved progress through the engine's key-value store, so values live
 * there and not in the class. The ship count is the exception: the boat level controller publishes
 * it in memory, and saved ship numbers are checked against it. Money goes through saturating
 * arithmetic, with CreditBills and PayMoney working out a bounded step before IncrementMoney or
 * DecrementMoney stores it. Ship and onboarding values are corrected as they are read, without
 * rewriting the store.
 */
#include "park/core/GameConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/WorldLocal.h"

namespace Prefs = engine::Prefs;


namespace {
// The largest balance that is still a whole number of bills.
constexpr int kMostMoney = std::numeric_limits<int>::max() / GameConstants::DollarPrice * GameConstants::DollarPrice;

// Adds in 64 bits because signed int overflow is undefined, then clamps: 2147483647 plus 1 stays
// 2147483647 instead of turning negative. The second operand is 64-bit so that a negated int of
// any value fits.
int SaturatingAdd(int a, int64_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// The ship count as the boat level controller published it; it counts while that controller lives.
struct PublishedShips {
    // Reads as null once the controller is gone, which is how ShipCount knows to ignore the count
    // left behind.
    engine::Handle<engine::Behaviour> controller;
    int count = 0;
};
engine::WorldLocal<PublishedShips> publishedShips;

// Number of ship templates of the running boat level controller, or -1 without one.
int ShipTemplateCount() { return GameConstants::ShipCount(); }

// A saved ship number is an index into the ship templates. One past them (a save from a build
// with more ships, a damaged file) reads as the last ship and a negative one as the first, so
// no reader indexes past a table; the stored value is left alone. Logged once per key and run.
int ShipIndexFromSave(const char* key, int saved, engine::WorldLocal<bool>& logged) {
    // Without a controller this is -1 and the upper bound is unknown, so a large saved number
    // passes through unchanged, while a negative one still becomes 0. With 5 ships, a saved 7
    // reads as 4 and a saved -2 as 0.
    const int ships = ShipTemplateCount();
    int index = saved < 0 ? 0 : saved;
    if (ships > 0 && index >= ships) index = ships - 1;
    // The caller passes a separate flag for each key, so a warning about one key does not silence
    // the other.
    if (index != saved && !logged.Value()) {
        logged = true;
        engine::Log::Warning("progress", std::string("saved ") + key + " " + std::to_string(saved) +
                                             (saved < 0 ? " is below the first ship" : " is past the last ship") +
                                             "; read as ship " + std::to_string(index));
    }
    return index;
}
engine::WorldLocal<bool> unlockedShipLogged{false};
engine::WorldLocal<bool> selectedShipLogged{false};
}  // namespace

void GameConstants::PublishShipCount(engine::Behaviour* controller, int count) {
    publishedShips = {controller, count};
}

int GameConstants::ShipCount() {
    const PublishedShips& ships = publishedShips.Value();
    return ships.controller ? ships.count : -1;
}

void GameConstants::DeleteAllProgress() { Prefs::DeleteAll(); }
size_t GameConstants::SavedKeyCount() { return engine::World::Current().Store().Size(); }
bool GameConstants::SaveProgress() { return Prefs::Save(); }

int GameConstants::GetMoney() { return Prefs::GetInt("dollar", 0); }
void GameConstants::SetMoney(int money) { Prefs::SetInt("dollar", money); }

// Works out the target balance first and credits only the difference. With 20 dollars, 3 bills
// give a target of 35 and a step of 15; at 2147483640 the cap of 2147483645 leaves a step of 5.
void GameConstants::CreditBills(int bills) {
    if (bills < 0) {
        engine::Log::Error("progress", "credit of " + std::to_string(bills) + " bills refused");
        return;
    }
    const int money = GetMoney();
    // The product is taken in 64 bits because bills times 5 can pass the int range before the cap
    // applies.
    const int64_t target = std::min<int64_t>(static_cast<int64_t>(money) + static_cast<int64_t>(bills) * DollarPrice,
                                             kMostMoney);
    // A balance already past the last whole bill (only a damaged save) is left as it is.
    if (target > money) IncrementMoney(static_cast<int>(target - money));
}

int GameConstants::PayMoney(int money) {
    // Treating a debt as 0 also keeps the clamp's upper bound from falling below its lower one,
    // which std::clamp does not allow.
    const int held = std::max(GetMoney(), 0);
    // A negative request takes nothing, so a payment cannot become a credit. Holding 15, a request
    // for 20 takes 15, so callers must count on the returned amount, not the requested one.
    const int taken = std::clamp(money, 0, held);
    if (taken > 0) DecrementMoney(taken);
    return taken;
}

void GameConstants::IncrementMoney(int money) { Prefs::SetInt("dollar", SaturatingAdd(GetMoney(), money)); }
// Negates in 64 bits because the lowest int has no positive counterpart. The balance may go below
// zero here; PayMoney prevents that by limiting the amount first.
void GameConstants::DecrementMoney(int money) {
    Prefs::SetInt("dollar", SaturatingAdd(GetMoney(), -static_cast<int64_t>(money)));
}

int GameConstants::GetUnlockedSegments() { return Prefs::GetInt("UnlockedSegments", 0); }
void GameConstants::SetUnlockedSegment(int val) { Prefs::SetInt("UnlockedSegments", val); }
int GameConstants::GetLevelNoUnlock() { return Prefs::GetInt("LevelNo", 0); }
void GameConstants::SetLevelNoUnlock(int unlock) { Prefs::SetInt("LevelNo", unlock); }
int GameConstants::GetFirstTimeGamePlay() { return Prefs::GetInt("Gameplay", 0); }
void GameConstants::SetFirstTimeGamePlay(int unlock) { Prefs::SetInt("Gameplay", unlock); }
int GameConstants::GetTutorial() { return Prefs::GetInt("Tutorial", 0); }
void GameConstants::SetTutorial() { Prefs::SetInt("Tutorial", 1); }
int GameConstants::GetFirstStart() { return Prefs::GetInt("isFirstStart", 0); }
void GameConstants::SetFirstStart() { Prefs::SetInt("isFirstStart", 1); }
// ParkManager writes both buffer counts from its live visitors and reads them in Awake; the limits
// of 15 and 45 are applied there, not here.
int GameConstants::GetInsideBufferValue() { return Prefs::GetInt("InsideBufferValue", 0); }
void GameConstants::SetInsideBufferValue(int AvailableValue) { Prefs::SetInt("InsideBufferValue", AvailableValue); }
int GameConstants::GetOuterBufferValue() { return Prefs::GetInt("OuterBufferValue", 0); }
void GameConstants::SetOuterBufferValue(int AvailableNpcOuterValue) {
    Prefs::SetInt("OuterBufferValue", AvailableNpcOuterValue);
}
int GameConstants::GetActivityAvailableItems() { return Prefs::GetInt("ActivityAvailableItems", 0); }
void GameConstants::SetActivityAvailableItems(int val) { Prefs::SetInt("ActivityAvailableItems", val); }
// Defaults to 1, unlike the flags around it, so a player who never touched the setting gets 1.
int GameConstants::GetGameSoundSetting() { return Prefs::GetInt("GameSound", 1); }
void GameConstants::SetGameSoundSetting(int value) { Prefs::SetInt("GameSound", value); }
void GameConstants::SetAge(int age) { Prefs::SetInt("Age", age); }
void GameConstants::SetGender(int gender) { Prefs::SetInt("Gender", gender); }
int GameConstants::GetIsFirstInvestor() { return Prefs::GetInt("FirstTimeInvestor", 0); }
void GameConstants::SetIsFirstInvestor() { Prefs::SetInt("FirstTimeInvestor", 1); }

int GameConstants::GetShipNoUnlock() {
    return ShipIndexFromSave("ShipUnlocked", Prefs::GetInt("ShipUnlocked", 0), unlockedShipLogged);
}

// The argument is a step added to the current ship, not a ship number. With 4 ships and ship 2
// unlocked, a step of 1 stores 3; another step of 1 would give 4 and is dropped. The sum starts
// from the corrected reading, not the raw saved number.
void GameConstants::SetShipNoUnlock(int unlock) {
    int ships = ShipTemplateCount();
    if (ships < 0) {
        engine::Log::Warning("progress", "ship unlock without a boat level controller; nothing stored");
        return;
    }
    // "ShipUnlocked" is an index into the ship templates: it never reaches their count.
    int next = SaturatingAdd(GetShipNoUnlock(), unlock);
    // Refuses instead of clamping, so the saved value stays as it was; a count of 0 refuses any
    // result.
    if (next < 0 || next > ships - 1) return;
    Prefs::SetInt("ShipUnlocked", next);
}

int GameConstants::GetShipNoClaim(int unlock) { return Prefs::GetInt("ShipClaim" + std::to_string(unlock), 0); }
void GameConstants::SetFirstShipClaim() { Prefs::SetInt("ShipClaim0", 1); }

void GameConstants::SetShipNoClaim(int unlock) {
    int ships = ShipTemplateCount();
    if (ships < 0) {
        engine::Log::Warning("progress", "ship claim without a boat level controller; nothing stored");
        return;
    }
    if (unlock < 0 || unlock >= ships) return;
    Prefs::SetInt("ShipClaim" + std::to_string(unlock), 1);
}

int GameConstants::GetSelectedShip() {
    return ShipIndexFromSave("SelectedShip", Prefs::GetInt("SelectedShip", 0), selectedShipLogged);
}
// Stores the number unchecked; GetSelectedShip brings it into range when it is read.
void GameConstants::SetSelectedShip(int unlock) { Prefs::SetInt("SelectedShip", unlock); }

float GameConstants::GetRemoteWaitTime() { return Prefs::GetFloat("timedelay", 0.0f); }
void GameConstants::SetRemoteWaitTime(float time) { Prefs::SetFloat("timedelay", time); }
float GameConstants::GetTimedInterstitialInterval() {
    const float t = GetRemoteWaitTime();
    // Infinity is greater than 0, so the sign test alone would accept it and the countdown would
    // never end. A saved 45 stays 45, while 0, -10 and NaN give 30.
    return (std::isfinite(t) && t > 0.0f) ? t : 30.0f;
}
float GameConstants::GetShipProgressionValue() { return Prefs::GetFloat("ShipProgression", 0.0f); }
void GameConstants::SetShipProgressionValue(float value) { Prefs::SetFloat("ShipProgression", value); }
void GameConstants::ResetShipProgressionValue() { Prefs::SetFloat("ShipProgression", 0.0f); }
float GameConstants::GetTotalProgressionValue() { return Prefs::GetFloat("ShipProgressionTotal", 0.0f); }
void GameConstants::SetTotalProgressionValue(float value) { Prefs::SetFloat("ShipProgressionTotal", value); }

int GameConstants::GetManagerUnlock(const std::string& unlock) { return Prefs::GetInt("ManagerUnlock" + unlock, 0); }
void GameConstants::SetManagerUnlock(const std::string& unlock) { Prefs::SetInt("ManagerUnlock" + unlock, 1); }
// The key is the ride name followed directly by the number, so queue 2 of a ride named X is stored
// as X2. With no prefix of its own, a ride name such as Land or Rides would share keys with the
// accessors below.
int GameConstants::GetQueueNoUnlock(const std::string& RideName, int unlock) {
    return Prefs::GetInt(RideName + std::to_string(unlock), 0);
}
void GameConstants::SetQueueNoUnlock(const std::string& RideName, int unlock) {
    Prefs::SetInt(RideName + std::to_string(unlock), 1);
}
int GameConstants::GetIsBridgeUnlock(int bridgeNumber) { return Prefs::GetInt("Bridge" + std::to_string(bridgeNumber), 0); }
void GameConstants::SetIsBridgeUnlock(int bridgeNumber, int unlock) {
    Prefs::SetInt("Bridge" + std::to_string(bridgeNumber), unlock);
}
int GameConstants::GetIsLandUnlock(int landNumber) { return Prefs::GetInt("Land" + std::to_string(landNumber), 0); }
void GameConstants::SetIsLandUnlock(int landNumber, int unlock) { Prefs::SetInt("Land" + std::to_string(landNumber), unlock); }
int GameConstants::GetIsActivityUnlock(int ActivityNumber) {
    return Prefs::GetInt("Activity" + std::to_string(ActivityNumber), 0);
}
void GameConstants::SetIsActivityUnlock(int ActivityNumber, int unlock) {
    Prefs::SetInt("Activity" + std::to_string(ActivityNumber), unlock);
}
int GameConstants::GetIsRidesUnlock(int RidesNumber) { return Prefs::GetInt("Rides" + std::to_string(RidesNumber), 0); }
void GameConstants::SetIsRidesUnlock(int RidesNumber, int unlock) {
    Prefs::SetInt("Rides" + std::to_string(RidesNumber), unlock);
}

// Until a remaining price is saved, the caller's starting price comes back; reading does not store
// it. The name is used as the key unchanged.
float GameConstants::GetUnlockingRideRemainingMoney(std::string_view unlockingRideName, float startingMoney) {
    return Prefs::GetFloat(unlockingRideName, startingMoney);
}
void GameConstants::SetUnlockingRideRemainingMoney(std::string_view unlockingRideName, float remainingMoney) {
    Prefs::SetFloat(unlockingRideName, remainingMoney);
}
int GameConstants::GetUnlockingQueueRemainingMoney(const std::string& unlockingQueueName, int queueMoney) {
    return Prefs::GetInt(unlockingQueueName, queueMoney);
}
void GameConstants::SetUnlockingQueueRemainingMoney(const std::string& unlockingRideName, int remainingMoney) {
    Prefs::SetInt(unlockingRideName, remainingMoney);
}
int GameConstants::GetStockPileData(std::string_view MoneyHubName) { return Prefs::GetInt(MoneyHubName, 0); }
// Adds to the saved count instead of replacing it: a pile at 210 given 15 becomes 225.
// ResetStockPileData is the one that sets an exact count.
void GameConstants::SetStockPileData(std::string_view MoneyHubName, int storeMoney) {
    Prefs::SetInt(MoneyHubName, SaturatingAdd(GetStockPileData(MoneyHubName), storeMoney));
}
void GameConstants::ResetStockPileData(std::string_view MoneyHubName, int storeMoney) {
    Prefs::SetInt(MoneyHubName, storeMoney);
}

void GameConstants::SetOnboardingType(std::string_view key, OnboardingType onboardingType) {
    std::string_view name = OnboardingTutorial::TypeName(onboardingType);
    // Saving the name and not the number keeps old saves readable if the enum is reordered. A
    // value without a name is refused, which leaves the previously saved step in place.
    if (name.empty()) {
        engine::Log::Error("progress", "onboarding step " + std::to_string(static_cast<int>(onboardingType)) +
                                           " has no name; not saved");
        return;
    }
    Prefs::SetString(key, name);
}

GameConstants::OnboardingType GameConstants::GetOnboardingType(std::string_view key) {
    std::string text = Prefs::GetString(key, "");
    // Missing text is normal on a new save, so it is not logged. The warning for unknown text has
    // no once-only flag and repeats on later reads until a known step is saved.
    if (text.empty()) return OnboardingTutorial::GoToMainMoneyHub;
    if (auto parsed = OnboardingTutorial::ParseType(text)) return *parsed;
    engine::Log::Warning("progress", "saved onboarding step '" + text + "' names no step; reading GoToMainMoneyHub");
    return OnboardingTutorial::GoToMainMoneyHub;
}
