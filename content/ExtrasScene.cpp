// A stage for the components the park scene does not place: the paper-carrying runner with its
// table, delivery point and loose bills, the plain runner, the office desk, the cube stack and
// the hoverboard, seen from above by the main camera. The game never loads it.
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/Animator.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "park/core/SceneNames.h"
#include "park/extras/CubeStack.h"
#include "park/extras/HoverboardController.h"
#include "park/extras/Movement.h"
#include "park/extras/PlayerManager.h"
#include "park/extras/workDesk.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec3;

namespace L {
constexpr Vec3 kCamera{0.0f, 18.0f, -14.0f};
// The runner starts midway between the table at x 6 and the drop station at x -6, so a full
// delivery run crosses 12 m.
constexpr Vec3 kRunner{0.0f, 0.0f, -4.0f};
constexpr Vec3 kTable{6.0f, 0.0f, -4.0f};
constexpr Vec3 kDropStation{-6.0f, 0.0f, -4.0f};
constexpr Vec3 kLooseBill{0.0f, 0.0f, -8.0f};
constexpr Vec3 kWalker{8.0f, 0.0f, -10.0f};
constexpr Vec3 kOffice{-8.0f, 0.0f, 6.0f};
constexpr Vec3 kHoverboard{8.0f, 0.5f, 6.0f};
constexpr int kTablePapers = 8;
constexpr int kDeskPapers = 3;
constexpr int kBillSpots = 2;
// Vertical step between stacked papers, so the eight on the table rise from 1.00 m to 1.14 m and
// the three on the desk from 0.80 m to 0.84 m.
constexpr float kPaperSpacing = 0.02f;
}  // namespace L

std::shared_ptr<engine::Material> Paint(const char* name, engine::Color color) {
    return std::make_shared<engine::Material>(engine::Material{name, color, {}});
}

SceneObject* Place(engine::World& world, const std::string& name, SceneObject* parent, Vec3 position) {
    SceneObject* object = world.CreateObject(name, parent);
    // The position is in world space even when there is a parent, which is why callers add the
    // parent's own position to a child's offset.
    object->transform().SetPosition(position);
    return object;
}

/// A solid block the runner's look ahead meets, inside a larger zone of the same tag that tells
/// the runner it left.
void AddBlockAndZone(SceneObject* object, std::string_view tag) {
    object->tag = std::string(tag);
    auto* block = object->AddComponent<engine::BoxCollider>();
    block->size = {1.2f, 1.2f, 1.2f};
    block->center = {0.0f, 0.4f, 0.0f};
    // The block reaches 0.6 m out from the object and the zone 1.5 m, so the zone ends 0.9 m
    // beyond the block's side. Keep the zone the larger of the two, or the block could stop the
    // runner before it has entered the zone.
    auto* zone = object->AddComponent<engine::BoxCollider>();
    zone->isTrigger = true;
    zone->size = {3.0f, 2.0f, 3.0f};
    zone->center = {0.0f, 0.5f, 0.0f};
}

SceneObject* AddRenderer(engine::World& world, const std::string& name, SceneObject* parent, Vec3 position,
                         bool shown) {
    SceneObject* object = Place(world, name, parent, position);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->materials.push_back(Paint(name.c_str(), {0.9f, 0.85f, 0.3f, 1.0f}));
    // Switches only the renderer, so an object made with shown false is still active and can be
    // found as a child; enabling its renderer is enough to make it appear.
    renderer->SetEnabled(shown);
    return object;
}

void BuildPaperRun(engine::World& world) {
    // The table holds a pile of papers; the runner takes child 1 while three or more are left.
    SceneObject* table = Place(world, "PaperTable", nullptr, L::kTable);
    // The block and zone are components of the table itself, not child objects, so the table's
    // children are papers only and child 0 is Paper0.
    AddBlockAndZone(table, Tags::table);
    for (int i = 0; i < L::kTablePapers; ++i)
        Place(world, "Paper" + std::to_string(i), table,
              L::kTable + Vec3{0.0f, 1.0f + L::kPaperSpacing * static_cast<float>(i), 0.0f});

    // The drop station: the delivery point, then the sign its drop switches off.
    SceneObject* station = Place(world, "DropStation", nullptr, L::kDropStation);
    // Order under the station counts: PaperDrop is child 0 and DropSign child 1, so anything added
    // here belongs after them.
    SceneObject* drop = Place(world, "PaperDrop", station, L::kDropStation);
    AddBlockAndZone(drop, Tags::pp);
    AddRenderer(world, "DropSign", station, L::kDropStation + Vec3{0.0f, 2.5f, 0.0f}, true);

    SceneObject* bill = Place(world, "LooseBill", nullptr, L::kLooseBill);
    bill->tag = std::string(Tags::dollar);
    auto* billZone = bill->AddComponent<engine::SphereCollider>();
    billZone->isTrigger = true;
    billZone->radius = 0.5f;
    // The centre is raised by the sphere's own radius, so it rests on the ground, spanning y 0 to
    // 1.
    billZone->center = {0.0f, 0.5f, 0.0f};

    SceneObject* runner = Place(world, "PaperRunner", nullptr, L::kRunner);
    auto* animator = runner->AddComponent<engine::Animator>();
    for (std::string_view name : {AnimatorParams::run, AnimatorParams::carry, AnimatorParams::RunWithPapers,
                                  AnimatorParams::idle})
        animator->DeclareBool(name);
    auto* body = runner->AddComponent<engine::RigidBody>();
    body->isKinematic = true;
    // This scene builds no ground collider, so a runner left to gravity would have nothing to land
    // on.
    body->useGravity = false;
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.8f;
    capsule->center = {0.0f, 0.9f, 0.0f};
    auto* carrier = runner->AddComponent<PlayerManager>();
    carrier->playerSpeed = 5.0f;
    // Papers are held 1 m up and 0.4 m forward, just outside the 0.35 m capsule. As a child of the
    // runner, the anchor moves and turns with it.
    SceneObject* anchor = Place(world, "CarryAnchor", runner, L::kRunner + Vec3{0.0f, 1.0f, 0.4f});
    carrier->paperPlace = anchor;
}

