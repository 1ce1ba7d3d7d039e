// The boat level controller: runs one boat level at a time inside the boat root, started when
// the root is switched on and ended when it is switched off. It spawns the selected ship on the
// level's route, relays the drive control and holds the ship claim and equip operations. Its
// ship templates also cap the saved ship keys (GameConstants::SetShipNoUnlock / SetShipNoClaim).
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/nav/NavAgent.h"
#include "engine/spline/SplineFollower.h"
#include "engine/WorldLocal.h"
#include "park/core/GameClasses.h"

class BoatSceneManager : public engine::Behaviour {
public:
    /// The controller, set on its first frame; none before that or once it is destroyed.
    inline static engine::WorldInstance<BoatSceneManager> instance;

    engine::Handle<engine::SplineFollower> mSplineController;  // the running ship's follower
    engine::Handle<engine::NavMeshBuilder> localNavMeshBuilder;
    std::vector<engine::Handle<BoatLevel>> Levels;  // in play order, indexed by "LevelNo"
    engine::Handle<engine::VirtualCamera> BoatCamera;
    engine::Handle<engine::CameraNoise> noise;
    /// Ship object templates, indexed by ship number.
    std::vector<engine::Handle<engine::SceneObject>> Boats;
    engine::Handle<engine::Canvas> BoatSceneHud;
    engine::Handle<engine::Canvas> TrafficSignal;
    engine::Handle<BoatLevel> CurrentLevel;
    engine::Handle<engine::SceneObject> CurrentBoat;
    engine::Handle<engine::SceneObject> parentNpc;  // arriving passengers walk into the park under it
    engine::Handle<engine::SceneObject> TapToStart;
    engine::Handle<engine::SceneObject> BoatSelector;
    engine::Handle<engine::Slider> progressBar;
    bool isRespawn = false;  // the next start replays the same level with fresh riders
    engine::Handle<engine::Text> LevelNo;  // label of the drawn level's number
    engine::Handle<engine::Text> LevelSequence;
    int StopNumber = 0;   // the last stop reached
    int randomLevel = 0;  // the level drawn once "LevelNo" is past the last level
    engine::Handle<SplineControllerInputRail> tempSplineControllerInputRail;
    bool once = false;  // the first press since the start or the last boarding was handled

    /// Makes this the run's controller and publishes its ship count. The scene builder calls it
    /// at load: the boat root starts hidden, so the first frame may come long after the park
    /// needs either; the first frame calls it again.
    void Register();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void StartLevel();
    /// Replays the current level after a wreck.
    void Restartlevel();
    /// Drive control pressed.
    void SpeedUp();
    /// Drive control released.
    void SpeedDown();
    void ActivateCamAfterDelay();
    void GetSliderTotalDistance();
    /// Empties the ship's passenger list 2 s later.
    void DestroywithDelayShipSceneObjects();
    void DestroyShipSceneObjects();
    /// Claims and selects the newest ship, then returns to the park.
    void ClaimShip();
    /// Claims and selects the newest ship.
    void ClaimShipFromBoatSelectionBtns();
    /// Swaps the running ship for the carousel's ship, keeping the level as it is.
    void InstantiateNewShip();

private:
    /// Instantiates the selected ship under the boat root with its camera hidden and takes its
    /// camera for BoatCamera and noise.
    void SpawnShip();
    /// Puts the spawned ship on the current level's route and takes its follower and drive.
    void TakeShipOnRoute();
    /// Stops the boarding sequences the current level's stops are running.
    void StopBoardings();
    [[nodiscard]] ShipManager* CurrentShipManager() const;
    /// The object name of CurrentLevel, which begins the level's event names.
    [[nodiscard]] std::string LevelName() const;
};
