// One boat level from its plan: the route, then along it in route order the passenger stops with
// their jetties, the barriers with the vessels crossing behind them, the small craft crossing the
// route, the end camera's trigger and the finish at the berth. Zones face the route where they
// stand; a craft loops across the route on a closed loop of its own.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "boat/BarierMechanics.h"
#include "boat/BoatLevel.h"
#include "boat/FinishStop.h"
#include "boat/StopManager.h"
#include "content/BoatBarrierGate.h"
#include "content/BoatBuild.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "park/core/SceneNames.h"

namespace content::boat {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kZoneHeight = 4.0f;
constexpr float kBarrierZoneWidth = 10.0f;
// Used both across and along the jetty. The two files stand 1 and 2.5 units in from the jetty's
// near edge, so kJettyWidth must exceed 2.5 to hold the second.
constexpr float kSpawnSpacing = 1.5f;

/// A spot on the route: where it is and which way the ship heads there.
struct RouteSpot {
    Vec3 at;
    Vec3 ahead;
    // With `ahead` {0, 0, 1} this gives {1, 0, 0}, so positive values lie to the right of the
    // heading, the same sense as local x on placed objects.
    [[nodiscard]] Vec3 Starboard() const { return engine::Cross(Vec3::Up(), ahead); }
};

RouteSpot SpotAt(const engine::Spline& curve, float distance) {
    return {curve.EvaluateAtDistance(distance), curve.TangentAtDistance(distance)};
}

/// Arc distance of the curve's nearest point to `p`: a coarse pass, then a fine one around it.
float DistanceOf(const engine::Spline& curve, Vec3 p) {
    const float length = curve.Length();
    auto nearest = [&](float from, float to, float step) {
        float best = from;
        float bestSq = (curve.EvaluateAtDistance(from) - p).LengthSquared();
        for (float d = from + step; d <= to; d += step) {
            const float sq = (curve.EvaluateAtDistance(d) - p).LengthSquared();
            // The strict comparison keeps the earlier distance on a tie, so a point equally near
            // two stretches resolves to the first.
            if (sq < bestSq) {
                bestSq = sq;
                best = d;
            }
        }
        return best;
    };
    // The coarse pass samples whole units and the fine pass searches one unit either side in 0.02
    // steps, clamped to the curve. With length 100.4 and a coarse best of 100, the fine pass
    // covers 99 to 100.4, so the route's end can still be found.
    const float coarse = nearest(0.0f, length, 1.0f);
    return nearest(std::max(0.0f, coarse - 1.0f), std::min(length, coarse + 1.0f), 0.02f);
}

// The spot goes in as a local position and rotation, so `parent` must be unmoved and unrotated for
// the object to land on the route. Children then work in the route's frame: x across, z along the
// heading.
SceneObject* PlaceAt(engine::World& world, SceneObject* parent, const std::string& name,
                     const RouteSpot& spot) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform().localPosition = spot.at;
    o->transform().localRotation = engine::Quat::LookRotation(spot.ahead);
    return o;
}

engine::BoxCollider* Zone(SceneObject* o, Vec3 size) {
    auto* zone = o->AddComponent<engine::BoxCollider>();
    zone->isTrigger = true;
    zone->size = size;
    // Raises the box by half its height so that its bottom sits at the object's origin. The
    // collider is returned so that a caller can shift it, as Finish does.
    zone->center = {0.0f, size.y * 0.5f, 0.0f};
    return zone;
}

/// A stretch of solid planking whose top is the water line, for riders to stand on.
void Planking(engine::World& world, SceneObject* parent, const std::string& name, Vec3 localCenter,
              Vec3 size) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform().localPosition = localCenter;
    auto* deck = o->AddComponent<engine::BoxCollider>();
    deck->size = size;
    // Hangs the box below its object: a size.y of 1 spans -1 to 0, which leaves the top at
    // localCenter's height.
    deck->center = {0.0f, -size.y * 0.5f, 0.0f};
}

class LevelBuilder {
public:
    // Keeps a reference to the plan, so the plan must outlive the builder. `curve` is a private
    // copy of the route used to measure distances and headings for whatever is placed along it.
    LevelBuilder(engine::World& w, SceneObject* levelObject, const LevelPlan& levelPlan)
        : world(w), level(levelObject), plan(levelPlan) {
        std::vector<Vec3> points;
        points.reserve(plan.route.size());
        for (const Point2& p : plan.route) points.push_back({p.x, 0.0f, p.z});
        curve.SetPoints(points);
        craftMaterial->name = "Craft";
        gateMaterial->name = "BarrierGate";
    }

    engine::SplineComputer* Route() {
        SceneObject* o = world.CreateObject("Route", level);
        auto* route = o->AddComponent<engine::SplineComputer>();
        // These must stay the same points, in the same order, as those given to `curve`; otherwise
        // zones measured on one would drift off the other.
        for (const Point2& p : plan.route) route->points.push_back({p.x, 0.0f, p.z});
        return route;
    }

