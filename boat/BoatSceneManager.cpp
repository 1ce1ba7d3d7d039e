/*
 * Runs boat levels around one current ship and one current level. StartLevel resets the screen,
 * spawns the selected ship, picks and refills a level, then joins the two; Restartlevel takes the
 * same path with isRespawn set, and InstantiateNewShip repeats just the ship's part. SpawnShip has
 * to come before TakeShipOnRoute, which reads CurrentBoat and CurrentLevel and fills the follower
 * and drive handles that Update, SpeedUp and SpeedDown use. The ship's camera and the slider's
 * real length follow after delays.
 */
#include "boat/BoatSceneManager.h"

#include "boat/BoatLevel.h"
#include "boat/ShipManager.h"
#include "boat/ShipUnlockingManager.h"
#include "boat/SplineControllerInputRail.h"
#include "boat/StopManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"
#include "services/Advertising.h"

namespace {
// Chosen: the slider's range until the route's length is read 2 s into a level.
constexpr float kInitialSliderMax = 4000.0f;
constexpr double kCamDelay = 0.1;            // game seconds after a spawn
constexpr double kSliderDistanceDelay = 2.0; // game seconds after a level start
constexpr double kShipObjectsDelay = 2.0;    // game seconds after the finish

void Show(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void ShowCameraObject(const engine::Handle<engine::VirtualCamera>& camera, bool shown) {
    if (engine::VirtualCamera* c = camera.Get()) c->gameObject()->SetActive(shown);
}

void FadeTransitionScreen() {
    if (ParkManager* park = ParkManager::instance.Get()) park->DisableTransitionScreen();
}

/// The ship-name table's entry for `ship`; empty (logged) when the table is short.
std::string ShipNameOf(int ship) {
    const ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get();
    // Covers a missing manager, a negative number and one past the table. The callers go on with
    // the claim even when the name comes back empty.
    if (ships != nullptr && ship >= 0 && ship < static_cast<int>(ships->ShipName.size()))
        return ships->ShipName[static_cast<size_t>(ship)];
    engine::Log::Warning("boat", "no ship name for ship " + std::to_string(ship) + "; its claim event has none");
    return {};
}
}  // namespace

void BoatSceneManager::Register() {
    instance = this;
    GameConstants::PublishShipCount(this, static_cast<int>(Boats.size()));
}

void BoatSceneManager::OnEnable() { StartLevel(); }

// The ship is destroyed because each start spawns a new one, while the level is just hidden, since
// ResetLevel switches the same object on again.
void BoatSceneManager::OnDisable() {
    if (engine::SceneObject* ship = CurrentBoat.Get()) engine::Destroy(ship);
    if (BoatLevel* level = CurrentLevel.Get()) level->gameObject()->SetActive(false);
}

void BoatSceneManager::Start() {
    Register();
    if (engine::VirtualCamera* camera = BoatCamera.Get()) noise = camera->GetComponent<engine::CameraNoise>();
    // The selection becomes the unlock number here, replacing whichever ship was selected before.
    GameConstants::SetSelectedShip(GameConstants::GetShipNoUnlock());
}

void BoatSceneManager::Update() {
    engine::Slider* slider = progressBar.Get();
    const engine::SplineFollower* follower = mSplineController.Get();
    if (slider != nullptr && follower != nullptr) slider->SetValue(follower->Distance());
}

void BoatSceneManager::StartLevel() {
    StopNumber = 0;
    once = false;
    Show(TapToStart, true);
    Show(BoatSelector, true);
    if (engine::Slider* slider = progressBar.Get()) {
        slider->SetValue(0.0f);
        slider->maxValue = kInitialSliderMax;
    }

    // Tested before the spawn and the draw: with no levels there is no route for a ship and no
    // valid index to draw.
    if (Levels.empty()) {
        engine::Log::Error("boat", "the boat level controller has no levels; no level starts");
        return;
    }
    SpawnShip();

    const int levelCount = static_cast<int>(Levels.size());
    const int saved = GameConstants::GetLevelNoUnlock();
    int chosen = saved;
    // With 10 levels, a saved 9 plays index 9, while a saved 10 is past the end and plays
    // randomLevel instead. That value indexes Levels directly, so the draw has to leave out
    // levelCount itself.
    if (saved < 0 || saved >= levelCount) {
        // Past the last level the levels repeat in random order; a restart replays the one drawn.
        if (saved < 0) engine::Log::Warning("boat", "saved level " + std::to_string(saved) + " is no level; one is drawn");
        if (!isRespawn) randomLevel = engine::Random::Range(0, levelCount);
        chosen = randomLevel;
    }
    CurrentLevel = Levels[static_cast<size_t>(chosen)];
    BoatLevel* level = CurrentLevel.Get();
    // This has to come before ResetLevel below, which empties each stop's Riders list without
    // destroying anyone. The flag is cleared here, after the draw above has read it, so the next
    // ordinary start draws again.
    if (isRespawn) {
        if (level != nullptr)
            for (const auto& stop : level->stopManagers)
                if (StopManager* s = stop.Get()) s->DestroyNpcOnRespawn();
        isRespawn = false;
    }
    if (level == nullptr) {
        engine::Log::Error("boat", "level " + std::to_string(chosen) + " is missing; the ship stays in the yard");
    } else {
        level->ResetLevel();
    }

    INVOKE(ActivateCamAfterDelay, kCamDelay);
    TakeShipOnRoute();
    INVOKE(GetSliderTotalDistance, kSliderDistanceDelay);

    if (engine::Text* label = LevelNo.Get()) label->text = " LEVEL RANDOM NO :" + std::to_string(randomLevel + 1);
    // Levels are counted from 0 but shown from 1, so a saved 4 reads 5. Widening to long long
    // first keeps the addition from overflowing at the largest int.
    if (engine::Text* label = LevelSequence.Get()) label->text = " LEVEL NO :" + std::to_string(static_cast<long long>(saved) + 1);

    Advertising::LogEvent(LevelName() + "_boat_start_screenappeared");
    const int ship = GameConstants::GetSelectedShip();
    if (ship < static_cast<int>(Boats.size()))
        if (const engine::SceneObject* boat = Boats[static_cast<size_t>(ship)].Get())
            Advertising::LogEvent("user_used_" + boat->name);
}

void BoatSceneManager::Restartlevel() {
    Advertising::LogEvent(LevelName() + "_boat_reload");
    // A boarding still running would go on seating riders that the restart destroys and free a
    // ship that no longer exists.
    StopBoardings();
    if (engine::SceneObject* ship = CurrentBoat.Get()) engine::Destroy(ship);
    // Must be set before StartLevel, which reads it to keep the drawn level: if saved level 12 of
    // 10 had drawn index 3, index 3 is played again.
    isRespawn = true;
    if (engine::Canvas* hud = BoatSceneHud.Get()) hud->SetEnabled(true);
    if (engine::Canvas* signal = TrafficSignal.Get()) signal->SetEnabled(false);
    FadeTransitionScreen();
    StartLevel();
}

// The first press after `once` was cleared also logs the start and hides the two prompts; every
// press, that one included, goes on to the drive.
void BoatSceneManager::SpeedUp() {
    if (!once) {
        Advertising::LogEvent(LevelName() + "_boat_tap_start_passengerpickup" + std::to_string(StopNumber));
        Show(TapToStart, false);
        Show(BoatSelector, false);
        once = true;
    }
    if (SplineControllerInputRail* drive = tempSplineControllerInputRail.Get()) drive->isPressed();
}

void BoatSceneManager::SpeedDown() {
    if (SplineControllerInputRail* drive = tempSplineControllerInputRail.Get()) drive->isUnPressed();
}

// The ship is looked up when the delay ends, so if it was swapped in the meantime, the new ship's
// camera is the one shown.
void BoatSceneManager::ActivateCamAfterDelay() {
    if (ShipManager* ship = CurrentShipManager()) ShowCameraObject(ship->ShipCamera, true);
}

// Replaces the provisional maximum with the route's length, so that it matches the distance Update
// writes: 300 along a route of 1200 fills a quarter of the bar.
void BoatSceneManager::GetSliderTotalDistance() {
    engine::Slider* slider = progressBar.Get();
    const engine::SplineFollower* follower = mSplineController.Get();
    if (slider != nullptr && follower != nullptr) slider->maxValue = follower->RouteLength();
}

void BoatSceneManager::DestroywithDelayShipSceneObjects() {
    INVOKE(DestroyShipSceneObjects, kShipObjectsDelay);
}

// Finds the ship once the delay has run out and does nothing if there is none by then.
void BoatSceneManager::DestroyShipSceneObjects() {
    if (ShipManager* ship = CurrentShipManager()) ship->NpcOnboard.clear();
}

// Claim and selection both take the unlock number, so the next SpawnShip uses the ship just
// claimed.
void BoatSceneManager::ClaimShip() {
    const int ship = GameConstants::GetShipNoUnlock();
    Advertising::LogEvent(ShipNameOf(ship) + "ship_claimed");
    GameConstants::SetShipNoClaim(ship);
    GameConstants::SetSelectedShip(ship);
    if (ParkManager* park = ParkManager::instance.Get()) park->ChangeCameraWithDelay();
}

// Stores the same claim and selection as ClaimShip but leaves the park's camera alone.
void BoatSceneManager::ClaimShipFromBoatSelectionBtns() {
    const int ship = GameConstants::GetShipNoUnlock();
    Advertising::LogEvent(ShipNameOf(ship) + "_ship_claimed_from_boatselection");
    GameConstants::SetShipNoClaim(ship);
    GameConstants::SetSelectedShip(ship);
}

void BoatSceneManager::InstantiateNewShip() {
    // The next press counts as a first one again, so SpeedUp logs a start for the new ship too.
    once = false;
    FadeTransitionScreen();
    if (engine::SceneObject* ship = CurrentBoat.Get()) engine::Destroy(ship);
    ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get();
    // Written before SpawnShip, which reads the ship number back from GameConstants. Without the
    // unlocking manager the number stays as it was and the same kind of ship is spawned again.
    if (ships != nullptr) GameConstants::SetSelectedShip(ships->counter);
    SpawnShip();
    TakeShipOnRoute();
    if (ships != nullptr)
        if (engine::Canvas* carousel = ships->ShipSelectionPanel.Get()) carousel->SetEnabled(false);
    INVOKE(ActivateCamAfterDelay, kCamDelay);
    if (UIManager* ui = UIManager::instance.Get())
        if (engine::Canvas* hud = ui->BoatSceneCanvas.Get()) hud->raycasterEnabled = true;
}

void BoatSceneManager::SpawnShip() {
    // Cleared first, so a failed spawn leaves no handle to the previous ship; TakeShipOnRoute then
    // empties the follower and drive handles as well.
    CurrentBoat = nullptr;
    const int ship = GameConstants::GetSelectedShip();
    const engine::SceneObject* boat =
        ship < static_cast<int>(Boats.size()) ? Boats[static_cast<size_t>(ship)].Get() : nullptr;
    if (boat == nullptr) {
        engine::Log::Error("boat", "no ship template " + std::to_string(ship) + "; no ship is spawned");
        return;
    }
    engine::Transform* root = transform()->Root();
    CurrentBoat = engine::Instantiate(boat, root);
    // Has to be set again for each spawn, because the ship tracked before is destroyed on a swap
    // or restart.
    if (engine::NavMeshBuilder* deck = localNavMeshBuilder.Get()) deck->tracked = CurrentBoat;
    ShipManager* manager = CurrentShipManager();
    if (manager == nullptr) {
        engine::Log::Error("boat", "ship " + boat->name + " has no ship manager; its camera stays as it is");
        return;
    }
    // The camera stays hidden until ActivateCamAfterDelay shows it, kCamDelay after the spawn.
    ShowCameraObject(manager->ShipCamera, false);
    BoatCamera = manager->ShipCamera;
    if (engine::VirtualCamera* camera = BoatCamera.Get()) noise = camera->GetComponent<engine::CameraNoise>();
}

// Without a ship both handles become null, which Update, SpeedUp and SpeedDown check for and skip.
// Without a level the follower is given a null route.
void BoatSceneManager::TakeShipOnRoute() {
    const engine::SceneObject* ship = CurrentBoat.Get();
    mSplineController = ship ? ship->GetComponent<engine::SplineFollower>() : nullptr;
    tempSplineControllerInputRail = ship ? ship->GetComponent<SplineControllerInputRail>() : nullptr;
    const BoatLevel* level = CurrentLevel.Get();
    if (engine::SplineFollower* follower = mSplineController.Get())
        follower->SetSpline(level ? level->levelSpline.Get() : nullptr);
}

// Goes through CurrentLevel, so a restart calls it before StartLevel can choose a level.
void BoatSceneManager::StopBoardings() {
    if (BoatLevel* level = CurrentLevel.Get())
        for (const auto& stop : level->stopManagers)
            if (StopManager* s = stop.Get()) s->StopAllSequences();
}

ShipManager* BoatSceneManager::CurrentShipManager() const {
    const engine::SceneObject* ship = CurrentBoat.Get();
    return ship ? ship->GetComponent<ShipManager>() : nullptr;
}

// Empty when there is no level, so an event name then starts at its suffix, as in "_boat_reload".
std::string BoatSceneManager::LevelName() const {
    const BoatLevel* level = CurrentLevel.Get();
    return level ? level->gameObject()->name : std::string();
}
