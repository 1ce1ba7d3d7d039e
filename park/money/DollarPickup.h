// The character's cash: the stack of bills on its back that shows the saved money, paying it
// out at unlock surfaces, hiring managers at their spots, and the offers, vehicles and
// hoverboard of the park's interaction zones. One per character; the chain of 75 bills is
// built on its first frame and lives for the whole run.
#pragma once
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/UI.h"
#include "engine/input/TouchStick.h"
#include "park/core/GameClasses.h"
#include "park/money/BillStack.h"

class DollarPickup : public engine::Behaviour {
public:
    // Money stack.
    void Start() override;
    void FixedUpdate() override;
    /// Builds the chain of 75 hidden bills, then shows one bill per 5 saved dollars.
    void GiveDollarsToPlayerAtStart();
    /// Credits one bill; with `isFromRide` also adds 5 dollars to the saved money.
    void GiveDollarsToPlayerNewest(bool isFromRide);
    /// Credits `AddedMoney` bills at once; with `isFromRide` also adds AddedMoney × 5 dollars.
    void GiveDollarToPlayerOnTrigger(bool isFromRide, int AddedMoney);

    // Unlock surfaces and zones.
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    /// One paying tick on the land surface being paid; repeats as the named call "UnlockSurface".
    void UnlockSurface();
    /// One paying tick on the queue surface being paid; repeats as the named call "UnlockQueue".
    void UnlockQueue();

    // Managers.
    /// Hires the manager of the spot whose offer is open (`Managerdata`) and closes the offer.
    void CallManager();

    // Vehicle offers and grants.
    /// Opens the car offer on the countdown `Timer`.
    void ShowCarPopUp();
    /// Opens the plane offer on the countdown `Timer`.
    void ShowPlanePopUp();
    /// Opens the bike offer on the countdown `Timer`.
    void ShowBikePopUp();
    /// Opens the hovercraft offer on the countdown `Timer`.
    void ShowHovercraftPopUp();
    /// Grants the vehicle of the open offer, if any, and closes the offer panel.
    void EnableRidePowerUp();
    /// Puts the character in the car at speed 13; shows (and so starts) its countdown.
    void EnableCar();
    /// Puts the character in the plane at speed 13; shows (and so starts) its countdown.
    void EnablePlane();
    /// Puts the character on the bike at speed 13; shows (and so starts) its countdown.
    void EnableBike();
    /// Puts the character in the hovercraft at speed 13; shows (and so starts) its countdown.
    void EnableHovercraft();
    /// Parks the car while the character serves at a counter; the countdown keeps running.
    void HideCarForTask();
    /// Parks the plane while the character serves at a counter; the countdown keeps running.
    void HidePlaneForTask();
    /// Parks the bike while the character serves at a counter; the countdown keeps running.
    void HideBikeForTask();
    /// Parks the hovercraft while the character serves at a counter; the countdown keeps running.
    void HideHovercraftForTask();
    /// Ends the car: walking model, speed 7.3, stack shown, countdown hidden.
    void DisableCar();
    /// Ends the plane: walking model, speed 7.3, stack shown, countdown hidden.
    void DisablePlane();
    /// Ends the bike: walking model, speed 7.3, stack shown, countdown hidden.
    void DisableBike();
    /// Ends the hovercraft: walking model, speed 7.3, stack shown, countdown hidden.
    void DisableHovercraft();
    /// Puts the character on the hoverboard at speed 10.
    void EnableHoverboard();
    /// Takes the character off the hoverboard, back to speed 7.3.
    void DisableHoverboard();

    std::vector<engine::Handle<engine::SceneObject>> Pocket;
    engine::Handle<engine::SceneObject> dollarPos;
    engine::Handle<engine::SceneObject> DollarObject;

private:
    engine::Handle<engine::SceneObject> LastPos;

public:
    float rayOffset = 10.0f;
    float YAxis = 0.0f;
    float delay = 0.0f;  // seconds before a paying bill leaves the character
    engine::Handle<engine::Text> MoneyCounter;
    bool canTransfer = false;
    int DollarIndex = 0;  // bills credited to the stack; may exceed 75
    int DollarCollected = 0;

private:
    int startIndex = 0;

public:
    bool isTrigger = false;
    engine::Vec3 originalPosition;
    engine::Vec3 targetPosition;
    float lerpSpeed = 0.5f;  // fraction of the remaining distance per physics step

private:
    engine::Handle<ThirdPersonController> _thirdPersonController;
    bill_stack::SwayRest swayRest;

public:
    float rotationSpeed = 0.0f;     // radians per second
    float maxRotationAngle = 0.0f;  // degrees
    engine::Handle<engine::SceneObject> Hoverboard;
    engine::Handle<TimerManager> Timer;
    bool isHoverboarding = false;
    engine::Handle<UnlockManager> Managerdata;
    engine::Handle<engine::SceneObject> HoverBoardTriggerObj;
    engine::Handle<DirectionArrow> _directionArrow;
    engine::Handle<TimerManager> CarTimer;
    engine::Handle<TimerManager> PlaneTimer;
    engine::Handle<TimerManager> BikeTimer;
    engine::Handle<TimerManager> HovercraftTimer;
    engine::Handle<engine::SceneObject> playerModel;
    engine::Handle<engine::SceneObject> CarModel;
    engine::Handle<engine::SceneObject> PlaneModel;
    engine::Handle<engine::SceneObject> HovercraftModel;
    engine::Handle<engine::SceneObject> BikeModel;
    bool haveCar = false;
    bool havePlane = false;
    bool haveHovercraft = false;
    bool haveBike = false;
    bool isCollidedOnce = false;
    engine::Handle<engine::TouchStick> touchstick;
    engine::Handle<engine::AudioSource> MoneySpend;
    engine::Handle<engine::AudioSource> MoneyCollect;

private:
    // Started per contact; they outlive the contact, so they hold the zone by handle.
    engine::Sequence EnterZone(engine::Handle<engine::Collider> zone);
    engine::Sequence StayInZone(engine::Handle<engine::Collider> zone);

    engine::Handle<engine::SceneObject> WorkDesk;
    engine::Handle<UnlockLand> Shopdata;
    engine::Handle<::UnlockQueue> Queuedata;
    bool isStay = false;
    int StackDollarNo = 0;

    // payments
    /// Whether a contact with `zone` waits 1 s and then sends a paying bill.
    bool WaitsToPay(const engine::Collider* zone) const;
    void BeginPayment(engine::Collider* zone);
    void PayWhileStaying(engine::Collider* zone);
    void SendPayingBill();
    /// Whether a tick may take money for a surface that still wants `moneyRequired`; hides the top bill.
    bool TakeTickMoney(bool moneyRequired, const char* tickName);
    void LeavePaySurface(engine::Collider* zone);

    // zones and vehicles
    enum class Vehicle { Car, Plane, Bike, Hovercraft };
    /// The offers of the zone the character stands in, once per stick release; every physics step.
    void StayInOfferZone(engine::Collider* zone);
    /// Closes the offer of the zone the character left.
    void LeaveOfferZone(engine::Collider* zone);
    void ShowVehicleOffer(Vehicle vehicle);
    void EnterVehicle(Vehicle vehicle);
    void ParkVehicle(Vehicle vehicle);
    void EndVehicle(Vehicle vehicle);
    /// True while any vehicle is granted, parked at a counter included.
    [[nodiscard]] bool IsInAnyVehicle() const;
};
