// The saved key of a pile always equals the bills it still owes: every earning raises it, a
// collection lowers it by exactly what it credited, and every rebuild (first frame, showing a
// reward pile, the clean-up after a collection, showing a pile that was hidden mid-collection)
// clears the pile's objects and builds them from the key alone.
#include "park/money/MoneyStockPile.h"

#include <algorithm>
#include <string>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "park/interface/AudioManager.h"
#include "park/money/DollarPickup.h"
#include "park/core/GameConstants.h"
#include "park/money/MoveAndRotate.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/money/StockPileLayer.h"
#include "park/character/ThirdPersonController.h"
#include "services/Advertising.h"
#include "park/core/SceneNames.h"

namespace {
// Limits what a rebuild places, not what the pile is worth; TotalMoneyAvailable may go far beyond
// it.
constexpr int kObjectCap = 416;  // 52 layers of 8
// PlaceBill adds a layer after each run of this many bills, so the layer template has to offer
// exactly as many spots.
constexpr int kSpotsPerLayer = 8;
constexpr float kLayerHeight = 0.16f;


void JumpOnto(engine::SceneObject* bill, engine::Vec3 to, std::function<void()> onComplete = nullptr) {
    engine::Tweens::Jump(bill, {.to = to,
                                .jumpPower = 2.0f,
                                .numJumps = 1,
                                .duration = 0.3f,
                                .ease = engine::Ease::Flash,
                                .onComplete = std::move(onComplete)});
}

// Falls back to a search of the world when the instance is not set; the result may still be null,
// so callers check it.
AudioManager* Audio() {
    if (AudioManager* audio = AudioManager::instance.Get()) return audio;
    return engine::FindFirst<AudioManager>();
}

// The character's own DollarPickup comes first, then the one the park manager holds. Null means
// there is nobody to credit, and the throw then gives up before it changes any amount.
DollarPickup* CashOf(const engine::Handle<engine::SceneObject>& player) {
    if (engine::SceneObject* p = player.Get())
        if (DollarPickup* cash = p->GetComponent<DollarPickup>()) return cash;
    if (ParkManager* park = ParkManager::instance.Get()) return park->m_dollarpickup.Get();
    return nullptr;
}
}  // namespace

// A reward pile rebuilds each time it is shown. Any other pile leaves its first build to Start,
// which hasStarted guards, and later rebuilds only when something marked it as out of date.
void MoneyStockPile::OnEnable() {
    if (rewardedAmount || (hasStarted && needsRebuild)) Rebuild();
}

void MoneyStockPile::OnDisable() {
    // Hidden sequences stop: a collection under way is abandoned. What it credited has already
    // left the key; the rest is rebuilt from the key when the pile shows again.
    if (!once || isThrowing) {
        ClearPile();
        // The stopped sequence can no longer reach its own reset, so the flags are restored here;
        // otherwise CanCollect would refuse this pile from then on.
        once = true;
        isThrowing = false;
        needsRebuild = true;
    }
}

void MoneyStockPile::Start() {
    hasStarted = true;
    if (!rewardedAmount) InitialCall();
}

void MoneyStockPile::InitialCall() { Rebuild(); }

// Safe to repeat, because AddMoneySimple clears the old objects first and takes the key's amount
// as the new total instead of adding to it.
void MoneyStockPile::Rebuild() {
    needsRebuild = false;
    const int saved = GameConstants::GetStockPileData(saveKeyMoney);
    InitialMoneyAmount = saved;
    AddMoneySimple(saved);
    // Without a park manager the controller handle keeps its earlier value, and CanCollect treats
    // an empty one as a character that is not busy.
    if (ParkManager* park = ParkManager::instance.Get()) TPSPlayerController = park->PlayerController;
}

// Refuses during the hover (once is false), during the throw (isThrowing is true), on an empty
// pile, and while the character is busy.
bool MoneyStockPile::CanCollect() const {
    if (!once || isThrowing || TotalMoneyAvailable <= 0) return false;
    const ThirdPersonController* controller = TPSPlayerController.Get();
    return controller == nullptr || !controller->isBusy;
}

// Only logs the event for a ship pile; the collection itself begins in OnTriggerStay.
void MoneyStockPile::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->gameObject()->CompareTag(Tags::Player)) return;
    if (!isShipMoneyStockPile || !CanCollect()) return;
    Advertising::LogEvent("level" + std::to_string(GameConstants::GetLevelNoUnlock()) + "_cash_collection");
}

