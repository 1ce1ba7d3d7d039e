// A pile of bills on the ground: grows in layers of 8 spots as its counter (or the boat finish)
// earns, keeps its amount in bills under its own saved key, and is collected by the character
// standing in its zone: the bills hover, fly to the character and are credited. At most 416 bill
// objects are placed by a rebuild; larger amounts live only in the count and the saved key.
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "park/core/GameClasses.h"

class MoneyStockPile : public engine::Behaviour {
public:
    engine::Handle<engine::SceneObject> StockPileLayerTemplate;  // carries StockPileLayer with 8 spots
    engine::Handle<engine::SceneObject> Dollar;                  // bill template, carries MoveAndRotate

private:
    int layercount = 0;

public:
    std::vector<engine::Handle<engine::SceneObject>> DollarSpotsTotal;  // spots of all layers, in layer then spot order
    std::vector<engine::Handle<engine::SceneObject>> TotalDollarsObjs;  // bill objects, in placing order
    std::vector<engine::Handle<engine::SceneObject>> StockPileList;     // placed layers

private:
    int InitialMoneyAmount = 0;

public:
    int TotalMoneyOnStockPile = 0;  // bill objects placed; also the next free spot
    int TotalMoneyAvailable = 0;    // the amount in bills, beyond the object cap too
    engine::Handle<engine::SceneObject> MoneyInstanterPos;
    std::string saveKeyMoney;
    engine::Handle<ThirdPersonController> TPSPlayerController;
    bool rewardedAmount = false;  // rebuilds each time it is switched on instead of on its first frame
    int TotalRewardedAmount = 0;
    bool isShipMoneyStockPile = false;

private:
    int amount = 0;
    int tempamount = 0;
    bool once = true;  // collection possible; false while one runs

public:
    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

    /// Adds `bills` bills to the pile and its saved key; `instPosition` is not read.
    void EarnedMoney(int bills, engine::Transform* instPosition);
    /// Places the bills of the last earning, each jumping onto its spot.
    void AddMoney();
    /// Rebuild: places up to 416 bills for a saved amount of `bills` and takes it as the amount.
    void AddMoneySimple(int bills);
    /// Rebuild of a pile that is not a reward pile.
    void InitialCall();
    /// Collection: the bills hover, then fly to the character object `Player` after 0.5 s.
    engine::Sequence MoveObjects(engine::Handle<engine::SceneObject> Player);
    /// True from the first frame of a collection until its clean-up 2.3 s later.
    [[nodiscard]] bool IsCollecting() const { return !once || isThrowing; }

private:
    engine::Sequence ThrowAllMoneyToPlayer(engine::Handle<engine::SceneObject> Player);
    void AddStockPileLayer();

    void OnDisable() override;
    /// Reads the saved amount and rebuilds the pile from it alone.
    void Rebuild();
    /// Destroys every layer and bill object and zeroes the counts; the saved key is untouched.
    void ClearPile();
    [[nodiscard]] bool CanCollect() const;
    /// A bill that jumps from the drop point to `to` and vanishes on landing.
    void ShowJumpingBill(engine::SceneObject* parent, engine::Vec3 to);
    /// Places one bill object on the next free spot; false when the layer template has no spot there.
    bool PlaceBill(bool jump);

    bool isThrowing = false;    // the bills have been credited; the clean-up is pending
    bool needsRebuild = false;  // hidden mid-collection or while earning: rebuild from the key when shown
    bool hasStarted = false;
    bool spotsMissingLogged = false;
    int creditedBills = 0;  // bills credited by the running collection's throw
};
