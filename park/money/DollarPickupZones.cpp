// Offer zones, vehicles and the hoverboard. An offer opens once per stick release inside its
// zone and stays closed until the character leaves that zone; only one vehicle runs at a time,
// and a vehicle lasts until its countdown hides it. Parking at a counter keeps the countdown
// running so that leaving the counter brings the same vehicle back.
#include <string>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "park/character/DirectionArrow.h"
#include "park/money/DollarPickup.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockManager.h"
#include "services/Advertising.h"
#include "park/core/SceneNames.h"

namespace {
// Runs the offers of tagged zones and the character's change between walking, riding and
// hoverboarding. StayInOfferZone picks an offer by the zone's tag, opens its panel and latches
// isStay; LeaveOfferZone closes the panel and clears the latch. A vehicle offer also marks a flag
// on the countdown held in Timer, and EnableRidePowerUp reads that flag to learn what to grant.
// EnterVehicle, ParkVehicle and EndVehicle then keep model, speed, cash stack, granted flag and
// countdown in step. The four vehicles share this path through the kVehicles table, so the public
// per-vehicle methods just name a row.
constexpr const char* kLogTag = "zones";
constexpr float kVehicleSpeed = 13.0f;     // metres per second
constexpr float kWalkingSpeed = 7.3f;      // metres per second
constexpr float kHoverboardSpeed = 10.0f;  // metres per second

// One row holds what differs between vehicles. The pointers to members let shared code reach the
// right field, as in this->*plan.countdown. A new vehicle needs a row here, an enum value at the
// same position, and entries in IsInAnyVehicle, in the tag tests of LeaveOfferZone, in the loop
// bound of StayInOfferZone and in the list of EnableRidePowerUp.
struct VehiclePlan {
    std::string_view tag;
    const char* name;
    engine::Sprite UIManager::*sprite;
    const char* offerEvent;
    engine::Handle<TimerManager> DollarPickup::*countdown;
    // Set when the offer opens, read by EnableRidePowerUp to find the vehicle, and cleared by
    // EndVehicle.
    bool TimerManager::*flag;
    engine::Handle<engine::SceneObject> DollarPickup::*model;
    // Set by EnterVehicle and cleared by EndVehicle; ParkVehicle leaves it set, which is how a
    // parked vehicle still counts as in use.
    bool DollarPickup::*granted;
    engine::Handle<engine::SceneObject> ParkManager::*pickup;
    const char* grantEvent;
};

// Indexed by DollarPickup::Vehicle.
const VehiclePlan kVehicles[] = {
    {Tags::Car, "CAR", &UIManager::CarSprite, "car_popup", &DollarPickup::CarTimer, &TimerManager::isDrivingCar,
     &DollarPickup::CarModel, &DollarPickup::haveCar, &ParkManager::CarPoint, "car_rewarded_shown"},
    {Tags::Plane, "PLANE", &UIManager::PlaneSprite, "airplane_popup", &DollarPickup::PlaneTimer,
     &TimerManager::isFlyingPlane, &DollarPickup::PlaneModel, &DollarPickup::havePlane, &ParkManager::PlanePoint,
     "airplane_rewarded_shown"},
    {Tags::Bike, "BIKE", &UIManager::BikeSprite, "bike_popup", &DollarPickup::BikeTimer, &TimerManager::isBiking,
     &DollarPickup::BikeModel, &DollarPickup::haveBike, &ParkManager::BikePoint, "bike_rewarded_shown"},
    {Tags::Hovercraft, "HOVERCRAFT", &UIManager::HovercraftSprite, "hovercraft_popup", &DollarPickup::HovercraftTimer,
     &TimerManager::isHovercrafting, &DollarPickup::HovercraftModel, &DollarPickup::haveHovercraft,
     &ParkManager::HovercraftPoint, "hovercraft_rewarded_shown"},
};

// Takes an int because Vehicle is private to DollarPickup and cannot be named in a free function.
// The index is not checked: it must be 0 to 3.
const VehiclePlan& PlanOf(int vehicle) { return kVehicles[vehicle]; }


// Skips null, so callers can pass the result of a lookup that may have failed.
void SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active) { SetActive(object.Get(), active); }

// Opens a popup panel on the shared canvas.
void OpenPanel(UIManager& ui, engine::SceneObject* panel) {
    // CallManager switches this canvas off when it closes its offer, so showing the panel alone
    // would not be enough the next time.
    if (engine::Canvas* canvas = ui.PowerUpsCanvas.Get()) canvas->SetEnabled(true);
    SetActive(panel, true);
}

