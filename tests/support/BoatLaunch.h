// A boat level on the real park scene: the park launched from a prepared store, the boat root
// shown as the park's boat start shows it, and a running ship with its passengers aboard. When
// the level controller has not spawned a ship itself, the ship is placed on the level's route the
// way a level start leaves it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipCollisionDetection.h"
#include "boat/ShipManager.h"
#include "boat/ShipUnlockingManager.h"
#include "boat/SpotTarget.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/spline/SplineFollower.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"
#include "park/visitors/NpcController.h"
#include "support/ParkLaunch.h"

namespace boat_test {

struct Launch {
    std::function<void()> prepare;  // fills the store before the park is built
    bool withAds = true;
    std::string storePath;          // empty: the store lives in memory only
};

class BoatRun {
public:
    explicit BoatRun(const Launch& launch = {}) : world(Options(launch.storePath)) {
        if (launch.prepare) launch.prepare();
        if (launch.withAds) park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();
        ui = UIManager::instance.Get();
        ships = ShipUnlockingManager::instance.Get();
        if (ships == nullptr) ships = world.FindFirst<ShipUnlockingManager>();
        root = park != nullptr ? park->BoatScene.Get() : nullptr;
        if (root != nullptr) boat = root->GetComponentInChildren<BoatSceneManager>(true);
    }

    /// Shows the boat root when the park's start-up left it off and lets the controller start.
    void ShowBoatRoot() {
        if (!root->activeSelf()) root->SetActive(true);
        world.Step();
    }

    /// The running ship: the controller's own, or one placed on level `level`'s route.
    ShipManager* Ship(int level = 0) {
        ShowBoatRoot();
        if (boat->CurrentBoat) return boat->CurrentBoat->GetComponent<ShipManager>();
        BoatLevel* played = boat->Levels[static_cast<size_t>(level)].Get();
        played->gameObject()->SetActive(true);
        boat->CurrentLevel = played;
        const int selected = engine::Prefs::GetInt("SelectedShip", 0);
        engine::SceneObject* ship = engine::Instantiate(boat->Boats[static_cast<size_t>(selected)].Get(), &root->transform());
        auto* follower = ship->GetComponent<engine::SplineFollower>();
        follower->SetSpline(played->levelSpline.Get());
        follower->SetPosition(0.0f);
        auto* manager = ship->GetComponent<ShipManager>();
        boat->CurrentBoat = ship;
        boat->mSplineController = follower;
        boat->BoatCamera = manager->ShipCamera;
        boat->noise = manager->ShipCamera->gameObject()->GetComponent<engine::CameraNoise>();
        world.Step();
        return manager;
    }

    /// `count` passengers from the park's visitor templates, seated on `ship` in boarding order.
    std::vector<NpcController*> Board(ShipManager* ship, int count) {
        std::vector<NpcController*> aboard;
        for (int i = 0; i < count; ++i) {
            const auto& seat = ship->spotTargets[static_cast<size_t>(i) % ship->spotTargets.size()];
            engine::SceneObject* visitor = engine::Instantiate(
                park->Npcs[static_cast<size_t>(i) % park->Npcs.size()].Get(), &seat->gameObject()->transform());
            visitor->transform().localPosition = {};
            auto* npc = visitor->GetComponent<NpcController>();
            npc->onBoard = true;
            ship->NpcOnboard.emplace_back(npc);
            aboard.push_back(npc);
        }
        world.Step();
        return aboard;
    }

    /// Puts the ship at `share` of its route and lets the physics see it there.
    void PlaceShip(ShipManager* ship, float share) {
        ship->GetComponent<engine::SplineFollower>()->SetPosition(share);
        world.Step();
    }

    /// Visitors from the park's templates, walking in the park, not yet on any list.
    std::vector<engine::Handle<NpcController>> ParkVisitors(int count) {
        std::vector<engine::Handle<NpcController>> out;
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* v = engine::Instantiate(park->Npcs[static_cast<size_t>(i) % park->Npcs.size()].Get(),
                                                         &park->parentNpc->transform());
            auto* npc = v->GetComponent<NpcController>();
            npc->EnableAiComponents();
            out.emplace_back(npc);
        }
        return out;
    }

    /// Runs until the advertising manager's analytics start has finished, so events get through.
    void LetAnalyticsStart() { world.RunFor(3.0); }

    [[nodiscard]] int Bills() const { return engine::Prefs::GetInt("NpcCollection", 0); }

    engine::World world;
    ParkManager* park = nullptr;
    UIManager* ui = nullptr;
    ShipUnlockingManager* ships = nullptr;
    engine::SceneObject* root = nullptr;
    BoatSceneManager* boat = nullptr;

private:
    static engine::WorldOptions Options(const std::string& storePath) {
        engine::WorldOptions o;
        o.storePath = storePath;
        return o;
    }
};

/// A first run: the tutorial not done, so the park starts in a boat level.
inline void FirstRun() {}

/// A player past the tutorial whose park holds `outside` visitors waiting outside.
inline std::function<void()> InThePark(int outside = 0) {
    return [outside] {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        engine::Prefs::SetInt("OuterBufferValue", outside);
        engine::Prefs::SetInt("InsideBufferValue", 0);
    };
}

}  // namespace boat_test
