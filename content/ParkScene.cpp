// The park scene (build index 1): the central managers first (the park manager, then audio,
// cameras, onboarding and the juggler's manager), the shared assets, the park itself, its
// visitors and the player character, and last the main camera, which must come after everything
// that moves a camera target so that its brain writes the view after them in each late frame.
// The screen user interface and the boat root are built by their own builders at the end.
#include <string>

#include "boat/RagdollForce.h"
#include "content/BoatRoot.h"
#include "content/ParkBuilder.h"
#include "content/ParkUI.h"
#include "content/Scenes.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Rendering.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/InputHolder.h"
#include "engine/input/TouchStick.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RigidBody.h"
#include "park/interface/AudioManager.h"
#include "park/character/CameraChangeController.h"
#include "park/character/Cinetouch.h"
#include "park/character/DirectionArrow.h"
#include "park/money/DollarPickup.h"
#include "park/money/JugglerManager.h"
#include "park/visitors/NavmeshAi.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/character/PlayerCameraControl.h"
#include "park/character/SingleJoystick.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/SceneNames.h"

namespace content {

namespace park {
namespace L = content::layout;

namespace {
engine::AudioSource* AddSource(Context& ctx, SceneObject* parent, const std::string& name,
                               const engine::AudioClip& clip, bool loop) {
    auto* source = ctx.world.CreateObject(name, parent)->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = loop;
    source->playOnAwake = false;
    return source;
}
}  // namespace

void BuildCentralManagers(Context& ctx) {
    SceneObject* managerObject = ctx.world.CreateObject("ParkManager");
    ParkManager* pm = managerObject->AddComponent<ParkManager>();
    ctx.park = pm;
    // The park's own music: switched off during boat levels and back on at the return.
    auto* music = managerObject->AddComponent<engine::AudioSource>();
    music->clip = {"ParkMusic", 96.0f};
    music->loop = true;

    ctx.assets.mixer = std::make_shared<engine::AudioMixer>("GameMixer");
    ctx.assets.mixer->ExposeParameter(MixerParams::MasterVolume, 0.0f);
    ctx.assets.mixer->ExposeParameter(MixerParams::AmbianceMusic, 0.0f);
    pm->audioMixer = ctx.assets.mixer;

    SceneObject* audioObject = ctx.world.CreateObject("AudioManager");
    auto* audio = audioObject->AddComponent<AudioManager>();
    audio->UnlockingLandSource = AddSource(ctx, audioObject, "UnlockingLand", {"LandUnlocked", 1.6f}, false);
    audio->DollarPickupOnce = AddSource(ctx, audioObject, "DollarPickup", {"CashPickup", 0.5f}, false);
    audio->NpcEarningDollar = AddSource(ctx, audioObject, "NpcEarning", {"TicketSold", 0.4f}, false);
    audio->DollarThrowing = AddSource(ctx, audioObject, "DollarThrowing", {"CashStream", 1.8f}, false);
    audio->UIBtnAudioSource = AddSource(ctx, audioObject, "UIButtons", {}, false);
    audio->BoatAmbienceAudioSource = AddSource(ctx, audioObject, "BoatAmbience", {"Seagulls", 30.0f}, true);
    audio->BoatBgAudioSource = AddSource(ctx, audioObject, "BoatBackground", {"BoatTheme", 60.0f}, true);
    audio->BoatNPCSittingAudioSource = AddSource(ctx, audioObject, "BoatSitting", {"SitDown", 0.3f}, false);
    audio->DollarThrowingSingleShot = {"CashFlick", 0.35f};
    audio->BoatChangingClip = {"ShipSwap", 0.5f};
    audio->UIMainClip = {"Click", 0.1f};
    audio->_audioMixer = ctx.assets.mixer;

    SceneObject* cameraChange = ctx.world.CreateObject("CameraChangeController");
    pm->cameraChangeController = cameraChange->AddComponent<CameraChangeController>();

    SceneObject* onboarding = ctx.world.CreateObject("OnboardingTutorial");
    pm->onboardingTutorial = onboarding->AddComponent<OnboardingTutorial>();

    SceneObject* juggler = ctx.world.CreateObject("JugglerManager");
    pm->jugglerManager = juggler->AddComponent<JugglerManager>();

    ctx.cameraRoot = ctx.world.CreateObject("Cameras");
}

namespace {
// The body a visitor thrown off a ship becomes: hidden parts under one holder, flung apart and
// removed a second later, with a cry from a voice that stays with the visitor.
void AddRagdoll(Context& ctx, SceneObject* visitor) {
    SceneObject* holder = ctx.world.CreateObject("Ragdoll", visitor);
    holder->transform().localPosition = {0.0f, 1.0f, 0.0f};
    auto* thrower = visitor->AddComponent<RagdollForce>();
    const struct {
        const char* name;
        Vec3 at;
        float mass;
    } parts[] = {{"Torso", {0.0f, 0.0f, 0.0f}, 4.0f}, {"Head", {0.0f, 0.6f, 0.0f}, 1.0f}};
    for (const auto& p : parts) {
        SceneObject* part = ctx.world.CreateObject(p.name, holder);
        part->transform().localPosition = p.at;
        auto* body = part->AddComponent<engine::RigidBody>();
        body->mass = p.mass;
        part->SetActive(false);
        thrower->ragdollRigidbodies.push_back(body);
    }
    thrower->animator = visitor->GetComponent<engine::Animator>();
    SceneObject* voiceObject = ctx.world.CreateObject("CrashVoice", visitor);
    auto* voice = voiceObject->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    thrower->audioSource = voice;
    thrower->crashingNpcClips = {{"NpcCrashCry", 1.0f}, {"NpcCrashShout", 0.8f}};
}

// A visitor as the park and the boat levels instantiate it: the grid walker for the park, and a
// disabled navigation agent with its walker for the boat deck (removed on entering the park).
SceneObject* MakeVisitorTemplate(Context& ctx, const std::string& name, std::string_view tag,
                                 NpcController::NpcType type, engine::Color shirt) {
    SceneObject* t = ctx.world.CreateTemplate(name);
    t->tag = tag;

    const WalkerParts parts = AddWalkerParts(t, 5.0f);  // the speed-up's reset value is the park's walking speed
    auto* agent = t->AddComponent<engine::NavAgent>();
    agent->stoppingDistance = 0.1f;
    agent->SetEnabled(false);
    auto* walker = t->AddComponent<NavmeshAi>();

    SceneObject* model = ctx.world.CreateObject("Model", t);
    model->AddComponent<engine::MeshRenderer>()->materials.push_back(
        std::make_shared<engine::Material>(engine::Material{name + "Shirt", shirt, {}}));

    // The arms that hold a candy: a ragdoll rig that is stripped before it is first shown.
    SceneObject* rig = ctx.world.CreateObject("HoldingRig", t);
    rig->transform().localPosition = {0.0f, 1.2f, 0.2f};
    engine::RigidBody* previous = nullptr;
    for (const char* armName : {"UpperArm", "Forearm"}) {
        SceneObject* arm = ctx.world.CreateObject(armName, previous ? previous->gameObject() : rig);
        arm->transform().localPosition = {0.0f, 0.0f, 0.15f};
        arm->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.1f, 0.3f};
        auto* body = arm->AddComponent<engine::RigidBody>();
        body->isKinematic = true;
        arm->AddComponent<engine::CharacterJoint>()->connectedBody = previous;
        previous = body;
    }
    SceneObject* candy = ctx.world.CreateObject("Candy", previous->gameObject());
    candy->transform().localPosition = {0.0f, 0.1f, 0.2f};
    candy->AddComponent<engine::MeshRenderer>()->materials.push_back(ctx.assets.candyMaterials.front());
    candy->SetActive(false);
    rig->SetActive(false);
    AddRagdoll(ctx, t);