// Testing on every stay, not just on entry, lets a character already in the zone collect once it
// stops being busy or once new bills arrive.
void MoneyStockPile::OnTriggerStay(engine::Collider* other) {
    if (other == nullptr || !other->gameObject()->CompareTag(Tags::Player)) return;
    if (!CanCollect()) return;
    // Cleared before the sequence starts, so the next stay call cannot start a second collection
    // of the same bills.
    once = false;
    StartSequence(MoveObjects(other->gameObject()), "MoveObjects");
}

// The key is raised before any of the early returns below, so bills earned while the pile is
// hidden or being emptied are still owed.
void MoneyStockPile::EarnedMoney(int bills, engine::Transform*) {
    if (bills <= 0) {
        engine::Log::Warning("pile", gameObject()->name + " earned " + std::to_string(bills) + " bills; ignored");
        return;
    }
    amount = bills;
    GameConstants::SetStockPileData(saveKeyMoney, amount);
    if (!gameObject()->activeInHierarchy()) {
        needsRebuild = true;  // shown or started later, it builds from the key
        return;
    }
    if (isThrowing) {
        // The pile is being emptied: the bills stay owed in the key and the clean-up puts them
        // back on the pile for the next collection.
        engine::SceneObject* base = DollarSpotsTotal.empty() ? nullptr : DollarSpotsTotal.front().Get();
        ShowJumpingBill(base != nullptr ? base : gameObject(), transform()->Position());
        return;
    }
    // Earnings during the 0.5 s hover also come this way, since isThrowing is still false then.
    // Their bills join the pile and are credited by the throw that follows.
    AddMoney();
}

void MoneyStockPile::AddMoney() {
    // The cap is tested once per earning, not per bill: 10 bills earned at 410 objects are all
    // placed and make 420. From 416 on, an earning shows a single jumping bill and raises the
    // count only.
    if (TotalMoneyOnStockPile >= kObjectCap) {
        engine::SceneObject* first = DollarSpotsTotal.empty() ? nullptr : DollarSpotsTotal.front().Get();
        // TotalMoneyOnStockPile is the next free spot, so the highest filled one is one below it:
        // 415 at 416 objects.
        const size_t top = static_cast<size_t>(TotalMoneyOnStockPile - 1);
        engine::SceneObject* topSpot = top < DollarSpotsTotal.size() ? DollarSpotsTotal[top].Get() : nullptr;
        ShowJumpingBill(first != nullptr ? first : gameObject(),
                        topSpot != nullptr ? topSpot->transform().Position() : transform()->Position());
        TotalMoneyAvailable += amount;
        return;
    }
    tempamount = amount;
    for (int i = 0; i < tempamount; ++i) {
        PlaceBill(true);
        // Counted even when PlaceBill fails, so the amount stays right on a pile short of spots;
        // the throw pays the difference.
        TotalMoneyAvailable += 1;
    }
}

void MoneyStockPile::AddMoneySimple(int bills) {
    ClearPile();
    if (bills < 0) {
        engine::Log::Warning("pile", saveKeyMoney + " holds " + std::to_string(bills) + " bills; read as 0");
        bills = 0;
    }
    // A saved amount of 1000 gives 416 objects and a count of 1000. The loop stops at the first
    // failure, as the next try would ask for the same spot.
    const int objects = std::min(bills, kObjectCap);
    for (int i = 0; i < objects; ++i)
        if (!PlaceBill(false)) break;
    // Set last, because ClearPile above zeroes it and PlaceBill does not touch it.
    TotalMoneyAvailable = bills;
}

// The object count and TotalDollarsObjs grow together and only on success, so a failed call leaves
// the same spot next in line.
bool MoneyStockPile::PlaceBill(bool jump) {
    engine::SceneObject* bill = Dollar.Get();
    if (bill == nullptr) {
        if (!spotsMissingLogged) engine::Log::Warning("pile", gameObject()->name + " has no bill template");
        spotsMissingLogged = true;
        return false;
    }
    // Bill 0 brings the first layer and bill 8 the second, whose spots start at index 8. The layer
    // has to exist before the spot is looked up.
    if (TotalMoneyOnStockPile % kSpotsPerLayer == 0) AddStockPileLayer();
    const size_t index = static_cast<size_t>(TotalMoneyOnStockPile);
    engine::SceneObject* spot = index < DollarSpotsTotal.size() ? DollarSpotsTotal[index].Get() : nullptr;
    if (spot == nullptr) {
        if (!spotsMissingLogged)
            engine::Log::Warning("pile", gameObject()->name + " has no spot " + std::to_string(index) +
                                             "; its layers need 8 spots each, bills kept in the count only");
        spotsMissingLogged = true;
        return false;
    }
    const engine::Vec3 spotPosition = spot->transform().Position();
    engine::SceneObject* drop = MoneyInstanterPos.Get();
    const engine::Vec3 from = jump && drop != nullptr ? drop->transform().Position() : spotPosition;
    engine::SceneObject* placed = engine::Instantiate(bill, from, engine::Quat{}, &spot->transform());
    if (jump) JumpOnto(placed, spotPosition);
    TotalDollarsObjs.emplace_back(placed);
    TotalMoneyOnStockPile += 1;
    return true;
}