void BuildWalker(engine::World& world) {
    SceneObject* walker = Place(world, "Walker", nullptr, L::kWalker);
    walker->AddComponent<Movement>()->playerSpeed = 3.0f;
}

void BuildOffice(engine::World& world) {
    SceneObject* office = Place(world, "Office", nullptr, L::kOffice);
    // The office's children are made in the order Desk, BillSpots, Worker, DoneLamp; a new one has
    // to go before the lamp to keep it last.
    SceneObject* desk = Place(world, "Desk", office, L::kOffice);
    auto* work = desk->AddComponent<workDesk>();
    for (int i = 0; i < L::kDeskPapers; ++i)
        Place(world, "DeskPaper" + std::to_string(i), desk,
              L::kOffice + Vec3{0.0f, 0.8f + L::kPaperSpacing * static_cast<float>(i), 0.0f});
    SceneObject* spots = Place(world, "BillSpots", office, L::kOffice);
    for (int i = 0; i < L::kBillSpots; ++i)
        Place(world, "BillSpot" + std::to_string(i), spots, L::kOffice + Vec3{1.0f + 0.5f * static_cast<float>(i), 0.0f, 0.5f});
    SceneObject* worker = Place(world, "Worker", office, L::kOffice + Vec3{0.0f, 0.0f, -1.0f});
    auto* workerAnimator = worker->AddComponent<engine::Animator>();
    workerAnimator->DeclareBool(AnimatorParams::work);
    // Last under the office: the lamp the finished pile switches on.
    AddRenderer(world, "DoneLamp", office, L::kOffice + Vec3{0.0f, 2.0f, 0.0f}, false);

    SceneObject* template_ = world.CreateTemplate("DeskBill");
    template_->AddComponent<engine::MeshRenderer>()->materials.push_back(Paint("DeskBill", {0.3f, 0.75f, 0.35f, 1.0f}));
    template_->transform().localScale = Vec3::One() * 0.1f;
    work->female_anim = workerAnimator;
    work->DollarPlace = spots;
    work->Dollar = template_;

    SceneObject* canvasObject = world.CreateObject("ExtrasCanvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* button = world.CreateObject("WorkButton", canvasObject)->AddComponent<engine::Button>();
    // The button hangs under the canvas and not the office, so it may outlive the desk. The
    // listener keeps a handle rather than the raw pointer, and a click does nothing once Get
    // returns null.
    engine::Handle<workDesk> deskHandle(work);
    button->onClick.AddListener([deskHandle] {
        if (workDesk* d = deskHandle.Get()) d->Work();
    });
}

void BuildCubes(engine::World& world) {
    SceneObject* cube = world.CreateTemplate("Cube");
    cube->AddComponent<engine::MeshRenderer>()->materials.push_back(Paint("Cube", {0.6f, 0.6f, 0.9f, 1.0f}));
    world.CreateObject("CubeStack")->AddComponent<CubeStack>()->cubeTemplate = cube;
}

void BuildHoverboard(engine::World& world) {
    SceneObject* board = Place(world, "Hoverboard", nullptr, L::kHoverboard);
    auto* body = board->AddComponent<engine::RigidBody>();
    body->useGravity = false;  // it floats: nothing below it to stand on
    board->AddComponent<engine::BoxCollider>()->size = {0.8f, 0.2f, 1.6f};
    board->AddComponent<HoverboardController>();
}

}  // namespace

// The five builders pass nothing to each other, so one can be moved or dropped without touching
// the rest.
void BuildExtrasScene(engine::World& world) {
    BuildPaperRun(world);
    BuildWalker(world);
    BuildOffice(world);
    BuildCubes(world);
    BuildHoverboard(world);
    // Last, as in the other scenes: the camera the runners' pointer rays start from.
    SceneObject* camera = Place(world, "MainCamera", nullptr, L::kCamera);
    camera->tag = std::string(Tags::MainCamera);
    // From 18 m up and 14 m back, this looks down at about 52 degrees on the origin, roughly the
    // middle of the stations.
    camera->transform().LookAt({0.0f, 0.0f, 0.0f});
    camera->AddComponent<engine::Camera>();
}

}  // namespace content