// Leaves the model at scale zero as well as hidden, so whoever shows it again must also scale it
// back up, as EnterVehicle does.
void ShrinkAway(engine::SceneObject* model) {
    if (model == nullptr) return;
    engine::Tweens::Scale(model, {.to = engine::Vec3{}, .duration = 0.0f, .ease = engine::Ease::InOutExpo});
    model->SetActive(false);
}
}  // namespace

// Guards both ends of an offer: StayInOfferZone opens no vehicle offer while this holds, and
// EnableRidePowerUp grants none.
bool DollarPickup::IsInAnyVehicle() const { return haveCar || havePlane || haveBike || haveHovercraft; }

void DollarPickup::StayInOfferZone(engine::Collider* zone) {
    if (zone == nullptr) return;
    // The arrow is handled before the stick and latch tests, so it hides on contact even while the
    // character is still moving or an offer is open.
    if (zone->CompareTag(Tags::PointingArrow)) {
        if (DirectionArrow* arrow = _directionArrow.Get()) arrow->HideArrow();
        return;
    }
    engine::TouchStick* stick = touchstick.Get();
    // This runs every physics step of a contact. Waiting for the release keeps a panel from
    // opening on a character that is only passing through, and isStay keeps further releases from
    // opening it again.
    if (isStay || stick == nullptr || !stick->WasJustReleased()) return;

    for (int i = 0; i < 4; ++i) {
        const VehiclePlan& plan = kVehicles[i];
        // The row index doubles as the Vehicle value in the cast below, so table order and enum
        // order must agree.
        if (!zone->CompareTag(plan.tag)) continue;
        // One vehicle at a time: its countdown, speed and models belong to the one in use.
        if (IsInAnyVehicle()) return;
        // Must come before ShowVehicleOffer, which reads the countdown from Timer and marks its
        // flag there.
        Timer = this->*plan.countdown;
        ShowVehicleOffer(static_cast<Vehicle>(i));
        isStay = true;
        return;
    }
    if (!zone->CompareTag(Tags::Investor) && !zone->CompareTag(Tags::Briefcase) && !zone->CompareTag(Tags::ManagerSpot) &&
        !zone->CompareTag(Tags::Cheerleader))
        return;
    UIManager* ui = UIManager::instance.Get();
    // Returns without setting isStay, so the next stick release in the zone tries again.
    if (ui == nullptr) {
        engine::Log::Warning(kLogTag, "no user interface; the zone's offer cannot open");
        return;
    }

    if (zone->CompareTag(Tags::Investor)) {
        // A nonzero value shows the ad picture and "10K"; zero hides the picture and shows "5K".
        const bool paid = GameConstants::GetIsFirstInvestor() != 0;
        SetActive(ui->InvestorAdPng, paid);
        if (engine::Text* amount = ui->InvestorAmountText.Get()) amount->text = paid ? "10K" : "5K";
        OpenPanel(*ui, ui->InvestorAmountPanel.Get());
        Advertising::LogEvent("investor_reward_popup");
    } else if (zone->CompareTag(Tags::Briefcase)) {
        OpenPanel(*ui, ui->InvestmentPanel.Get());
        Advertising::LogEvent("briefcase_reward_popup");
    } else if (zone->CompareTag(Tags::ManagerSpot)) {
        UnlockManager* spot = zone->GetComponent<UnlockManager>();
        // Checked before the panel opens, so the manager panel never appears here with Managerdata
        // still naming another spot.
        if (spot == nullptr) {
            engine::Log::Warning(kLogTag, "\"ManagerSpot\" zone without its manager spot; no offer");
            return;
        }
        OpenPanel(*ui, ui->ManagerPanel.Get());
        // CallManager hires whichever spot is stored here, so it has to follow the zone whose
        // panel is open.
        Managerdata = spot;
        if (ParkManager* park = ParkManager::instance.Get()) SetActive(park->HireManagerAdSprite, !spot->UnlockFree);
        Advertising::LogEvent(spot->saveKeyString + "_popup");
    } else {
        OpenPanel(*ui, ui->CheerleaderPanel.Get());
        Advertising::LogEvent("cheerleader_speedup_popup");
    }
    isStay = true;
}

