// The boat levels' plan as data, in the park's coordinates (x east, z north, y up, water at y = 0):
// the ship templates, the pier outside the forecourt's south wall (z -62.5) where every route ends,
// and per level its route from 350 to 750 units out at sea and what stands along it. Stops,
// barriers and crossing craft sit on route points, so a route's table shows where each of them is.
#pragma once
#include <span>

namespace content::boat {

struct Point2 {
    float x = 0.0f;
    float z = 0.0f;
};

// ---------------------------------------------------------------- ships

struct ShipPlan {
    const char* name;  // template name; "user_used_" + name is the ship's event
    int seats;
    int seatsPerRow;
    float length;      // units, bow to stern
    float beam;        // units, side to side
    int cruiseSpeed;   // route units per second while the drive is held
};

// Every level fits the smallest ship: no level spawns more riders than kShips[0] has seats.
inline constexpr ShipPlan kShips[] = {
    {"Ferry", 10, 2, 11.5f, 4.5f, 15},
    {"WaterTaxi", 10, 2, 11.5f, 4.0f, 16},
    {"Catamaran", 12, 3, 10.5f, 6.0f, 16},
    {"Tugboat", 12, 2, 13.0f, 5.0f, 15},
    {"Yacht", 14, 2, 14.5f, 5.0f, 17},
    {"Steamer", 16, 2, 16.0f, 6.0f, 17},
};
inline constexpr int kShipCount = static_cast<int>(std::size(kShips));

inline constexpr float kDeckHeight = 0.5f;   // seats and the riders' parent stand here
inline constexpr float kHullBottom = 0.1f;   // hull colliders clear the water, jetties and pier
inline constexpr float kSeatPitch = 1.4f;    // units between seat rows and between seats in a row
inline constexpr float kBowClearance = 1.5f; // deck ahead of the first seat row
inline constexpr float kCabinLength = 2.5f;  // wheelhouse at the stern, behind the last row
inline constexpr float kShipYardZ = -450.0f; // where a new ship waits before the level places it

// ---------------------------------------------------------------- the park's pier

// Arriving passengers walk from the berth along the pier to the spawn grid (x -16..16, z -51..-61).

inline constexpr Point2 kPierCenter{0.0f, -70.0f};
inline constexpr float kPierWidth = 6.0f;    // x
inline constexpr float kPierLength = 14.0f;  // z, from beyond the berth up to the forecourt wall
// Every route ends here, along the pier's east side, bow to the north.
inline constexpr Point2 kBerth{6.5f, -74.0f};

// ---------------------------------------------------------------- zones along a route

inline constexpr float kStopZoneWidth = 8.0f;    // across the route: catches the hull, not the jetty
inline constexpr float kStopZoneDepth = 4.0f;    // along the route
inline constexpr float kShipHaltBack = 7.0f;     // the ship halts with its middle this far before the stop
inline constexpr float kJettyOffset = 7.5f;      // jetty middle from the route, to the stop's side
inline constexpr float kJettyLength = 10.0f;
inline constexpr float kJettyWidth = 5.0f;
inline constexpr float kBarrierZoneFrom = 28.0f; // barrier zone: this far before the crossing ...
inline constexpr float kBarrierZoneTo = 12.0f;   // ... up to this far before it
inline constexpr float kEndTriggerBack = 25.0f;  // end camera this far before the berth
inline constexpr float kFinishZoneDepth = 6.0f;
// The finish zone begins this far past the berth, so that every ship's bow meets it only as the
// ship's middle comes alongside the berth.
inline constexpr float kFinishZoneAhead = 4.0f;

// ---------------------------------------------------------------- craft crossing a route

struct CraftPlan {
    float halfSpan;   // the loop reaches this far to either side of the route
    float halfWidth;  // its two legs cross the route this far before and after the point
    float speed;      // units per second along the loop
    float length, beam, height;
};
// Chosen: a crossing vessel behind every barrier passes the lane for about 2 s per leg, so the
// lamp (red while it is within kRedRadius of the crossing) stays red about 4 s and green about 7 s.
inline constexpr CraftPlan kBigVessel{34.0f, 4.0f, 7.0f, 14.0f, 5.0f, 3.5f};
// Chosen: small craft loop quicker and unsignalled; the player times the ship between them.
inline constexpr CraftPlan kSmallCraft{18.0f, 2.5f, 9.0f, 3.2f, 1.6f, 1.5f};
inline constexpr float kRedRadius = 15.0f;

// ---------------------------------------------------------------- levels

struct StopPlan {
    int point;   // index into the level's route
    int riders;  // SpawnNPCs
    int side;    // +1 jetty to starboard (right of travel), -1 to port
};

struct CrossingPlan {
    int point;         // index into the level's route
    float startShare;  // where the craft starts on its loop, 0..1
};

struct LevelPlan {
    const char* name;  // object name; it begins the level's event names
    std::span<const Point2> route;
    std::span<const StopPlan> stops;          // in route order, numbered from 1
    std::span<const CrossingPlan> barriers;   // a gate with a vessel ("BigObstacle") behind it
    std::span<const CrossingPlan> obstacles;  // small craft ("Obstacles") crossing the route
};

// Level 1: two stops, one barrier, one crossing craft; about 370 units.
inline constexpr Point2 kRoute1[] = {
    {-30, -426}, {-25, -381}, {-5, -341}, {20, -301}, {28, -256},
    {18, -211},  {2, -176},   {-4, -141}, {6.5f, -106}, {kBerth.x, kBerth.z},
};
inline constexpr StopPlan kStops1[] = {{2, 2, +1}, {6, 3, -1}};
inline constexpr CrossingPlan kBarriers1[] = {{7, 0.10f}};
inline constexpr CrossingPlan kObstacles1[] = {{4, 0.30f}};

// Level 2: three stops, one barrier, two crossing craft; about 470 units.
inline constexpr Point2 kRoute2[] = {
    {60, -506},  {50, -456},  {30, -416}, {5, -381},  {-20, -341}, {-30, -296},
    {-20, -251}, {0, -216},   {15, -176}, {10, -141}, {6.5f, -106}, {kBerth.x, kBerth.z},
};
inline constexpr StopPlan kStops2[] = {{2, 3, -1}, {5, 3, +1}, {9, 2, -1}};
inline constexpr CrossingPlan kBarriers2[] = {{6, 0.05f}};
inline constexpr CrossingPlan kObstacles2[] = {{3, 0.20f}, {8, 0.65f}};

// Level 3: three stops, two barriers, two crossing craft; about 570 units.
inline constexpr Point2 kRoute3[] = {
    {-80, -586}, {-75, -536}, {-55, -496}, {-25, -466}, {10, -441},  {40, -411}, {55, -371},
    {50, -326},  {30, -286},  {10, -251},  {-5, -211},  {-5, -171},  {2, -138},  {6.5f, -106},
    {kBerth.x, kBerth.z},
};
inline constexpr StopPlan kStops3[] = {{2, 3, +1}, {7, 3, -1}, {11, 3, +1}};
inline constexpr CrossingPlan kBarriers3[] = {{5, 0.15f}, {10, 0.55f}};
inline constexpr CrossingPlan kObstacles3[] = {{3, 0.40f}, {8, 0.85f}};

// Level 4: four stops, two barriers, two crossing craft; about 660 units.
inline constexpr Point2 kRoute4[] = {
    {90, -646}, {80, -596},  {60, -556},  {30, -531},  {0, -506}, {-30, -481},
    {-55, -446}, {-60, -401}, {-45, -361}, {-20, -326}, {5, -291}, {20, -251},
    {20, -211}, {8, -171},   {4, -136},   {6.5f, -106}, {kBerth.x, kBerth.z},
};
inline constexpr StopPlan kStops4[] = {{2, 2, -1}, {7, 3, +1}, {10, 2, -1}, {13, 3, +1}};
inline constexpr CrossingPlan kBarriers4[] = {{5, 0.30f}, {11, 0.70f}};
inline constexpr CrossingPlan kObstacles4[] = {{3, 0.10f}, {8, 0.50f}};

// Level 5: four stops, two barriers, three crossing craft; about 760 units.
inline constexpr Point2 kRoute5[] = {
    {-100, -726}, {-90, -676}, {-65, -636}, {-35, -606}, {0, -586},   {35, -566}, {65, -536},
    {80, -496},   {75, -451},  {55, -411},  {30, -376},  {5, -341},   {-15, -301}, {-20, -256},
    {-10, -211},  {2, -171},   {6, -136},   {6.5f, -106}, {kBerth.x, kBerth.z},
};
inline constexpr StopPlan kStops5[] = {{2, 2, +1}, {7, 3, -1}, {10, 2, +1}, {14, 3, -1}};
inline constexpr CrossingPlan kBarriers5[] = {{5, 0.20f}, {11, 0.60f}};
inline constexpr CrossingPlan kObstacles5[] = {{3, 0.35f}, {8, 0.75f}, {13, 0.15f}};

// Level 6: four stops, three barriers, three crossing craft; about 860 units.
inline constexpr Point2 kRoute6[] = {
    {110, -826}, {100, -776}, {75, -736}, {45, -706}, {10, -686},  {-25, -666}, {-60, -641},
    {-80, -601}, {-80, -556}, {-60, -516}, {-30, -486}, {0, -456},  {30, -426},  {45, -386},
    {40, -341},  {25, -301},  {10, -261}, {0, -221},  {0, -176},   {5, -138},   {6.5f, -106},
    {kBerth.x, kBerth.z},
};
inline constexpr StopPlan kStops6[] = {{2, 3, -1}, {7, 2, +1}, {11, 3, -1}, {16, 2, +1}};
inline constexpr CrossingPlan kBarriers6[] = {{5, 0.45f}, {9, 0.05f}, {14, 0.80f}};
inline constexpr CrossingPlan kObstacles6[] = {{3, 0.60f}, {8, 0.25f}, {13, 0.90f}};

// In play order: "LevelNo" indexes this table.
inline constexpr LevelPlan kLevels[] = {
    {"Level1", kRoute1, kStops1, kBarriers1, kObstacles1},
    {"Level2", kRoute2, kStops2, kBarriers2, kObstacles2},
    {"Level3", kRoute3, kStops3, kBarriers3, kObstacles3},
    {"Level4", kRoute4, kStops4, kBarriers4, kObstacles4},
    {"Level5", kRoute5, kStops5, kBarriers5, kObstacles5},
    {"Level6", kRoute6, kStops6, kBarriers6, kObstacles6},
};
inline constexpr int kLevelCount = static_cast<int>(std::size(kLevels));

// ---------------------------------------------------------------- the plan's rules, checked as it compiles

/// Riders a level spawns over all its stops.
constexpr int RidersOf(const LevelPlan& level) {
    int total = 0;
    for (const StopPlan& stop : level.stops) total += stop.riders;
    return total;
}

constexpr bool EveryLevelFitsEveryShip() {
    for (const ShipPlan& ship : kShips)
        for (const LevelPlan& level : kLevels)
            if (RidersOf(level) > ship.seats) return false;
    return true;
}

/// Items stand on inner route points, clear of the start and of the final approach to the berth.
constexpr bool IsInnerPoint(const LevelPlan& level, int point) {
    return point >= 1 && point + 2 < static_cast<int>(level.route.size());
}

constexpr bool EveryLevelIsWellFormed() {
    for (const LevelPlan& level : kLevels) {
        if (level.route.size() < 4 || level.stops.empty()) return false;
        if (level.barriers.empty() || level.obstacles.empty()) return false;
        const Point2 last = level.route.back();
        if (last.x != kBerth.x || last.z != kBerth.z) return false;
        int previousStop = 0;
        for (const StopPlan& stop : level.stops) {
            if (!IsInnerPoint(level, stop.point) || stop.point <= previousStop) return false;
            if (stop.riders < 0 || (stop.side != 1 && stop.side != -1)) return false;
            previousStop = stop.point;
        }
        for (const CrossingPlan& c : level.barriers)
            if (!IsInnerPoint(level, c.point)) return false;
        for (const CrossingPlan& c : level.obstacles)
            if (!IsInnerPoint(level, c.point)) return false;
    }
    return true;
}

static_assert(EveryLevelFitsEveryShip(), "a level spawns more riders than some ship seats");
static_assert(EveryLevelIsWellFormed(), "items stand on inner points of a route that ends at the berth");

}  // namespace content::boat
