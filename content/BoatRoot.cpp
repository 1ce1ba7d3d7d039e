// The boat root, in build order: hidden first (so nothing under it wakes before the park shows
// it), then the sea and the park's pier, the walkable area that follows the ship, the overview
// view, the boat HUD and the traffic light, the levels, the ship templates and finally the level
// controller, whose references join them all. The park's boat fields are pointed in last.
#include "content/BoatRoot.h"

#include <cassert>
#include <memory>
#include <vector>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipUnlockingManager.h"
#include "content/BoatBuild.h"
#include "content/BoatLayout.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "park/visitors/GraphUpdateForCollider.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"
#include "park/interface/WaterMotion.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Chosen: the slider's range until the controller reads the route's length 2 s into a level.
constexpr float kInitialRouteMax = 4000.0f;
// Chosen: the walkable area around the ship covers the hull and a jetty on either side.
constexpr Vec3 kDeckAreaSize{26.0f, 6.0f, 26.0f};

struct Hud {
    engine::Canvas* canvas = nullptr;
    SceneObject* tapToStart = nullptr;
    SceneObject* boatSelector = nullptr;
    engine::Slider* progress = nullptr;
    engine::Text* levelNo = nullptr;
    engine::Text* levelSequence = nullptr;
};

struct Signal {
    engine::Canvas* canvas = nullptr;
    engine::Image* panel = nullptr;
    engine::Image* red = nullptr;
    engine::Image* green = nullptr;
};

engine::Text* Label(engine::World& world, SceneObject* parent, const char* name, const char* text) {
    auto* label = world.CreateObject(name, parent)->AddComponent<engine::Text>();
    label->text = text;
    label->color = engine::Color::White();
    label->fontSize = 28;
    return label;
}

/// The sea's surface and the pier; returns the pier's path-graph refreshers.
std::vector<GraphUpdateForCollider*> BuildSeaAndPier(engine::World& world, SceneObject* root) {
    SceneObject* sea = world.CreateObject("Sea", root);
    auto water = std::make_shared<engine::Material>();
    water->name = "SeaWater";
    sea->AddComponent<engine::MeshRenderer>()->materials.push_back(water);
    auto* flow = sea->AddComponent<WaterMotion>();
    flow->river = water;
    flow->offset = {0.02f, 0.01f};

    // The pier's top is the water line, level with the park's ground, so arriving passengers
    // walk straight on; its north end lands on the ground outside the forecourt's wall.
    SceneObject* pier = world.CreateObject("ParkPier", root);
    pier->transform().localPosition = {boat::kPierCenter.x, 0.0f, boat::kPierCenter.z};
    auto* planks = pier->AddComponent<engine::BoxCollider>();
    planks->size = {boat::kPierWidth, 1.0f, boat::kPierLength};
    planks->center = {0.0f, -0.5f, 0.0f};
    return {pier->AddComponent<GraphUpdateForCollider>()};
}

engine::VirtualCamera* BuildOverview(engine::World& world, SceneObject* root) {
    // Looks out over the routes from above the pier: the view between a level's start and the
    // moment the ship's own view comes up.
    SceneObject* o = world.CreateObject("BoatOverviewCamera", root);
    o->transform().localPosition = {boat::kPierCenter.x, 40.0f, boat::kPierCenter.z + 10.0f};
    o->transform().localRotation = engine::Quat::LookRotation(Vec3{0.0f, -40.0f, -120.0f});
    auto* cam = o->AddComponent<engine::VirtualCamera>();
    auto* noise = o->AddComponent<engine::CameraNoise>();
    noise->amplitudeGain = 0.0f;
    noise->frequencyGain = 0.0f;
    return cam;
}

Hud BuildHud(engine::World& world, SceneObject* root, BoatSceneManager* manager) {
    Hud hud;
    SceneObject* canvasObject = world.CreateObject("BoatCanvas", root);
    hud.canvas = canvasObject->AddComponent<engine::Canvas>();

    // Held to drive: press and release go to the controller, which relays them to the ship.
    SceneObject* drive = world.CreateObject("DriveControl", canvasObject);
    drive->AddComponent<engine::Image>()->sprite = {"DriveButton"};
    auto* hold = drive->AddComponent<engine::PointerEvents>();
    engine::Handle<BoatSceneManager> controller(manager);
    hold->onPointerDown.AddListener([controller] {
        if (BoatSceneManager* m = controller.Get()) m->SpeedUp();
    });
    hold->onPointerUp.AddListener([controller] {
        if (BoatSceneManager* m = controller.Get()) m->SpeedDown();
    });

    SceneObject* progress = world.CreateObject("RouteProgress", canvasObject);
    hud.progress = progress->AddComponent<engine::Slider>();
    hud.progress->interactable = false;
    hud.progress->minValue = 0.0f;
    hud.progress->maxValue = kInitialRouteMax;
    hud.progress->SetValueWithoutNotify(0.0f);

    hud.levelNo = Label(world, canvasObject, "LevelNo", " LEVEL RANDOM NO :1");
    hud.levelSequence = Label(world, canvasObject, "LevelSequence", " LEVEL NO :1");

    hud.tapToStart = world.CreateObject("TapToStart", canvasObject);
    hud.tapToStart->AddComponent<engine::Image>()->sprite = {"HoldHand"};
    Label(world, hud.tapToStart, "TapToStartText", "HOLD TO SAIL");

    // The ship carousel belongs to the ship-unlocking manager in the park's screens; the button
    // reaches it when pressed.
    hud.boatSelector = world.CreateObject("BoatSelector", canvasObject);
    hud.boatSelector->AddComponent<engine::Image>()->sprite = {"ShipSelectorButton"};
    hud.boatSelector->AddComponent<engine::Button>()->onClick.AddListener([] {
        if (ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get()) ships->ShowShipSelection();
    });
    Label(world, hud.boatSelector, "BoatSelectorText", "SHIPS");
    return hud;
}