void DollarPickup::LeaveOfferZone(engine::Collider* zone) {
    if (zone == nullptr) return;
    if (zone->CompareTag(Tags::PointingArrow)) {
        if (DirectionArrow* arrow = _directionArrow.Get()) arrow->ShowArrow();
        return;
    }
    engine::SceneObject* panel = nullptr;
    UIManager* ui = UIManager::instance.Get();
    bool isOfferZone = true;
    if (zone->CompareTag(Tags::Investor)) {
        if (ui) panel = ui->InvestorAmountPanel.Get();
    } else if (zone->CompareTag(Tags::Briefcase)) {
        if (ui) panel = ui->InvestmentPanel.Get();
    } else if (zone->CompareTag(Tags::Car) || zone->CompareTag(Tags::Plane) || zone->CompareTag(Tags::Bike) ||
               zone->CompareTag(Tags::Hovercraft)) {
        // The four vehicles share one panel, so one branch closes the offer of each.
        if (ui) panel = ui->RideBoardCanvas.Get();
    } else if (zone->CompareTag(Tags::ManagerSpot)) {
        if (ui) panel = ui->ManagerPanel.Get();
    } else if (zone->CompareTag(Tags::Cheerleader)) {
        if (ui) panel = ui->CheerleaderPanel.Get();
    } else {
        isOfferZone = false;
    }
    // Zones without an offer, such as pay surfaces, also end up here on exit. They must not clear
    // isStay, or an offer still open in an overlapping zone could open a second time.
    if (!isOfferZone) return;
    SetActive(panel, false);
    // Cleared even when the panel was not found, since otherwise no later zone could open its
    // offer.
    isStay = false;
}

void DollarPickup::ShowVehicleOffer(Vehicle vehicle) {
    const VehiclePlan& plan = PlanOf(static_cast<int>(vehicle));
    TimerManager* countdown = Timer.Get();
    UIManager* ui = UIManager::instance.Get();
    if (countdown == nullptr || ui == nullptr) {
        engine::Log::Warning(kLogTag, std::string("the ") + plan.name + " offer has no countdown or user interface");
        return;
    }
    // Only marks the vehicle; the countdown's object is not activated until EnterVehicle, so an
    // offer uses up no riding time.
    countdown->*plan.flag = true;
    if (engine::Text* label = ui->RideNameText.Get()) label->text = plan.name;
    if (engine::Canvas* canvas = ui->PowerUpsCanvas.Get()) canvas->SetEnabled(true);
    if (engine::Image* picture = ui->RidePowerUpSprite.Get()) picture->sprite = ui->*plan.sprite;
    SetActive(ui->RideBoardCanvas, true);
    Advertising::LogEvent(plan.offerEvent);
}

void DollarPickup::ShowCarPopUp() { ShowVehicleOffer(Vehicle::Car); }

void DollarPickup::ShowPlanePopUp() { ShowVehicleOffer(Vehicle::Plane); }

void DollarPickup::ShowBikePopUp() { ShowVehicleOffer(Vehicle::Bike); }

void DollarPickup::ShowHovercraftPopUp() { ShowVehicleOffer(Vehicle::Hovercraft); }

void DollarPickup::EnableRidePowerUp() {
    TimerManager* countdown = Timer.Get();
    if (countdown == nullptr) {
        engine::Log::Warning(kLogTag, "vehicle grant without an offered countdown; only the panel closes");
    } else if (IsInAnyVehicle()) {
        engine::Log::Warning(kLogTag, "vehicle grant while a vehicle runs; ignored");
    } else {
        // The first flag found set on the offered countdown wins and ends the loop, so one call
        // grants at most one vehicle. If none is set, nothing is granted and the panel just
        // closes.
        for (Vehicle v : {Vehicle::Car, Vehicle::Bike, Vehicle::Hovercraft, Vehicle::Plane}) {
            const VehiclePlan& plan = PlanOf(static_cast<int>(v));
            if (!(countdown->*plan.flag)) continue;
            EnterVehicle(v);
            Advertising::LogEvent(plan.grantEvent);
            if (ParkManager* park = ParkManager::instance.Get()) SetActive(park->*plan.pickup, false);
            // The hidden pickup point sends no exit, so the next zone's offer must open at once.
            isStay = false;
            break;
        }
    }
    // Runs on every path, so a refused grant does not leave the panel open.
    if (UIManager* ui = UIManager::instance.Get()) ui->CloseBtn(ui->RideBoardCanvas.Get());
}