void MoneyStockPile::ShowJumpingBill(engine::SceneObject* parent, engine::Vec3 to) {
    engine::SceneObject* bill = Dollar.Get();
    if (bill == nullptr) return;
    engine::SceneObject* drop = MoneyInstanterPos.Get();
    const engine::Vec3 from = drop != nullptr ? drop->transform().Position() : transform()->Position();
    engine::SceneObject* shown = engine::Instantiate(bill, from, engine::Quat{}, &parent->transform());
    // A handle is captured because the bill is a child of its parent object and may be destroyed
    // with it before the jump ends; the handle then gives null.
    JumpOnto(shown, to, [h = engine::Handle<engine::SceneObject>(shown)] {
        if (engine::SceneObject* o = h.Get()) engine::Destroy(o);
    });
}

void MoneyStockPile::AddStockPileLayer() {
    engine::SceneObject* layerTemplate = StockPileLayerTemplate.Get();
    if (layerTemplate == nullptr) return;
    // Layers count from 0, so the first lies at the pile's own height and the third at 2 * 0.16 =
    // 0.32 above it.
    const engine::Vec3 at =
        transform()->Position() + engine::Vec3::Up() * (kLayerHeight * static_cast<float>(layercount));
    engine::SceneObject* layer = engine::Instantiate(layerTemplate, at, engine::Quat{});
    // Recorded before its spots are read, so ClearPile destroys the layer even if it carries no
    // StockPileLayer.
    StockPileList.emplace_back(layer);
    if (auto* spots = layer->GetComponent<StockPileLayer>())
        DollarSpotsTotal.insert(DollarSpotsTotal.end(), spots->DollarSpots.begin(), spots->DollarSpots.end());
    layercount += 1;
    layer->transform().SetParent(transform(), true);
}

void MoneyStockPile::ClearPile() {
    layercount = 0;
    for (auto it = StockPileList.rbegin(); it != StockPileList.rend(); ++it)
        if (engine::SceneObject* layer = it->Get()) engine::Destroy(layer);
    // Bills are parented to spots and go with their layer; any that left it go here.
    for (const auto& b : TotalDollarsObjs)
        if (engine::SceneObject* bill = b.Get()) engine::Destroy(bill);
    StockPileList.clear();
    TotalDollarsObjs.clear();
    DollarSpotsTotal.clear();
    TotalMoneyOnStockPile = 0;
    TotalMoneyAvailable = 0;
}

// Runs the hover, hands over to ThrowAllMoneyToPlayer, then settles the key and the onboarding.
// Nothing is credited during the hover, so hiding the pile in that half second costs no bills.
engine::Sequence MoneyStockPile::MoveObjects(engine::Handle<engine::SceneObject> Player) {
    if (AudioManager* audio = Audio())
        if (engine::AudioSource* pickup = audio->DollarPickupOnce.Get()) pickup->Play();
    const size_t hovering = std::min(TotalDollarsObjs.size(), static_cast<size_t>(kObjectCap));
    for (size_t i = 0; i < hovering; ++i)
        if (engine::SceneObject* bill = TotalDollarsObjs[i].Get())
            if (auto* motion = bill->GetComponent<MoveAndRotate>()) motion->MoveToRandomPosition();

    co_await engine::WaitForSeconds(0.5);

    // Zeroed before the throw, which adds up here what it pays; the key is then lowered by this
    // sum.
    creditedBills = 0;
    // The throw runs up to its own wait before control returns here, so creditedBills and
    // isThrowing already hold its result on the next lines.
    StartSequence(ThrowAllMoneyToPlayer(Player), "ThrowAllMoneyToPlayer");
    if (!isThrowing) co_return;  // nothing could be credited; the pile is as it was
    // Subtracts what was paid instead of writing 0: a key of 120 with 100 credited keeps 20 owed.
    // This must come before the clean-up 1.8 s later, which rebuilds from the key and would
    // otherwise bring back paid bills.
    GameConstants::ResetStockPileData(saveKeyMoney,
                                      std::max(0, GameConstants::GetStockPileData(saveKeyMoney) - creditedBills));

    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) co_return;
    OnboardingTutorial* onboarding = OnboardingTutorial::instance.Get();
    if (onboarding == nullptr) onboarding = park->onboardingTutorial.Get();
    const size_t rides = park->AvailableRidesInPark.size();
    // The hub pile hidden here may be this very pile. OnDisable then drops the running throw and
    // leaves the key as the only record, which is why the key was lowered first.
    if (rides == 1) {
        if (onboarding != nullptr)
            if (engine::SceneObject* hub = onboarding->MainParkMoneyStockPile.Get()) hub->SetActive(false);
    } else if (rides == 0) {
        Advertising::LogEvent("level1_cash_collection");
        if (onboarding != nullptr) {
            if (engine::SceneObject* hub = onboarding->MainParkMoneyStockPile.Get()) hub->SetActive(false);
            if (engine::SceneObject* surface = onboarding->ChairSwingUnlockSurfaceNew.Get()) surface->SetActive(true);
            onboarding->onboardingType = OnboardingTutorial::GoToUnlockFirstRide;
        }
        park->ShowPanningCamera();
        Advertising::LogEvent("chairswing_pointer");
    }
}

