// The park's zones and characters beside the segments: the main money pile and the reward piles,
// the offer zones and vehicles, the departure point and ship stand, the VIP stand with its boat
// and cool-down, the juggler, and the onboarding's pointers and pan cameras wired to what they
// point at. Zones that the game shows later (reward piles, the departure point, the VIP stand)
// start hidden.
#include <string>

#include "content/ParkBuilder.h"
#include "park/core/SceneNames.h"
#include "engine/Animator.h"
#include "engine/Rendering.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "boat/SceneSwitch.h"
#include "park/character/CameraChangeController.h"
#include "park/character/DirectionArrow.h"
#include "park/money/DollarPickup.h"
#include "park/money/JokerDollarPickup.h"
#include "park/money/JugglerManager.h"
#include "park/money/MoneyStockPile.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/counters/TicketCounter.h"
#include "park/unlocks/UnlockLand.h"
#include "park/unlocks/UnlockManager.h"
#include "park/interface/VipSpawner.h"
#include "park/interface/VipTimerManager.h"

namespace content::park {

namespace L = content::layout;

namespace {
SceneObject* PlaceModel(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position) {
    SceneObject* o = Place(ctx, name, parent, position);
    o->AddComponent<engine::MeshRenderer>();
    return o;
}

SceneObject* PlaceOffer(Context& ctx, SceneObject* parent, const L::ZonePlan& plan) {
    SceneObject* zone = Place(ctx, plan.name, parent, plan.position);
    AddZone(zone, plan.tag);
    PlaceModel(ctx, std::string(plan.tag) + "Model", zone, plan.position);
    return zone;
}

MoneyStockPile* PlaceRewardPile(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position,
                                std::string_view saveKey) {
    MoneyStockPile* pile = PlacePile(ctx, name, parent, position, saveKey);
    pile->rewardedAmount = true;  // rebuilt from its key each time the reward shows it
    pile->gameObject()->SetActive(false);
    return pile;
}
}  // namespace

void BuildZones(Context& ctx) {
    ParkManager* pm = ctx.park;
    SceneObject* zones = ctx.world.CreateObject("Zones");

    // Outside the gate: where the boat levels' earnings land and the onboarding starts.
    MoneyStockPile* mainPile = PlacePile(ctx, "MainMoneyPile", zones, L::kMainPile, GameConstants::NpcCollectionPileKey);
    mainPile->isShipMoneyStockPile = true;
    ctx.built.mainPile = mainPile;
    pm->MoneyStackPos = mainPile->gameObject();
    pm->OutsideGateMoneyStack = mainPile->gameObject();
    pm->OutsideGateMoneyStackCamera =
        PlacePanCamera(ctx, "MainMoneyPileCamera", L::kMainPileCamera, mainPile->gameObject());

    pm->BriefcaseObj = PlaceOffer(ctx, zones, L::kBriefcaseZone);
    pm->BriefcaseRwd = PlaceRewardPile(ctx, "BriefcasePile", zones, L::kBriefcasePile, GameConstants::BriefcasePileKey)->gameObject();
    pm->InvestorObj = PlaceOffer(ctx, zones, L::kInvestorZone);
    pm->InvestorRwd = PlaceRewardPile(ctx, "InvestorPile", zones, L::kInvestorPile, GameConstants::InvestorPileKey)->gameObject();
    ctx.built.investorPointer = PlacePointer(ctx, "InvestorPointer", zones, L::kInvestorZone.position);

    pm->CarPoint = PlaceOffer(ctx, zones, L::kCarZone);
    pm->BikePoint = PlaceOffer(ctx, zones, L::kBikeZone);
    pm->PlanePoint = PlaceOffer(ctx, zones, L::kPlaneZone);
    pm->HovercraftPoint = PlaceOffer(ctx, zones, L::kHovercraftZone);
    SceneObject* cheerleader = PlaceOffer(ctx, zones, L::kCheerleaderZone);
    ctx.built.powerUpZones = {pm->CarPoint, pm->BikePoint, pm->PlanePoint, pm->HovercraftPoint, cheerleader};
    // Around the departure point: the guidance arrow hides while the character is there.
    SceneObject* arrowZone = Place(ctx, L::kPointingArrowZone.name, zones, L::kPointingArrowZone.position);
    AddZone(arrowZone, L::kPointingArrowZone.tag, L::kPointingArrowZoneSize);

    pm->Hoverboard = PlaceModel(ctx, "HoverboardPickup", zones, L::kHoverboard);
    pm->m_dollarpickup->HoverBoardTriggerObj = pm->Hoverboard;
    ctx.built.parkSign = PlaceModel(ctx, "WelcomeSign", zones, {0.0f, 0.0f, -37.5f});

    // The departure point by the ship stand; the onboarding or the finished tutorial opens it.
    SceneObject* stand = PlaceModel(ctx, "ShipStand", zones, L::kShipStand);
    SceneObject* departure = Place(ctx, "DeparturePoint", zones, L::kDeparturePoint);
    AddZone(departure, "Untagged");
    auto* shift = departure->AddComponent<SceneSwitch>();
    shift->switchingTime = 3.0f;  // chosen: long enough not to leave by walking across it
    shift->progressBar = AddFillBar(ctx, departure, "TimerRing", {0.0f, 0.05f, 0.0f});
    SceneObject* center = Place(ctx, "Center", departure, L::kDeparturePoint);
    FaceToward(center, L::kShipStand);
    shift->centeroftrigger = center;
    departure->SetActive(false);
    pm->SceneShiftingPoint = departure;
    pm->ShipPointPointer = PlacePointer(ctx, "ShipPointPointer", zones, L::kDeparturePoint);
    pm->cameraChangeController->ShipStandCamera = PlacePanCamera(ctx, "ShipStandCamera", L::kShipStandCamera, stand);

    // The VIP: the stand offers one, the boat brings it in the cut-scene, the cool-down's end
    // brings the stand and the moored ship back. The cool-down is on from launch: it counts only
    // once the onboarding is over, so on later launches the stand opens 20 s in.
    SceneObject* vipStand = Place(ctx, "VipStandPoint", zones, L::kVipStand);
    AddZone(vipStand, "Untagged");
    auto* vip = vipStand->AddComponent<VipSpawner>();
    vip->switchingTime = 2.0f;  // chosen: a short hold, the offer is a popup
    vip->progressBar = AddFillBar(ctx, vipStand, "HoldRing", {0.0f, 0.05f, 0.0f});
    vipStand->SetActive(false);
    SceneObject* vipBoat = PlaceModel(ctx, "VipBoatCutScene", zones, L::kVipBoat);
    vipBoat->SetActive(false);
    SceneObject* vipShip = PlaceModel(ctx, "VipShip", zones, L::kVipShip);
    vipShip->SetActive(false);
    SceneObject* vipTimer = Place(ctx, "VipTimer", zones, L::kVipStand + Vec3{0.0f, 3.5f, 0.0f});
    auto* cooldown = vipTimer->AddComponent<VipTimerManager>();
    cooldown->timerText = AddLabel(ctx, vipTimer, "TimerText", {}, "00:20");
    cooldown->VIPTriggerObj = vipStand;
    cooldown->VIPCutScene = vipBoat;
    cooldown->VIPShipModel = vipShip;
    pm->VipStandPoint = vipStand;
    pm->VipBoatCutScene = vipBoat;
    pm->VipTimer = vipTimer;
    pm->cutsceneCamObj = PlacePanCamera(ctx, "VipCutsceneCamera", L::kVipCamera, vipBoat);
}

void BuildJuggler(Context& ctx) {
    ParkManager* pm = ctx.park;
    JugglerManager* manager = pm->jugglerManager;
    SceneObject* path = ctx.world.CreateObject("JugglerPath");
    int n = 0;
    for (Vec3 point : L::kJugglerPoints)
        manager->MovementPoints.emplace_back(Place(ctx, "JugglerPoint" + std::to_string(n++), path, point));

    SceneObject* juggler = Place(ctx, "Juggler", nullptr, L::kJugglerStart);
    juggler->tag = Tags::NPC;
    const WalkerParts parts = AddWalkerParts(juggler, 3.0f);  // chosen: a stroll, slower than the visitors
    auto* npc = juggler->AddComponent<NpcController>();
    npc->aiDestination = NpcController::AIDestination::Others;  // never asks a gate
    WireWalker(ctx, npc, parts);

    // Touching the juggler hands its bills over.
    auto* reach = juggler->AddComponent<engine::SphereCollider>();
    reach->isTrigger = true;
    reach->radius = 1.5f;
    reach->center = {0.0f, 1.0f, 0.0f};
    auto* cash = juggler->AddComponent<JokerDollarPickup>();
    PlaceModel(ctx, "Model", juggler, L::kJugglerStart);
    SceneObject* stack = ctx.world.CreateObject("MoneyStack", juggler);
    stack->transform().localPosition = {0.0f, 1.1f, -0.4f};
    SceneObject* spawn = ctx.world.CreateObject("BillSpawn", juggler);
    spawn->transform().localPosition = {0.0f, 3.2f, 0.6f};  // above the juggled balls
    cash->dollarPos = stack;
    cash->DollarObject = ctx.assets.bill;
    cash->DollarInstantiatePoint = spawn;
    cash->originalPosition = {0.0f, 0.004f, 0.0f};  // as the character's stack
    cash->rotationSpeed = 3.0f;                     // chosen: radians per second
    cash->maxRotationAngle = 4.0f;                  // chosen: degrees

    manager->JugglerRef = juggler;
    manager->Player = pm->PlayerController->gameObject();
    pm->Joker = juggler;
}

void BuildOnboarding(Context& ctx) {
    ParkManager* pm = ctx.park;
    OnboardingTutorial* tutorial = pm->onboardingTutorial;
    const Built& b = ctx.built;
    SceneObject* pointers = ctx.world.CreateObject("OnboardingPointers");
    auto pointerOver = [&](const std::string& name, SceneObject* target) {
        return PlacePointer(ctx, name, pointers, target->transform().Position());
    };
    auto camOn = [&](const std::string& name, SceneObject* target) {
        return PlacePanCamera(ctx, name, target->transform().Position() + Vec3{0.0f, 9.0f, -9.0f}, target);
    };

    SceneObject* chairSwingCounter = b.counterRoots[4];
    SceneObject* mainCounter1 = b.counterRoots[0];
    SceneObject* mainCounter2 = b.counterRoots[1];
    SceneObject* candyCounter = b.counterRoots[L::kActivityCounter];
    SceneObject* candySurface = b.surfaces[1]->gameObject();

    tutorial->tutorialobject = {
        {chairSwingCounter, camOn("TutorialChairSwingCounterCam", chairSwingCounter)},
        {mainCounter1, camOn("TutorialMainCounter1Cam", mainCounter1)},
        {candyCounter, camOn("TutorialCottonCandyCounterCam", candyCounter)},
        {candySurface, camOn("TutorialCottonCandySurfaceCam", candySurface)},
    };
    // The last entry goes only with the first launches' reset and is back on later launches.
    tutorial->TutorialSequenceObjects = {b.queueRoots[0], pm->BriefcaseObj, pm->InvestorObj, b.parkSign};
    tutorial->ChairSwingUnlockSurfaceNew = b.surfaces[0]->gameObject();
    tutorial->mainCounter2 = mainCounter2;
    tutorial->mainCounter2StandPoint = b.counters[1]->centeroftrigger;
    tutorial->mainCounter2Cam = camOn("MainCounter2Cam", mainCounter2);
    tutorial->arrowPointerMainCounter2 = pointerOver("MainCounter2Arrow", mainCounter2);
    tutorial->arrowPointerMainCounter1Manager =
        pointerOver("MainCounter1ManagerArrow", b.managerSpots[0]->gameObject());
    tutorial->arrowPointerMainCounter1 = pointerOver("MainCounter1Arrow", mainCounter1);
    tutorial->chairSwingArrow = pointerOver("ChairSwingCounterArrow", chairSwingCounter);
    tutorial->ChairSwingCounterQueue2 = b.queueRoots[2];
    tutorial->FerrisWheelUnlockSurface = b.surfaces[6]->gameObject();
    tutorial->PowerUpsRides.assign(b.powerUpZones.begin(), b.powerUpZones.end());
    // A marker over the pile, not the pile: the onboarding hides it when the character collects
    // any pile, and the pile itself must stay to take the boat levels' rewards.
    tutorial->MainParkMoneyStockPile = pointerOver("MainMoneyPileArrow", b.mainPile->gameObject());
    tutorial->CottonCandyCounter = candyCounter;
    tutorial->CottonCandyArrow = pointerOver("CottonCandyCounterArrow", candyCounter);
    tutorial->VipStandPointArrow = pointerOver("VipStandArrow", pm->VipStandPoint);
    tutorial->InvestorCam = camOn("InvestorCam", pm->InvestorObj);
    tutorial->InvestorPointer = b.investorPointer;
    tutorial->ChairSwingCam = camOn("ChairSwingCam", b.rides[0]->gameObject());
    tutorial->CottonCandyCam = camOn("CottonCandyCam", b.rides[1]->gameObject());
    tutorial->FerrisWheelCam = camOn("FerrisWheelCam", b.rides[6]->gameObject());

    CameraChangeController* prompt = pm->cameraChangeController;
    prompt->tpsController = pm->PlayerController;
    prompt->DirectionArrow = pm->PlayerController->mDirectionArrow->arrow;
}

}  // namespace content::park
