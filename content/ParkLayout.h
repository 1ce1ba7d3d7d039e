// The park's map as data: where every built object stands (metres, x east, z north, y up, the
// ground's top at y = 0) and how big it is. The park proper spans x -40..40, z -40..40; visitors
// arrive in the forecourt south of the gate (z -62..-40). River A (z -2..2) cuts the first area
// off from the north, river B (x -2..2) splits the north; the bridges are the only crossings.
//
//   z  40 +--------------------------------------------------------------+
//         | WestMeadow(9)   DropTower(11) |B|                EastGarden(5) |
//         | RollerCoaster(10)             |r|               FerrisWheel(6) |
//      22 |             PirateShip(8)  [WestBridge(7)]   BumperCars(4)     |
//       2 |~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~[NorthBridge(3)]~~~|
//         | Departure  CottonCandy(1)  VIP  Briefcase Investor   Carousel(2) |
//         | ChairSwing(0)        Cheerleader / juggler        inside buffer  |
//     -40 +------====gate counters 2 0 | 1 3====-----------------exit------+
//         |   main money pile           spawn grid (outside buffer)       |
//     -62 +--------------------------------------------------------------+
#pragma once
#include <string_view>

#include "engine/Math.h"
#include "park/core/GameConstants.h"
#include "park/core/SceneNames.h"