    // Turns a plan's point index into an arc distance by searching the curve. The index must be
    // valid for plan.route, as the cast checks nothing.
    [[nodiscard]] float PointDistance(int point) const {
        const Point2 p = plan.route[static_cast<size_t>(point)];
        return DistanceOf(curve, {p.x, 0.0f, p.z});
    }

    StopManager* Stop(int number, const StopPlan& stopPlan) {
        // Multiplies the x offsets of both the jetty and the spawn points, which keeps the riders
        // on their own jetty whichever side it is on.
        const float side = static_cast<float>(stopPlan.side);
        SceneObject* o = PlaceAt(world, level, "Stop" + std::to_string(number),
                                 SpotAt(curve, PointDistance(stopPlan.point)));
        auto* stop = o->AddComponent<StopManager>();
        stop->StopNumber = number;
        stop->SpawnNPCs = stopPlan.riders;
        Zone(o, {kStopZoneWidth, kZoneHeight, kStopZoneDepth});

        SceneObject* halt = world.CreateObject("ShipStopPosition", o);
        // Measured straight back along the stop's own axis, not along the curve, so on a bend this
        // point leaves the route. The jetty is centred on the same z to lie alongside.
        halt->transform().localPosition = {0.0f, 0.0f, -kShipHaltBack};
        stop->ShipStopPosition = halt;
        Planking(world, o, "Jetty", {side * kJettyOffset, 0.0f, -kShipHaltBack},
                 {kJettyWidth, 1.0f, kJettyLength});
        // Two files along the jetty, nearest the ship first, beside where the ship halts.
        for (int i = 0; i < stopPlan.riders; ++i) {
            const float across =
                kJettyOffset - kJettyWidth * 0.5f + 1.0f + static_cast<float>(i % 2) * kSpawnSpacing;
            // Integer division pairs the riders into rows: 0 and 1 stand 1.5 ahead of the halt
            // point, 2 and 3 level with it, 4 and 5 1.5 behind.
            const float along = -kShipHaltBack + kSpawnSpacing - static_cast<float>(i / 2) * kSpawnSpacing;
            SceneObject* spawn = world.CreateObject("SpawnPoint" + std::to_string(i + 1), o);
            spawn->transform().localPosition = {side * across, 0.0f, along};
            stop->SpawnPoints.push_back(spawn);
        }
        return stop;
    }

    void Barrier(int number, const CrossingPlan& crossingPlan) {
        const float crossingAt = PointDistance(crossingPlan.point);
        const std::string name = "Barrier" + std::to_string(number);
        // The vessel is made first because the barrier needs its follower in MovingObstacles.
        engine::SplineFollower* vessel =
            Craft(name + "Vessel", crossingAt, kBigVessel, crossingPlan.startShare, Tags::BigObstacle);

        // Both zone bounds are distances before the crossing, and kBarrierZoneFrom must be the
        // larger. With bounds of 30 and 10 and a crossing at 200, the middle is 180 and the depth
        // 20, covering 170 to 190.
        const float middle = crossingAt - (kBarrierZoneFrom + kBarrierZoneTo) * 0.5f;
        SceneObject* o = PlaceAt(world, level, name, SpotAt(curve, middle));
        Zone(o, {kBarrierZoneWidth, kZoneHeight, kBarrierZoneFrom - kBarrierZoneTo});
        auto* barrier = o->AddComponent<BarierMechanics>();
        auto* animator = o->AddComponent<engine::Animator>();
        animator->SetEnabled(false);  // the barrier starts its gate when the ship first enters
        auto* sound = o->AddComponent<engine::AudioSource>();
        sound->playOnAwake = false;
        barrier->audioSource = sound;
        barrier->clips = {{"BarrierOpening", 1.2f}, {"BarrierClosing", 1.2f}};
        barrier->MovingObstacles.push_back(vessel);

        SceneObject* boom = world.CreateObject("Gate", o);
        // Half the depth ahead of the middle is the zone's far edge, kBarrierZoneTo before the
        // crossing, so the ship meets the gate after entering the zone.
        boom->transform().localPosition = {kBarrierZoneWidth * 0.5f, 1.5f,
                                           (kBarrierZoneFrom - kBarrierZoneTo) * 0.5f};
        boom->AddComponent<engine::MeshRenderer>()->materials.push_back(gateMaterial);

        // A separate marker, because the barrier's own object stands at the middle of its zone,
        // short of the crossing.
        SceneObject* crossing = PlaceAt(world, level, name + "Crossing", SpotAt(curve, crossingAt));
        auto* track = o->AddComponent<BoatBarrierGate>();
        track->barrier = barrier;
        track->animator = animator;
        track->crossing = crossing;
        track->redRadius = kRedRadius;
    }

    // Uses the same looping craft as a barrier's vessel, but drops the follower: no barrier holds
    // this one, and the ship has to time its own passage.
    void Obstacle(int number, const CrossingPlan& crossingPlan) {
        Craft("Obstacle" + std::to_string(number), PointDistance(crossingPlan.point), kSmallCraft,
              crossingPlan.startShare, Tags::Obstacles);
    }