    auto* npc = t->AddComponent<NpcController>();
    npc->npcType = type;
    WireWalker(ctx, npc, parts);
    npc->mNavmeshAi = walker;
    npc->mNavAgent = agent;
    npc->FindAvailableTicketCounterList = ctx.assets.gateEvents;
    npc->RigObject = rig;
    npc->HoldingObject = candy;
    npc->CottonCandyMaterials = ctx.assets.candyMaterials;
    return t;
}

SceneObject* PlaceMarker(Context& ctx, const std::string& name, SceneObject* parent, Vec3 position,
                         Vec3 facing = L::kNorth) {
    SceneObject* o = Place(ctx, name, parent, position);
    Face(o, facing);
    return o;
}
}  // namespace

void BuildVisitors(Context& ctx) {
    ParkManager* pm = ctx.park;
    const struct {
        const char* name;
        engine::Color shirt;
    } looks[] = {{"VisitorRed", {0.85f, 0.2f, 0.2f, 1}},
                 {"VisitorBlue", {0.2f, 0.4f, 0.9f, 1}},
                 {"VisitorGreen", {0.25f, 0.7f, 0.3f, 1}},
                 {"VisitorYellow", {0.95f, 0.8f, 0.2f, 1}}};
    for (const auto& look : looks)
        pm->Npcs.emplace_back(MakeVisitorTemplate(ctx, look.name, Tags::NPC, NpcController::Low, look.shirt));
    const engine::Color gold{1, 0.84f, 0, 1}, silver{0.8f, 0.8f, 0.85f, 1};
    pm->VIPNpcs.emplace_back(MakeVisitorTemplate(ctx, "VipVisitorGold", Tags::VIP, NpcController::Vip, gold));
    pm->VIPNpcs.emplace_back(MakeVisitorTemplate(ctx, "VipVisitorSilver", Tags::VIP, NpcController::Vip, silver));

    pm->parentNpc = ctx.world.CreateObject("Visitors");

    // Spawned visitors face the gate.
    SceneObject* spawns = ctx.world.CreateObject("OutsideSpawnPoints");
    for (int i = 0; i < L::kSpawnGrid.Count(); ++i)
        pm->NpcSpawnPos.emplace_back(
            PlaceMarker(ctx, "SpawnPoint" + std::to_string(i), spawns, L::kSpawnGrid.At(i), L::kNorth));

    SceneObject* buffer = Place(ctx, "InsideBuffer", nullptr, L::kInsideBufferCenter);
    pm->BufferPos = buffer;
    pm->InsidebufferInstantiationPos = PlaceMarker(ctx, "InsideBufferSpawnCenter", buffer, L::kInsideBufferCenter);
    for (int i = 0; i < L::kInsideBufferGrid.Count(); ++i)
        pm->BufferPositions.emplace_back(
            PlaceMarker(ctx, "BufferPoint" + std::to_string(i), buffer, L::kInsideBufferGrid.At(i), L::kWest));

    SceneObject* points = ctx.world.CreateObject("VisitorPoints");
    pm->ExitPos = PlaceMarker(ctx, "ExitPoint", points, L::kExit, L::kSouth);
    pm->VIPNpcsSpawnPos = PlaceMarker(ctx, "VipSpawnPoint", points, L::kVipSpawn, L::kEast);
    pm->VIPNpcsBufferPos = PlaceMarker(ctx, "VipBufferPoint", points, L::kVipBuffer, L::kNorth);
}

void BuildPlayer(Context& ctx) {
    ParkManager* pm = ctx.park;
    SceneObject* player = Place(ctx, "Player", nullptr, L::kPlayerStart);
    player->tag = Tags::Player;
    Face(player, L::kNorth);
    pm->StartingPlayerPos = PlaceMarker(ctx, "StartingPlayerPos", nullptr, L::kPlayerStart);

    auto* mover = player->AddComponent<engine::CharacterMover>();
    mover->center = {0.0f, 1.0f, 0.0f};  // the pivot is at the feet
    auto* animator = player->AddComponent<engine::Animator>();
    animator->DeclareFloat("Speed", 0.0f);
    animator->DeclareBool("Grounded", true);
    animator->DeclareBool("Jump", false);
    animator->DeclareBool("FreeFall", false);
    animator->DeclareFloat("MotionSpeed", 1.0f);
    animator->DeclareInteger(AnimatorParams::AnimState, 0);
    auto* input = player->AddComponent<engine::InputHolder>();
    input->analogMovement = true;
    auto* arrow = player->AddComponent<DirectionArrow>();
    auto* cash = player->AddComponent<DollarPickup>();
    auto* controller = player->AddComponent<ThirdPersonController>();
    auto* look = player->AddComponent<PlayerCameraControl>();

    SceneObject* model = ctx.world.CreateObject("Model", player);
    model->AddComponent<engine::MeshRenderer>();
    SceneObject* cameraRoot = ctx.world.CreateObject("PlayerCameraRoot", player);
    cameraRoot->transform().localPosition = L::kPlayerCameraRoot;
    SceneObject* stack = ctx.world.CreateObject("MoneyStack", player);
    stack->transform().localPosition = {0.0f, 1.1f, -0.45f};  // on the character's back
    SceneObject* arrowModel = ctx.world.CreateObject("GuidanceArrow", player);
    arrowModel->transform().localPosition = {0.0f, 0.15f, 0.0f};
    arrowModel->AddComponent<engine::MeshRenderer>();
    arrowModel->SetActive(false);

    auto vehicle = [&](const char* name) {
        SceneObject* v = ctx.world.CreateObject(name, player);
        v->AddComponent<engine::MeshRenderer>();
        v->SetActive(false);
        return v;
    };
    SceneObject* hoverboard = vehicle("Hoverboard");
    hoverboard->transform().localPosition = {0.0f, 0.1f, 0.0f};

    arrow->arrow = arrowModel;
    arrow->rotationSpeed = 10.0f;  // chosen: turns to a new target within a few tenths of a second

    cash->dollarPos = stack;
    cash->DollarObject = ctx.assets.bill;
    // The bill model is small: the first bill's scale makes 0.004 of it 5 cm, one bill's thickness.
    cash->originalPosition = {0.0f, 0.004f, 0.0f};
    cash->rotationSpeed = 4.0f;    // chosen: a sway of about 0.6 Hz
    cash->maxRotationAngle = 3.0f;  // chosen: degrees
    cash->Hoverboard = hoverboard;
    cash->_directionArrow = arrow;
    cash->playerModel = model;
    cash->CarModel = vehicle("CarModel");
    cash->PlaneModel = vehicle("PlaneModel");
    cash->HovercraftModel = vehicle("HovercraftModel");
    cash->BikeModel = vehicle("BikeModel");
    auto* spend = ctx.world.CreateObject("MoneySpendSound", player)->AddComponent<engine::AudioSource>();
    spend->clip = {"CashSpend", 0.6f};
    spend->loop = true;
    spend->SetEnabled(false);  // enabled, and so playing, only while paying
    cash->MoneySpend = spend;
    auto* collect = ctx.world.CreateObject("MoneyCollectSound", player)->AddComponent<engine::AudioSource>();
    collect->clip = {"CashCollect", 0.4f};
    collect->playOnAwake = false;
    cash->MoneyCollect = collect;

    controller->MoveSpeed = 7.3f;
    controller->GroundLayers = 1 << L::kGroundLayer;
    controller->LandingAudioClip = {"Land", 0.3f};
    controller->FootstepAudioClips = {{"Footstep", 0.2f}};
    controller->mDirectionArrow = arrow;
    controller->_input = input;

    look->CameraFollowTarget = cameraRoot;

    // The on-screen stick and its bridge to the controller's move input.
    SceneObject* joystick = ctx.world.CreateObject("TouchJoystick");
    auto* stick = joystick->AddComponent<engine::TouchStick>();
    auto* bridge = joystick->AddComponent<SingleJoystick>();
    bridge->tpsController = controller;
    bridge->touchstick = stick;
    bridge->joystickOutputEvent.AddListener([h = engine::Handle<engine::InputHolder>(input)](engine::Vec2 axes) {
        if (engine::InputHolder* i = h.Get()) i->MoveInput(axes);
    });
    controller->singleJoystick = bridge;
    cash->touchstick = stick;

    // The follow camera orbits the character; a finger dragged across the screen turns it.
    SceneObject* follow = Place(ctx, "PlayerFollowCamera", ctx.cameraRoot, L::kPlayerStart + L::kPlayerCameraOffset);
    auto* followCam = follow->AddComponent<engine::VirtualCamera>();
    followCam->priority = kPlayerCameraPriority;
    followCam->follow = player;
    followCam->lookAt = cameraRoot;
    followCam->binding = engine::CameraBinding::Orbit;
    followCam->followOffset = L::kPlayerCameraOffset;
    followCam->fieldOfView = 50.0f;
    SceneObject* field = ctx.world.CreateObject("CameraTouchField");
    auto* touchField = field->AddComponent<engine::TouchField>();
    auto* orbit = field->AddComponent<Cinetouch>();
    orbit->cineCam = followCam;
    orbit->touchField = touchField;

    pm->PlayerController = controller;
    pm->m_dollarpickup = cash;
    pm->PlayerMesh = model;
    pm->PlayerCamera = follow;
    pm->DollarParent = stack;
    pm->touchJoystick = stick;
}

void BuildMainCamera(Context& ctx) {
    SceneObject* main = Place(ctx, "Main Camera", nullptr, L::kPlayerStart + L::kPlayerCameraOffset);
    main->tag = Tags::MainCamera;
    auto* camera = main->AddComponent<engine::Camera>();
    camera->fieldOfView = 50.0f;
    auto* brain = main->AddComponent<engine::CameraBrain>();
    brain->defaultBlend = 1.0f;  // chosen: a pan's 3 s hold keeps 2 s of still view
}

}  // namespace park

void BuildParkScene(engine::World& world) {
    park::Context ctx{world, nullptr, nullptr, {}, {}};
    park::BuildCentralManagers(ctx);
    park::BuildSharedAssets(ctx);
    park::BuildEnvironment(ctx);
    park::BuildPlayer(ctx);
    park::BuildZones(ctx);
    park::BuildEntryGate(ctx);
    park::BuildSegments(ctx);
    park::BuildJuggler(ctx);
    park::BuildVisitors(ctx);
    park::BuildOnboarding(ctx);
    park::BuildMainCamera(ctx);

    // Built elsewhere: every screen canvas with the user-interface holder, and the boat root.
    // Both find what they need through the park manager's fields and set the fields that
    // point into their own objects.
    BuildParkUI(world, ctx.park);
    BuildBoatRoot(world, ctx.park);
}

}  // namespace content
