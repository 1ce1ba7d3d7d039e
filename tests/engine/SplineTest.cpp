/*
 * Checks curves through control points, which are evaluated by fraction of arc length, and the
 * component that carries an object along such a curve. The follower tests build a RouteScene:
 * points go into a SplineComputer, the follower turns speed, direction and frame time into a
 * distance along it, and the rider's transform takes the position and facing found there. Open
 * routes clamp at their ends and closed ones wrap, for the bare curve as for the follower. Worlds
 * run at 60 frames per second, so 60 frames are one second of travel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"

using engine::SceneObject;
using engine::Spline;
using engine::SplineComputer;
using engine::SplineFollower;
using engine::SplineType;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kTol = 1e-4f;

void ExpectVec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

float AngleBetween(Vec3 a, Vec3 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp below.
    float c = engine::Dot(a.Normalized(), b.Normalized());
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * engine::kRad2Deg;
}

// A route object with `points` and a rider whose follower is placed on it at position 0.
struct RouteScene {
    // Members are initialised in the order they are declared, so the world has to come before the
    // objects it creates.
    World world;
    SceneObject* route = world.CreateObject("Route");
    SplineComputer* computer = route->AddComponent<SplineComputer>();
    SceneObject* rider = world.CreateObject("Rider");
    SplineFollower* follower = nullptr;

    explicit RouteScene(std::vector<Vec3> points) {
        // The points are set before the follower gets the route, so it is placed on a complete
        // curve.
        computer->points = std::move(points);
        follower = rider->AddComponent<SplineFollower>();
        follower->SetSpline(computer);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Step();
    }
};

// Ten units long with its middle point at 4, so halfway by length (x = 5) differs from the middle
// control point.
const std::vector<Vec3> kLine = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};

}  // namespace

TEST(Spline, StraightLineLengthEqualsItsPolylineLength) {
    struct Row {
        std::vector<Vec3> points;
        float length;
        bool uniformToo;  // very uneven spacing makes a uniform curve run back and forth
    };
    const std::vector<Row> rows = {
        {{{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 4.0f, true},
        {{{0, 0, 0}, {0, 0, 2}, {0, 0, 3}}, 3.0f, true},
        {{{1, 1, 1}, {3, 3, 3}}, std::sqrt(12.0f), true},
        {{{0, 0, 0}, {0, 50, 0}, {0, 51, 0}, {0, 120, 0}}, 120.0f, false},
    };
    for (SplineType type : {SplineType::Centripetal, SplineType::Uniform}) {
        for (const Row& row : rows) {
            if (type == SplineType::Uniform && !row.uniformToo) continue;
            SCOPED_TRACE(std::string(type == SplineType::Centripetal ? "centripetal " : "uniform ") +
                         std::to_string(row.length));
            Spline line(row.points, false, type);
            // The tolerance grows with the length: 0.0004 for the 4-unit line, 0.012 for the
            // 120-unit one.
            EXPECT_NEAR(line.Length(), row.length, kTol * row.length);
        }
    }
}

TEST(Spline, EvaluateIsByArcLengthSoHalfOfALineIsItsMidpoint) {
    Spline line({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    ExpectVec(line.Evaluate(0.0f), {0, 0, 0});
    ExpectVec(line.Evaluate(0.5f), {2, 0, 0});  // by parameter it would be the middle point (1, 0, 0)
    ExpectVec(line.Evaluate(0.75f), {3, 0, 0});
    ExpectVec(line.Evaluate(1.0f), {4, 0, 0});
    ExpectVec(line.Evaluate(1.5f), {4, 0, 0});  // an open curve clamps
    ExpectVec(line.Evaluate(-1.0f), {0, 0, 0});
    // Takes units along the curve, not a fraction: 2.5 of the 4.
    ExpectVec(line.EvaluateAtDistance(2.5f), {2.5f, 0, 0});
    ExpectVec(line.Tangent(0.3f), {1, 0, 0});
}

TEST(Spline, CurvePassesThroughEveryControlPointInOrder) {
    const std::vector<Vec3> points = {{0, 0, 0}, {5, 0, 2}, {6, 0, 8}, {1, 0, 12}};
    for (SplineType type : {SplineType::Centripetal, SplineType::Uniform}) {
        Spline curve(points, false, type);
        // Starts below 0, so that the first point, found at t = 0, also counts as later than the
        // last hit.
        float lastHit = -1.0f;
        for (const Vec3& p : points) {
            float best = 1e9f, bestT = 0.0f;
            // The curve is roughly 20 units long, so samples lie about 0.005 apart and the nearest
            // one falls well within the 0.01 allowed below.
            for (int i = 0; i <= 4000; ++i) {
                float t = static_cast<float>(i) / 4000.0f;
                float d = engine::Distance(curve.Evaluate(t), p);
                if (d < best) best = d, bestT = t;
            }
            EXPECT_LT(best, 0.01f);
            EXPECT_GT(bestT, lastHit);
            lastHit = bestT;
        }
        float polyline = 0.0f;
        for (size_t i = 1; i < points.size(); ++i) polyline += engine::Distance(points[i - 1], points[i]);
        // Straight segments are the shortest way through the points, so a curve that bends between
        // them must be longer.
        EXPECT_GT(curve.Length(), polyline);
    }
}

TEST(Spline, ClosedCurveWrapsAroundAndEndsWhereItStarts) {
    Spline loop({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
    EXPECT_TRUE(loop.IsClosed());
    // The square's perimeter, including the closing side, is 8. The curve bulges beyond it, but by
    // less than 30 percent.
    EXPECT_GT(loop.Length(), 8.0f);
    EXPECT_LT(loop.Length(), 8.0f * 1.3f);
    ExpectVec(loop.Evaluate(0.0f), {0, 0, 0});
    ExpectVec(loop.Evaluate(1.0f), {0, 0, 0});
    // A closed curve drops whole turns, so 1.25 is 0.25, and -0.25 below is 0.75.
    ExpectVec(loop.Evaluate(1.25f), loop.Evaluate(0.25f));
    ExpectVec(loop.Evaluate(-0.25f), loop.Evaluate(0.75f));
    ExpectVec(loop.Evaluate(0.25f), {2, 0, 0}, 1e-3f);  // by symmetry each side is a quarter
}

TEST(Spline, DegenerateInputsGiveSafeAnswers) {
    Spline none;
    EXPECT_EQ(none.Length(), 0.0f);
    EXPECT_EQ(none.Evaluate(0.5f), Vec3{});
    EXPECT_EQ(none.Tangent(0.5f), Vec3{});

    Spline single({{3, 4, 5}});
    EXPECT_EQ(single.Length(), 0.0f);
    EXPECT_EQ(single.Evaluate(0.7f), (Vec3{3, 4, 5}));

    // Capturing begins after the empty and single-point curves, so the warning found comes from
    // the repeated points.
    engine::LogCapture log;
    Spline repeated({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}});
    // Neighbouring equal points are merged: two pairs become two points, 2 units apart.
    EXPECT_EQ(repeated.Points().size(), 2u);
    EXPECT_NEAR(repeated.Length(), 2.0f, kTol);
    EXPECT_TRUE(log.Contains("spline", engine::LogLevel::Warning));
}

TEST(SplineFollower, CoversSpeedTimesTimeAlongTheRouteFacingAlongIt) {
    RouteScene scene(kLine);
    // The points are local to the route object, so moving it shifts the whole path and the rider
    // ends at z = 5.
    scene.route->transform().localPosition = {0, 0, 5};
    scene.follower->speed = 2.0f;
    scene.Run(60);  // 1 s at 60 frames per second
    EXPECT_EQ(scene.follower->RouteLength(), scene.computer->Length());
    EXPECT_NEAR(scene.follower->RouteLength(), 10.0f, 1e-3f);
    EXPECT_NEAR(scene.follower->Distance(), 2.0f, 1e-3f);
    // 2 units of 10 is 0.2; position is the fraction of the route and Distance() the same place in
    // units.
    EXPECT_NEAR(scene.follower->position, 0.2f, 1e-4f);
    ExpectVec(scene.rider->transform().Position(), {2, 0, 5}, 1e-3f);
    ExpectVec(scene.rider->transform().Forward(), {1, 0, 0}, 1e-3f);
}

TEST(SplineFollower, StopsAtTheEndOfAnOpenRouteInEitherDirection) {
    RouteScene scene(kLine);
    scene.follower->speed = 5.0f;
    // Three seconds at 5 units per second would be 15 units, past the end at 10.
    scene.Run(180);
    EXPECT_EQ(scene.follower->position, 1.0f);
    ExpectVec(scene.rider->transform().Position(), {10, 0, 0});
    scene.follower->direction = -1;
    scene.Run(180);
    EXPECT_EQ(scene.follower->position, 0.0f);
    ExpectVec(scene.rider->transform().Position(), {0, 0, 0});
    // The rider faces the way it travels, so going backwards turns it against the route's tangent.
    ExpectVec(scene.rider->transform().Forward(), {-1, 0, 0}, 1e-3f);
}

TEST(SplineFollower, ClosedRouteWrapsPastItsEnd) {
    RouteScene scene({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    scene.computer->closed = true;
    // Read after closing the route, so that the length includes the side back to the start. It
    // also shows that the follower picks up a change made after SetSpline.
    float length = scene.follower->RouteLength();
    scene.follower->speed = length * 1.25f;
    scene.Run(60);
    // One and a quarter laps in one second leave it a quarter of the way round.
    EXPECT_NEAR(scene.follower->position, 0.25f, 1e-3f);
}

TEST(SplineFollower, DisabledFollowerDoesNotMove) {
    RouteScene scene(kLine);
    scene.follower->speed = 3.0f;
    scene.follower->SetEnabled(false);
    scene.Run(60);
    EXPECT_EQ(scene.follower->position, 0.0f);
    ExpectVec(scene.rider->transform().Position(), {0, 0, 0});
    scene.follower->SetEnabled(true);
    scene.Run(60);
    // Only the enabled second counts: 3 units, where catching up would give 6.
    EXPECT_NEAR(scene.follower->Distance(), 3.0f, 1e-3f);
}

TEST(SplineFollower, SettingPositionOrRouteMovesTheTransformAtOnceAndKeepsTheRest) {
    RouteScene scene(kLine);
    scene.follower->speed = 1.5f;
    // No frame is run before the checks, so the transform must be moved by the setter itself.
    scene.follower->SetPosition(0.5f);
    ExpectVec(scene.rider->transform().Position(), {5, 0, 0});
    scene.follower->SetDistance(12.0f);
    EXPECT_EQ(scene.follower->position, 1.0f) << "an open route clamps";

    SceneObject* other = scene.world.CreateObject("Other");
    auto* otherRoute = other->AddComponent<SplineComputer>();
    otherRoute->points = {{0, 0, 0}, {0, 0, 20}};
    scene.follower->SetPosition(0.25f);
    scene.follower->SetSpline(otherRoute);
    // The fraction is kept, not the distance: a quarter of the new 20-unit route is 5 units, where
    // the old route had 2.5.
    EXPECT_EQ(scene.follower->position, 0.25f);
    EXPECT_EQ(scene.follower->speed, 1.5f);
    ExpectVec(scene.rider->transform().Position(), {0, 0, 5});
    EXPECT_NEAR(scene.follower->RouteLength(), 20.0f, 1e-3f);

    // Without a route the length is 0 and the rider stays where it last was, even with a speed
    // set.
    scene.follower->SetSpline(nullptr);
    scene.Run(30);
    ExpectVec(scene.rider->transform().Position(), {0, 0, 5});
    EXPECT_EQ(scene.follower->RouteLength(), 0.0f);
}

TEST(SplineFollower, DirectionDampingTimeSmoothsTheFacingAfterATurn) {
    const std::vector<Vec3> corner = {{0, 0, 0}, {10, 0, 0}, {10, 0, 30}};
    RouteScene snapped(corner);
    RouteScene damped(corner);
    damped.follower->directionDampingTime = 0.5f;
    for (RouteScene* s : {&snapped, &damped}) {
        s->follower->speed = 10.0f;
        s->Run(90);  // 15 units: past the corner
    }
    // Degrees between the rider's facing and the route's direction at the follower's current
    // distance.
    auto error = [](RouteScene& s) {
        float d = s.follower->Distance();
        return AngleBetween(s.rider->transform().Forward(), s.computer->WorldTangentAtDistance(d));
    };
    EXPECT_LT(error(snapped), 0.1f);
    // Half a second after the corner the damped rider still lags behind the route's direction.
    EXPECT_GT(error(damped), 5.0f);
    // At speed 0 the target direction stands still, and 300 frames are 5 s, ten damping times, so
    // the facing has to settle. Smoothing must therefore go on while the rider is at rest.
    damped.follower->speed = 0.0f;
    damped.Run(300);
    EXPECT_LT(error(damped), 0.5f);
}