Signal BuildTrafficSignal(engine::World& world, SceneObject* root) {
    // Off until the ship enters a barrier's zone; the barrier then shows the panel and lights
    // one lamp at a time.
    Signal signal;
    SceneObject* canvasObject = world.CreateObject("TrafficSignalCanvas", root);
    signal.canvas = canvasObject->AddComponent<engine::Canvas>();
    signal.canvas->raycasterEnabled = false;
    signal.canvas->SetEnabled(false);
    SceneObject* panel = world.CreateObject("TrafficSignal", canvasObject);
    signal.panel = panel->AddComponent<engine::Image>();
    signal.panel->sprite = {"TrafficLight"};
    panel->SetActive(false);
    signal.red = world.CreateObject("Red", panel)->AddComponent<engine::Image>();
    signal.red->sprite = {"LampRed"};
    signal.red->color = engine::Color::Red();
    signal.green = world.CreateObject("Green", panel)->AddComponent<engine::Image>();
    signal.green->sprite = {"LampGreen"};
    signal.green->color = engine::Color::Green();
    return signal;
}

}  // namespace

SceneObject* BuildBoatRoot(engine::World& world, ParkManager* park) {
    assert(park != nullptr && "the boat root is built into a park");
    SceneObject* root = world.CreateObject("BoatScene");
    root->SetActive(false);

    const std::vector<GraphUpdateForCollider*> landing = BuildSeaAndPier(world, root);

    SceneObject* deckArea = world.CreateObject("LocalNavMesh", root);
    auto* navMesh = deckArea->AddComponent<engine::NavMeshBuilder>();
    navMesh->size = kDeckAreaSize;

    engine::VirtualCamera* overview = BuildOverview(world, root);

    SceneObject* managerObject = world.CreateObject("BoatSceneManager", root);
    auto* manager = managerObject->AddComponent<BoatSceneManager>();
    const Hud hud = BuildHud(world, root, manager);
    const Signal signal = BuildTrafficSignal(world, root);

    SceneObject* levels = world.CreateObject("Levels", root);
    for (const boat::LevelPlan& plan : boat::kLevels)
        manager->Levels.push_back(boat::BuildLevel(world, levels, plan));
    for (const boat::ShipPlan& plan : boat::kShips)
        manager->Boats.push_back(boat::BuildShipTemplate(world, plan, landing));

    manager->localNavMeshBuilder = navMesh;
    manager->BoatCamera = overview;
    manager->noise = overview->GetComponent<engine::CameraNoise>();
    manager->BoatSceneHud = hud.canvas;
    manager->TrafficSignal = signal.canvas;
    manager->CurrentLevel = manager->Levels.front();
    manager->TapToStart = hud.tapToStart;
    manager->BoatSelector = hud.boatSelector;
    manager->progressBar = hud.progress;
    manager->LevelNo = hud.levelNo;
    manager->LevelSequence = hud.levelSequence;
    // The running ship's follower, drive and object come with the ship each level start spawns.
    // The park claims ships and checks ship numbers while the boat root is still hidden.
    manager->Register();

    if (park == nullptr) {
        engine::Log::Error("boat", "boat root built without a park manager; the park cannot reach it");
        return root;
    }
    manager->parentNpc = park->parentNpc;
    if (!park->parentNpc)
        engine::Log::Warning("boat", "the park has no visitor parent; arriving passengers keep the ship's");

    park->BoatScene = root;
    park->BoatCanvas = hud.canvas;  // the HUD the boat levels hide and show is the park's boat canvas
    park->BoatCamera = overview->gameObject();
    park->TrafficSignalUI = signal.canvas;
    park->TrafficSignal = signal.panel;
    park->Red = signal.red;
    park->Green = signal.green;

    // The screen holder may be built before or after the boat root; whichever comes second joins them.
    UIManager* screens = park->uIManager.Get();
    if (screens == nullptr) screens = world.FindFirst<UIManager>();
    if (screens != nullptr && !screens->BoatSceneCanvas) screens->BoatSceneCanvas = hud.canvas;
    return root;
}

}  // namespace content