namespace content::layout {

using engine::Vec3;

struct Box {
    Vec3 center;
    Vec3 size;
};

/// Points on a rectangular grid: origin, then `columns` steps of `step.x` and `rows` of `step.z`.
struct Grid {
    Vec3 origin;
    int columns;
    int rows;
    Vec3 step;
    [[nodiscard]] constexpr int Count() const { return columns * rows; }
    [[nodiscard]] constexpr Vec3 At(int i) const {
        return {origin.x + step.x * static_cast<float>(i % columns), origin.y,
                origin.z + step.z * static_cast<float>(i / columns)};
    }
};

// Ground, walls and water.
constexpr Box kGround{{0.0f, -1.0f, -11.0f}, {84.0f, 2.0f, 108.0f}};  // top at y = 0
constexpr int kGroundLayer = 3;                                        // chosen: the walkable layer
constexpr float kNavCellSize = 0.5f;
constexpr float kNavAgentRadius = 0.4f;

constexpr Box kWalls[] = {
    {{0.0f, 1.5f, 40.5f}, {82.0f, 3.0f, 1.0f}},      // north
    {{40.5f, 1.5f, -11.0f}, {1.0f, 3.0f, 104.0f}},   // east, forecourt included
    {{-40.5f, 1.5f, -11.0f}, {1.0f, 3.0f, 104.0f}},  // west, forecourt included
    {{-22.0f, 1.5f, -62.5f}, {38.0f, 3.0f, 1.0f}},   // forecourt south, west of the pier
    {{22.0f, 1.5f, -62.5f}, {38.0f, 3.0f, 1.0f}},    // forecourt south, east of the pier (x -3..3 open)
    {{-29.5f, 1.5f, -40.0f}, {21.0f, 3.0f, 1.0f}},   // gate wall west of the counters
    {{22.5f, 1.5f, -40.0f}, {7.0f, 3.0f, 1.0f}},     // between the counters and the exit
    {{36.0f, 1.5f, -40.0f}, {8.0f, 3.0f, 1.0f}},     // east of the exit
};
// Solid water, with gaps where the bridges go.
constexpr Box kRivers[] = {
    {{-13.0f, 0.0f, 0.0f}, {54.0f, 2.0f, 4.0f}},  // A, west of NorthBridge
    {{30.0f, 0.0f, 0.0f}, {20.0f, 2.0f, 4.0f}},   // A, east of NorthBridge
    {{0.0f, 0.0f, 10.5f}, {4.0f, 2.0f, 17.0f}},   // B, south of WestBridge
    {{0.0f, 0.0f, 32.5f}, {4.0f, 2.0f, 15.0f}},   // B, north of WestBridge
};

// Ticket counters. From the serve point (where the seller stands, the zone's centre) the booth
// lies kBoothOffset along `towardLine` and the head of the line kHeadOffset; the line runs from
// the head along `lineDirection`, kLineSpacing apart, and visitors first walk to its entry spot.
constexpr float kBoothOffset = 1.6f;
constexpr float kHeadOffset = 3.2f;
constexpr float kLineSpacing = 1.25f;
constexpr int kLineSpots = 5;
constexpr float kEntryGap = 1.5f;
constexpr Vec3 kZoneSize{3.0f, 2.0f, 3.0f};  // every trigger zone the character stands in

struct CounterPlan {
    const char* name;      // also the manager spot's saved name and the money pile's key stem
    int ride;              // index into kRides; -1 for a gate counter
    Vec3 servePoint;
    Vec3 towardLine;
    Vec3 lineDirection;
    Vec3 pile;
    Vec3 managerSpot;
    bool isManagerFree;    // the hire needs no rewarded video
    float sellingTime;     // gate counters; ride counters take their ride's delay
};

constexpr Vec3 kEast{1.0f, 0.0f, 0.0f};
constexpr Vec3 kWest{-1.0f, 0.0f, 0.0f};
constexpr Vec3 kNorth{0.0f, 0.0f, 1.0f};
constexpr Vec3 kSouth{0.0f, 0.0f, -1.0f};

// Gate counters first, in entry-counter order (0 and 1 open at start, 2 and 3 come with the gate
// queues), then ride counters, each ride's in the order its counters join the ride.
constexpr CounterPlan kCounters[] = {
    {"MainCounter1", -1, {-8, 0, -41}, kEast, kSouth, {-8, 0, -37}, {-8, 0, -44.5f}, true, 1.0f},
    {"MainCounter2", -1, {8, 0, -41}, kWest, kSouth, {8, 0, -37}, {8, 0, -44.5f}, false, 1.0f},
    {"MainCounter3", -1, {-16, 0, -41}, kEast, kSouth, {-16, 0, -37}, {-16, 0, -44.5f}, false, 1.0f},
    {"MainCounter4", -1, {16, 0, -41}, kWest, kSouth, {16, 0, -37}, {16, 0, -44.5f}, false, 1.0f},
    {"ChairSwingCounter1", 0, {-19, 0, -29}, kEast, kEast, {-19, 0, -33}, {-23, 0, -33.5f}, false, 0},
    {"ChairSwingCounter2", 0, {-19, 0, -23}, kEast, kEast, {-19, 0, -19.5f}, {-23, 0, -17.5f}, false, 0},
    {"CottonCandyCounter", 1, {-19.5f, 0, -11}, kEast, kEast, {-19.5f, 0, -7}, {-19.5f, 0, -14.5f}, false, 0},
    {"CarouselCounter1", 2, {16, 0, -11}, kWest, kSouth, {17, 0, -14.5f}, {11.5f, 0, -6.5f}, false, 0},
    {"CarouselCounter2", 2, {16, 0, -21}, kWest, kSouth, {17, 0, -24.5f}, {19.5f, 0, -21}, false, 0},
    {"BumperCarsCounter1", 4, {21, 0, 11}, kWest, kSouth, {21, 0, 14.5f}, {24.5f, 0, 11}, false, 0},
    {"FerrisWheelCounter1", 6, {27, 0, 25}, kEast, kEast, {27, 0, 28.5f}, {27, 0, 22}, false, 0},
    {"PirateShipCounter1", 8, {-5, 0, 12}, kWest, kSouth, {-5, 0, 8}, {-5, 0, 15.5f}, false, 0},
    {"RollerCoasterCounter1", 10, {-37, 0, 25}, kEast, kEast, {-37, 0, 28.5f}, {-37, 0, 22}, false, 0},
    {"DropTowerCounter1", 11, {-5, 0, 30}, kWest, kSouth, {-5, 0, 33.5f}, {-5, 0, 37}, false, 0},
};
constexpr int kCounterCount = sizeof(kCounters) / sizeof(kCounters[0]);
constexpr int kGateCountersAtStart = 2;
constexpr int kActivityCounter = 6;

// Rides, indexed by their segment number; the bridges' and lands' numbers are left empty.
struct RidePlan {
    const char* name;
    Vec3 center;
    Vec3 footprint;   // the solid model visitors walk around
    int seats;        // on a ring of seatRadius at seatHeight; 0 for the activity
    float seatRadius;
    float seatHeight;
    Vec3 enterPoint;  // outside the footprint, near the counters
    Vec3 exitPoint;
    int priority;     // ride-choice weight is priority + 1
    float rideTime;   // seconds
    float sellingTime;
    int rideMoney;    // bills per ride
};
constexpr RidePlan kRides[] = {
    {"ChairSwing", {-27, 0, -26}, {10, 4, 10}, 8, 4.0f, 3.0f, {-20.8f, 0, -25}, {-27, 0, -19.8f}, 1, 8, 1.0f, 2},
    {"CottonCandy", {-23, 0, -11}, {4, 3, 3}, 0, 0, 0, {-16.3f, 0, -9}, {-14, 0, -8}, 0, 6, 1.5f, 3},
    {"Carousel", {25, 0, -13}, {10, 5, 10}, 8, 3.5f, 0.8f, {18.8f, 0, -13}, {25, 0, -6.8f}, 2, 10, 1.0f, 3},
    {},
    {"BumperCars", {11, 0, 13}, {10, 2, 8}, 6, 3.0f, 0.5f, {17.2f, 0, 13}, {11, 0, 18.2f}, 2, 12, 1.0f, 4},
    {},
    {"FerrisWheel", {33, 0, 33}, {8, 10, 4}, 8, 4.0f, 5.0f, {33, 0, 29.8f}, {27.8f, 0, 33}, 3, 15, 1.2f, 6},
    {},
    {"PirateShip", {-16, 0, 12}, {10, 6, 6}, 8, 4.0f, 2.0f, {-9.8f, 0, 13.5f}, {-16, 0, 16.2f}, 3, 12, 1.0f, 7},
    {},
    {"RollerCoaster", {-32, 0, 34}, {12, 8, 6}, 8, 5.0f, 2.5f, {-30, 0, 29.8f}, {-24.8f, 0, 34}, 4, 15, 1.2f, 10},
    {"DropTower", {-12, 0, 32}, {6, 12, 6}, 6, 2.5f, 6.0f, {-7.8f, 0, 32}, {-12, 0, 36.2f}, 4, 10, 1.0f, 12},
};

struct BridgePlan {
    const char* name;
    Vec3 deck;
    Vec3 deckSize;
    Box barrier;  // fills the river gap while the bridge is unbuilt
    Box door;     // the gate in front of it
};
constexpr BridgePlan kBridges[] = {
    {"NorthBridge", {17, 0, 0}, {6, 0.3f, 4}, {{17, 1, 0}, {6, 2, 4}}, {{17, 1.1f, -2.3f}, {6, 2.2f, 0.3f}}},
    {"WestBridge", {0, 0, 22}, {4, 0.3f, 6}, {{0, 1, 22}, {4, 2, 6}}, {{2.3f, 1.1f, 22}, {0.3f, 2.2f, 6}}},
};

struct LandPlan {
    const char* name;
    Box plot;
    Box fences[2];  // the plot's open sides; the park walls close the others
    Vec3 trees[2];
};
constexpr LandPlan kLands[] = {
    {"EastGarden", {{32, 0, 30}, {16, 0.2f, 20}},
     {{{24, 1, 30}, {0.4f, 2, 20}}, {{32, 1, 20}, {16, 2, 0.4f}}}, {{36, 0, 24}, {27, 0, 37.5f}}},
    {"WestMeadow", {{-32, 0, 30}, {16, 0.2f, 20}},
     {{{-24, 1, 30}, {0.4f, 2, 20}}, {{-32, 1, 20}, {16, 2, 0.4f}}}, {{-38, 0, 22}, {-27, 0, 38.5f}}},
};

// The purchase order. Prices are whole multiples of 5 dollars and rise steadily.
enum class SegmentKind { Ride, Bridge, Land };
struct SegmentPlan {
    SegmentKind kind;
    int index;             // into kRides (the segment number), kBridges or kLands
    int price;             // dollars
    std::string_view saveKeyLand;
    const char* rideName;  // the unlock event is "unlocked_" + rideName
    Vec3 surface;          // the unlock surface
    Vec3 camera;           // the showcase camera, looking at the segment
};
constexpr SegmentPlan kSegments[] = {
    {SegmentKind::Ride, 0, 100, GameConstants::ChairSwingPriceKey, "chairswing", {-28, 0, -36.5f}, {-14, 12, -42}},
    {SegmentKind::Ride, 1, 400, GameConstants::CottonCandyPriceKey, "cottoncandy", {-12, 0, -14.5f}, {-12, 9, -22}},
    {SegmentKind::Ride, 2, 1000, "CarouselRemainingPrice", "carousel", {24, 0, -4.5f}, {12, 12, -26}},
    {SegmentKind::Bridge, 0, 1800, "NorthBridgeRemainingPrice", "northbridge", {17, 0, -5}, {17, 10, -14}},
    {SegmentKind::Ride, 4, 2750, "BumperCarsRemainingPrice", "bumpercars", {9, 0, 5.5f}, {11, 12, -4}},
    {SegmentKind::Land, 0, 4000, "EastGardenRemainingPrice", "eastgarden", {28, 0, 17}, {32, 14, 10}},
    {SegmentKind::Ride, 6, 5500, "FerrisWheelRemainingPrice", "ferriswheel", {31, 0, 22.5f}, {22, 12, 18}},
    {SegmentKind::Bridge, 1, 7500, "WestBridgeRemainingPrice", "westbridge", {5.5f, 0, 22}, {12, 10, 22}},
    {SegmentKind::Ride, 8, 10000, "PirateShipRemainingPrice", "pirateship", {-6, 0, 19.5f}, {-4, 12, 2.5f}},
    {SegmentKind::Land, 1, 13000, "WestMeadowRemainingPrice", "westmeadow", {-28, 0, 17}, {-32, 14, 10}},
    {SegmentKind::Ride, 10, 17000, "RollerCoasterRemainingPrice", "rollercoaster", {-31, 0, 22.5f}, {-22, 12, 20}},
    {SegmentKind::Ride, 11, 22000, "DropTowerRemainingPrice", "droptower", {-14, 0, 25}, {-2, 14, 26}},
};
constexpr int kSegmentCount = sizeof(kSegments) / sizeof(kSegments[0]);

// Queue surfaces: each adds counter `counter` and shows `nextQueue` (-1: none) and the new
// counter's manager spot. The saved flag is saveKeyString + QueueNo.
struct QueuePlan {
    const char* name;
    int counter;  // into kCounters
    Vec3 surface;
    int price;    // dollars
    const char* saveKeyString;
    int queueNo;
    const char* saveKeyQueueName;
    int nextQueue;
};
constexpr QueuePlan kQueues[] = {
    {"MainGateQueue1", 2, {-12, 0, -33}, 600, "MainGateQueue", 1, "MainGateQueue1RemainingPrice", 1},
    {"MainGateQueue2", 3, {12, 0, -33}, 1500, "MainGateQueue", 2, "MainGateQueue2RemainingPrice", -1},
    {"ChairSwingQueue2", 5, {-13, 0, -19.5f}, 800, "ChairSwingQueue", 2, "ChairSwingQueue2RemainingPrice", -1},
    {"CarouselQueue2", 8, {9, 0, -21}, 2000, "CarouselQueue", 2, "CarouselQueue2RemainingPrice", -1},
};
constexpr int kQueueCount = sizeof(kQueues) / sizeof(kQueues[0]);

// Offer zones, by the tag the character's money stack reacts to.
struct ZonePlan {
    const char* name;
    std::string_view tag;
    Vec3 position;
};
constexpr ZonePlan kBriefcaseZone{"BriefcaseZone", Tags::Briefcase, {-2, 0, -12}};
constexpr ZonePlan kInvestorZone{"InvestorZone", Tags::Investor, {6, 0, -12}};
constexpr ZonePlan kCarZone{"CarPoint", Tags::Car, {-36, 0, -28}};
constexpr ZonePlan kBikeZone{"BikePoint", Tags::Bike, {35, 0, -24}};
constexpr ZonePlan kPlaneZone{"PlanePoint", Tags::Plane, {-36, 0, -16}};
constexpr ZonePlan kHovercraftZone{"HovercraftPoint", Tags::Hovercraft, {35, 0, -5}};
constexpr ZonePlan kCheerleaderZone{"CheerleaderZone", Tags::Cheerleader, {0, 0, -22}};
constexpr ZonePlan kPointingArrowZone{"DockArrowZone", Tags::PointingArrow, {-34, 0, -5}};
constexpr Vec3 kPointingArrowZoneSize{7.0f, 2.0f, 7.0f};

// Reward piles, lying beside their offer zones.
constexpr Vec3 kBriefcasePile{-2, 0, -8};
constexpr Vec3 kInvestorPile{6, 0, -8};

// Single places.
constexpr Vec3 kMainPile{-26, 0, -47};                 // outside the gate; the boat finish pays here
constexpr Vec3 kMainPileCamera{-26, 9, -56};
constexpr Vec3 kPlayerStart{0, 0, -34};                // also where the character waits during boat levels
constexpr Vec3 kDeparturePoint{-34, 0, -5};
constexpr Vec3 kShipStandCamera{-24, 10, -16};
constexpr Vec3 kShipStand{-34, 0, 0};                  // the dock on river A
constexpr Vec3 kVipStand{-10, 0, -5};
constexpr Vec3 kVipBoat{-10, 0, 0};                    // the cut-scene boat on river A
constexpr Vec3 kVipShip{-5, 0, 0.5f};                  // the VIP ship moored after the cool-down
constexpr Vec3 kVipCamera{-10, 6, -14};
constexpr Vec3 kVipSpawn{-36, 0, -56};
constexpr Vec3 kVipBuffer{0, 0, -49};
constexpr Vec3 kExit{29, 0, -50};                      // beyond the exit opening (x 26..32)
constexpr Vec3 kHoverboard{4, 0, -28};
constexpr Vec3 kInsideBufferCenter{21, 0, -30};
constexpr Vec3 kJugglerStart{0, 0, -25};
constexpr Vec3 kJugglerPoints[] = {{-6, 0, -25}, {6, 0, -25}, {-5, 0, -17}, {5, 0, -17}, {0, 0, -30}};

// Visitors: one spawn point per outside visitor (the first frame caps them at 45), and the
// standing points of the inside buffer (capped at 15).
constexpr Grid kSpawnGrid{{-16, 0, -51}, 9, 6, {4, 0, -2}};
constexpr Grid kInsideBufferGrid{{17, 0, -32}, 5, 3, {2, 0, 2}};

// The player's third-person camera, relative to the character.
constexpr Vec3 kPlayerCameraOffset{0.0f, 12.0f, -10.0f};
constexpr Vec3 kPlayerCameraRoot{0.0f, 1.4f, 0.0f};

}  // namespace content::layout