    void EndTrigger() {
        // Counted back from the route's end, so the route must be longer than kEndTriggerBack.
        SceneObject* o = PlaceAt(world, level, "EndTrigger", SpotAt(curve, curve.Length() - kEndTriggerBack));
        o->tag = Tags::EndTrigger;
        Zone(o, {kStopZoneWidth, kZoneHeight, 2.0f});
    }

    FinishStop* Finish() {
        SceneObject* o = PlaceAt(world, level, "Finish", SpotAt(curve, curve.Length()));
        // Moves only z, keeping the height set by Zone. The near edge ends up kFinishZoneAhead
        // past the route's end: with 2 ahead and a depth of 6, the centre is 5 and the zone spans
        // 2 to 8.
        Zone(o, {kStopZoneWidth, kZoneHeight, kFinishZoneDepth})->center.z =
            kFinishZoneAhead + kFinishZoneDepth * 0.5f;
        auto* finish = o->AddComponent<FinishStop>();
        auto* horn = o->AddComponent<engine::AudioSource>();
        horn->playOnAwake = false;
        horn->clip = {"BoatArrival", 2.0f};
        finish->BoatArrival = horn;
        // The berth lies along the pier's east side: the pier is to port.
        SceneObject* target = world.CreateObject("FinishTarget", o);
        // A world x gap used as a local x offset, so it reaches the pier's centre line only if the
        // route ends at the berth heading along +z.
        target->transform().localPosition = {-(kBerth.x - kPierCenter.x), 0.0f, 0.0f};
        finish->FinishTarget = target;
        return finish;
    }

private:
    /// A craft of `kind` looping across the route at `crossingAt`: its loop runs out to either
    /// side and crosses the route twice, kind.halfWidth before and after the crossing.
    engine::SplineFollower* Craft(const std::string& name, float crossingAt, const CraftPlan& kind,
                                  float startShare, std::string_view tag) {
        const RouteSpot spot = SpotAt(curve, crossingAt);
        const Vec3 side = spot.Starboard();
        const float h = kind.halfSpan;
        const float w = kind.halfWidth;
        // The loop is a sibling of the craft, not its child, so the path does not move with the
        // craft that follows it.
        SceneObject* loopObject = world.CreateObject(name + "Loop", level);
        auto* loop = loopObject->AddComponent<engine::SplineComputer>();
        loop->closed = true;
        // Pairs of across and ahead, in order around the loop; reordering them would make the path
        // cross itself. With h = 20 and w = 5 the craft heads to port 5 past the crossing, turns
        // at -25, returns 5 before it and turns again at +25.
        const float corners[][2] = {{h, w}, {-h, w}, {-(h + w), 0.0f}, {-h, -w}, {h, -w}, {h + w, 0.0f}};
        for (const auto& c : corners) loop->points.push_back(spot.at + side * c[0] + spot.ahead * c[1]);

        SceneObject* craft = world.CreateObject(name, level);
        craft->tag = tag;
        auto* follower = craft->AddComponent<engine::SplineFollower>();
        follower->spline = loop;
        follower->speed = kind.speed;
        follower->position = startShare;
        auto* hull = craft->AddComponent<engine::BoxCollider>();
        hull->size = {kind.beam, kind.height, kind.length};
        // A height of 4 gives a centre of 1 and a hull from -1 to 3.
        hull->center = {0.0f, kind.height * 0.5f - 1.0f, 0.0f};  // reaches 1 unit under the water
        craft->AddComponent<engine::MeshRenderer>()->materials.push_back(craftMaterial);
        return follower;
    }

    engine::World& world;
    SceneObject* level;
    const LevelPlan& plan;
    engine::Spline curve;
    // One material shared by all the craft of the level, vessels and small craft alike, so a
    // change to it shows on every one.
    std::shared_ptr<engine::Material> craftMaterial = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> gateMaterial = std::make_shared<engine::Material>();
};

}  // namespace

BoatLevel* BuildLevel(engine::World& world, SceneObject* parent, const LevelPlan& plan) {
    SceneObject* o = world.CreateObject(plan.name, parent);
    o->SetActive(false);  // only the level being played is shown
    auto* level = o->AddComponent<BoatLevel>();
    // The builder is needed only during this call: the world holds the objects, and the renderers
    // share ownership of the materials.
    LevelBuilder build(world, o, plan);
    level->levelSpline = build.Route();
    int number = 1;
    // Managers are pushed in plan order, so stopManagers[0] is stop number 1. Numbering restarts
    // at 1 for each kind.
    for (const StopPlan& stop : plan.stops) level->stopManagers.push_back(build.Stop(number++, stop));
    number = 1;
    for (const CrossingPlan& barrier : plan.barriers) build.Barrier(number++, barrier);
    number = 1;
    for (const CrossingPlan& obstacle : plan.obstacles) build.Obstacle(number++, obstacle);
    build.EndTrigger();
    build.Finish();
    return level;
}

}  // namespace content::boat
