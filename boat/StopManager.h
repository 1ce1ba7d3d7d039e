// A passenger stop on a boat route: spawns its riders from the park's visitor templates at every
// level reset, and when the ship enters its zone halts the ship and starts the boarding.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "park/core/GameClasses.h"

class StopManager : public engine::Behaviour {
public:
    engine::Handle<engine::SceneObject> ShipStopPosition;
    std::vector<engine::Handle<NpcController>> Riders;  // spawned by the last reset, kept after boarding
    int SpawnNPCs = 0;
    std::vector<engine::Handle<engine::SceneObject>> SpawnPoints;  // rider i stands at entry i
    int randomValue = 0;      // last template index drawn
    int tempRandomValue = 0;  // template index used last; the next pick differs from it
    int StopNumber = 0;

    /// Spawns SpawnNPCs riders at the spawn points, as children of this stop, and lets the next
    /// arrival of a ship board them.
    void GenerateNpc();
    /// The next visitor template index: never the one used last while the park has two templates
    /// or more; 0 with one; -1 (logged) with none.
    int GenerateRandomNPCs();
    /// Stops a boarding still running, destroys the riders that still exist and empties the list.
    void DestroyNpcOnRespawn();
    /// Stops a boarding still running at this stop (a restart calls it before destroying the
    /// ship); the riders already sent keep walking. Safe to call when none runs.
    void StopBoarding();
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::SequenceId boarding;  // the boarding started by the ship's arrival
    bool ridersSent = false;      // the riders of the last reset have been sent aboard
};
