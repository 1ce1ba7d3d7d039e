// The juggler's walk and earnings: it idles 15 s at a point, walks to another random point
// (never the one picked last), and once the tutorial is done earns one bill every 10.5 s onto
// the stack it carries.
#pragma once
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/WorldLocal.h"
#include "park/core/GameClasses.h"

class JugglerManager : public engine::Behaviour {
public:
    /// The idle's delayed call: the walk to a new point when it ends.
    static constexpr std::string_view kIdleCall = "MoveToTargetAfterIdle";

    std::vector<engine::Handle<engine::SceneObject>> MovementPoints;  // at least two
    engine::Handle<engine::SceneObject> JugglerRef;  // carries NpcController and JokerDollarPickup
    /// The manager, set on its first frame; none before that or once it is destroyed.
    inline static engine::WorldInstance<JugglerManager> instance;
    engine::Handle<engine::SceneObject> Player;
    int randomValue = 0;
    int tempRandomValue = 0;  // the current point; the next pick differs from it

    void Start() override;

    /// The repeating earning step: one bill while the juggler holds at most 74.
    void GenerateDollars();
    /// Idles, then walks to a new point after 15 s.
    void MoveTowardRandomTargetPoint();
    /// Walks to a new random point now, dropping a pending idle; with fewer than two points
    /// the juggler stays (logged).
    void MoveToTargetAfterIdle();
    /// Walks to `target` now, dropping a pending idle.
    void MoveToTargetAfterIdle(engine::Transform* target);
    /// A random point index other than the current one; it becomes the current one. With fewer
    /// than two points the current index (logged).
    int GenerateRandomTargetPoint();

private:
    [[nodiscard]] NpcController* Juggler() const;
};