// Serves both a fresh grant and the return from a counter. It uses the countdown of the vehicle's
// own row rather than Timer, so it does not depend on an offer being open.
void DollarPickup::EnterVehicle(Vehicle vehicle) {
    const VehiclePlan& plan = PlanOf(static_cast<int>(vehicle));
    SetActive(dollarPos, false);
    if (TimerManager* countdown = (this->*plan.countdown).Get())
        countdown->gameObject()->SetActive(true);
    else
        engine::Log::Warning(kLogTag, std::string("the ") + plan.name + " has no countdown; it will not end");
    SetActive(playerModel, false);
    if (engine::SceneObject* model = (this->*plan.model).Get()) {
        // A vehicle that was parked or ended before was left at scale zero, so the model has to
        // grow back to full size, scale 1, to be seen.
        engine::Tweens::Scale(model, {.to = engine::Vec3::One() * 0.1f, .duration = 0.1f});
        model->SetActive(true);
        engine::Tweens::Scale(model, {.to = engine::Vec3::One(), .duration = 1.0f, .ease = engine::Ease::InOutSine});
    }
    this->*plan.granted = true;
    if (ThirdPersonController* controller = _thirdPersonController.Get()) controller->MoveSpeed = kVehicleSpeed;
}

// Undoes EnterVehicle and also works on a parked vehicle, where the model and speed steps merely
// repeat. Clearing the granted flag lets vehicle offers open again.
void DollarPickup::EndVehicle(Vehicle vehicle) {
    const VehiclePlan& plan = PlanOf(static_cast<int>(vehicle));
    SetActive(playerModel, true);
    this->*plan.granted = false;
    TimerManager* countdown = (this->*plan.countdown).Get();
    // A flag left set would let a later EnableRidePowerUp grant this vehicle again without a new
    // offer.
    if (countdown != nullptr) countdown->*plan.flag = false;
    ShrinkAway((this->*plan.model).Get());
    if (countdown != nullptr) countdown->gameObject()->SetActive(false);
    if (ThirdPersonController* controller = _thirdPersonController.Get()) controller->MoveSpeed = kWalkingSpeed;
    SetActive(dollarPos, true);
}

// Does the visible half of EndVehicle: walking model, walking speed and cash stack return. The
// granted flag, the countdown and its flag stay untouched, so the ride goes on running and new
// vehicle offers remain blocked.
void DollarPickup::ParkVehicle(Vehicle vehicle) {
    const VehiclePlan& plan = PlanOf(static_cast<int>(vehicle));
    SetActive(playerModel, true);
    ShrinkAway((this->*plan.model).Get());
    if (ThirdPersonController* controller = _thirdPersonController.Get()) controller->MoveSpeed = kWalkingSpeed;
    SetActive(dollarPos, true);
}

void DollarPickup::EnableCar() { EnterVehicle(Vehicle::Car); }

void DollarPickup::EnablePlane() { EnterVehicle(Vehicle::Plane); }

void DollarPickup::EnableBike() { EnterVehicle(Vehicle::Bike); }

void DollarPickup::EnableHovercraft() { EnterVehicle(Vehicle::Hovercraft); }

void DollarPickup::HideCarForTask() { ParkVehicle(Vehicle::Car); }

void DollarPickup::HidePlaneForTask() { ParkVehicle(Vehicle::Plane); }

void DollarPickup::HideBikeForTask() { ParkVehicle(Vehicle::Bike); }

void DollarPickup::HideHovercraftForTask() { ParkVehicle(Vehicle::Hovercraft); }

void DollarPickup::DisableCar() { EndVehicle(Vehicle::Car); }

void DollarPickup::DisablePlane() { EndVehicle(Vehicle::Plane); }

void DollarPickup::DisableBike() { EndVehicle(Vehicle::Bike); }

void DollarPickup::DisableHovercraft() { EndVehicle(Vehicle::Hovercraft); }

// Hides the park's board and shows the character's own. The hoverboard has its own flag and is not
// part of IsInAnyVehicle, so it does not hold back vehicle offers.
void DollarPickup::EnableHoverboard() {
    if (ParkManager* park = ParkManager::instance.Get()) SetActive(park->Hoverboard, false);
    isHoverboarding = true;
    ThirdPersonController* controller = _thirdPersonController.Get();
    if (controller != nullptr) controller->PlayIdleHoverboardingAnimation();
    SetActive(Hoverboard, true);
    if (controller != nullptr) controller->MoveSpeed = kHoverboardSpeed;
}

void DollarPickup::DisableHoverboard() {
    isHoverboarding = false;
    SetActive(Hoverboard, false);
    ThirdPersonController* controller = _thirdPersonController.Get();
    // The flag and the board are already reset here, so a missing controller skips only the speed
    // and animation state.
    if (controller == nullptr) return;
    controller->MoveSpeed = kWalkingSpeed;
    controller->ChangeStateToDefault();
}
