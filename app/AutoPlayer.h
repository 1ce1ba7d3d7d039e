// A scripted player for the headless game. It reads only what a player sees (the guidance arrow
// and its target, the onboarding pointers, the panels and buttons shown, the money, the surfaces,
// counters, piles and zones in view) and acts only through the scripted touch stick, the boat's
// hold-to-drive control and the buttons a player can tap. Call Act() before every frame and
// Observe() after it; Observe() keeps the economy's record in the order things happened.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/input/ScriptedInput.h"

class AutoPlayer {
public:
    /// What the run earned and when it got there. Times are simulated seconds.
    struct Economy {
        struct Milestone {
            int number = 0;
            double seconds = 0.0;
        };
        std::vector<Milestone> segments;  // segment n bought (counted from 1)
        std::vector<Milestone> levels;    // boat level n finished (counted from 1)
        // Bills that landed on piles, by where the pile lies; `piles` is the park's other piles.
        int64_t gates = 0, rides = 0, piles = 0, rewards = 0;
    };

    explicit AutoPlayer(engine::World& world);

    /// Decides this frame's input: taps, the drive control, the stick.
    void Act();
    /// Records what the last frame changed: segments bought, levels finished, bills earned.
    void Observe();

    [[nodiscard]] const Economy& Record() const { return economy; }
    /// The economy table: one line per segment and level in the order they happened, then the
    /// money earned by source (in dollars).
    [[nodiscard]] std::vector<std::string> SummaryLines() const;
    /// What the player is doing now, for the status line.
    [[nodiscard]] const std::string& Doing() const { return doing; }

private:
    struct Goal {
        engine::Handle<engine::SceneObject> zone;  // where to stand
        std::string what;
        double standSeconds = 10.0;  // how long to stand once there at most
        int kind = 0;
        bool arrived = false;
        double arrivedAt = 0.0;
        double giveUpAt = 0.0;
        std::vector<engine::Vec3> route;
        size_t next = 0;
        float best = 1e30f;
        int stalled = 0;
        int detours = 0;
        int detourFrames = 0;
        engine::Vec3 aside{};
    };

    [[nodiscard]] double Now() const;
    [[nodiscard]] engine::ScriptedInput* Stick();
    void TapButtons();
    void DriveTheShip();
    [[nodiscard]] bool BowPastAGate() const;
    void PlayThePark();
    bool ChooseGoal();
    bool Pursue();
    [[nodiscard]] bool GoalDone() const;
    void SetGoal(engine::SceneObject* zone, std::string what, int kind, double standSeconds);
    [[nodiscard]] bool OnCooldown(const engine::SceneObject* zone) const;

    engine::World& world;
    engine::Handle<engine::ScriptedInput> stick;
    engine::Handle<engine::SceneObject> stickObject;
    bool hasGoal = false;
    Goal goal;
    std::map<const void*, double> cooldownUntil;  // zones recently stood in, until when they rest
    std::map<std::string, int> panelChoice;       // per offer: -1 undecided, 0 declined, 1 taken
    std::map<std::string, double> lastTap;
    double nextButtonScan = 0.0;
    bool driveHeld = false;
    int segmentsAtLastLevel = 0;
    double lastLevelAt = 0.0;
    std::string doing = "waiting";

    Economy economy;
    int seenSegments = -1;
    int seenLevels = -1;
    std::map<std::string, int> pileBills;  // each pile's bills at the last frame, by saved key
};
