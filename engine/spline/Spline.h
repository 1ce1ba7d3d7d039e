// A smooth curve through control points (Catmull-Rom, centripetal or uniform), open or closed.
// Positions are looked up by arc length: t in [0, 1] is the share of the length travelled, so
// equal steps of t cover equal distances. The curve is sampled once when its points are set.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class SplineType : uint8_t {
    Centripetal,  // no cusps or loops within a segment; follows uneven spacing tightly
    Uniform,      // evenly timed; may overshoot and run back where spacing is very uneven
};

class Spline {
public:
    Spline() = default;
    explicit Spline(std::vector<Vec3> points, bool closed = false, SplineType type = SplineType::Centripetal);

    /// Replaces the control points; repeated neighbours are logged and dropped.
    void SetPoints(std::vector<Vec3> points, bool closed = false, SplineType type = SplineType::Centripetal);
    /// The control points in use, after repeated neighbours were dropped.
    [[nodiscard]] const std::vector<Vec3>& Points() const { return points; }
    /// True when the last point joins back to the first.
    [[nodiscard]] bool IsClosed() const { return closed; }
    [[nodiscard]] SplineType Type() const { return type; }

    /// Arc length in the points' units; 0 with fewer than two points.
    [[nodiscard]] float Length() const { return samples.empty() ? 0.0f : samples.back().distance; }
    /// The point at share `t` of the length (clamped for an open curve, wrapped for a closed
    /// one). No points: the origin; one point: that point.
    [[nodiscard]] Vec3 Evaluate(float t) const;
    /// The point `distance` units along the curve, clamped or wrapped like Evaluate.
    [[nodiscard]] Vec3 EvaluateAtDistance(float distance) const;
    /// Unit direction of travel at share `t`; zero with fewer than two points.
    [[nodiscard]] Vec3 Tangent(float t) const;
    [[nodiscard]] Vec3 TangentAtDistance(float distance) const;

private:
    struct Sample {
        Vec3 point;
        float distance = 0.0f;  // arc length from the first point
        float u = 0.0f;         // segment index plus the fraction within it
    };
    struct Located {
        size_t index = 0;  // sample before the distance
        float blend = 0.0f;
    };

    [[nodiscard]] int SegmentCount() const;
    [[nodiscard]] Vec3 Control(int index) const;
    /// Position and derivative of the curve at global parameter `u`.
    void EvaluateSegment(float u, Vec3& position, Vec3& derivative) const;
    [[nodiscard]] float WrapDistance(float distance) const;
    [[nodiscard]] Located Locate(float distance) const;
    void Build();

    std::vector<Vec3> points;
    std::vector<Sample> samples;
    bool closed = false;
    SplineType type = SplineType::Centripetal;
};

}  // namespace engine