// Credits everything in one go before its wait, while the flying bills are only for show. The
// money therefore does not depend on any bill reaching the character.
engine::Sequence MoneyStockPile::ThrowAllMoneyToPlayer(engine::Handle<engine::SceneObject> Player) {
    DollarPickup* cash = CashOf(Player);
    if (cash == nullptr) {
        // Nobody to pay: the bills stay owed and the pile is rebuilt as it stands in the key.
        engine::Log::Warning("pile", gameObject()->name + " has no character to pay; collection abandoned");
        AddMoneySimple(GameConstants::GetStockPileData(saveKeyMoney));
        // isThrowing is still false here, which tells MoveObjects to leave the key alone; once
        // opens the pile for another try.
        once = true;
        co_return;
    }
    if (AudioManager* audio = Audio()) {
        if (engine::AudioSource* throwing = audio->DollarThrowing.Get()) {
            if (TotalMoneyOnStockPile > kObjectCap) throwing->Play();
            else throwing->PlayOneShot(audio->DollarThrowingSingleShot);
        }
    }
    engine::SceneObject* player = Player.Get();
    // If the character object went away during the hover, the bills fly to the object that holds
    // the DollarPickup.
    engine::Transform* target = player != nullptr ? &player->transform() : &cash->gameObject()->transform();
    // From here until the clean-up, EarnedMoney adds to the key and shows a passing bill, but
    // leaves the lists being emptied below alone.
    isThrowing = true;
    if (static_cast<int>(TotalDollarsObjs.size()) >= kObjectCap) {
        for (auto it = TotalDollarsObjs.rbegin(); it != TotalDollarsObjs.rend(); ++it)
            if (engine::SceneObject* bill = it->Get())
                if (auto* motion = bill->GetComponent<MoveAndRotate>()) motion->StartMoving(target);
        // The count, not the number of objects, is paid here: 416 objects standing for 1000 bills
        // give one credit of 1000.
        creditedBills = TotalMoneyAvailable;
        cash->GiveDollarToPlayerOnTrigger(true, TotalMoneyAvailable);
    } else {
        // Pays one bill at a time, last placed first, and takes each off the list and the object
        // count as it leaves.
        while (!TotalDollarsObjs.empty()) {
            cash->GiveDollarsToPlayerNewest(true);
            creditedBills += 1;
            if (engine::SceneObject* bill = TotalDollarsObjs.back().Get())
                if (auto* motion = bill->GetComponent<MoveAndRotate>()) motion->StartMoving(target);
            TotalMoneyOnStockPile -= 1;
            TotalDollarsObjs.pop_back();
        }
        // An amount beyond the objects (a pile short of spots) is paid in one credit.
        if (const int rest = TotalMoneyAvailable - creditedBills; rest > 0) {
            // With 30 bills counted and 24 placed, the loop pays 24 and this pays the other 6, so
            // creditedBills ends at 30.
            cash->GiveDollarToPlayerOnTrigger(true, rest);
            creditedBills += rest;
        }
    }

    co_await engine::WaitForSeconds(1.8);

    // Bills sent off are still children of their spots, so any that have not arrived after 1.8 s
    // go with their layers here.
    ClearPile();
    isThrowing = false;
    once = true;
    // The key is read only now, after MoveObjects has lowered it and later earnings have raised
    // it: a pile paid out in full that earned 12 during the flight comes back with 12 bills.
    AddMoneySimple(GameConstants::GetStockPileData(saveKeyMoney));
}
