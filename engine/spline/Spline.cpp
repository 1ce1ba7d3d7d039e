/*
 * Fits a Catmull-Rom curve through control points and answers lookups by distance travelled.
 * SetPoints filters the points, then Build walks the segments through EvaluateSegment and stores
 * sampled points with their running length. Distance lookups pass through WrapDistance and Locate
 * to two neighbouring samples; positions blend those samples, while tangents evaluate the curve
 * again. Points and table must change together, which SetPoints ensures.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "spline";
// Sampling density of the arc-length table: about one sample per quarter unit, bounded per
// segment so short segments stay smooth and long ones stay cheap.
constexpr float kSampleSpacing = 0.25f;
constexpr int kMinSamplesPerSegment = 8;
constexpr int kMaxSamplesPerSegment = 256;
constexpr float kMinKnotInterval = 1e-4f;

struct Lerped {
    Vec3 value;
    Vec3 derivative;
};

// One level of the Barry-Goldman pyramid with its derivative carried along.
Lerped Blend(const Lerped& a, const Lerped& b, float ta, float tb, float u) {
    // With ta = 0, tb = 4 and u = 1 the value is 3/4 a + 1/4 b. The derivative is the product rule
    // on that blend; ta and tb must differ.
    float span = tb - ta;
    Vec3 value = (a.value * (tb - u) + b.value * (u - ta)) / span;
    Vec3 derivative = (b.value - a.value + a.derivative * (tb - u) + b.derivative * (u - ta)) / span;
    return {value, derivative};
}

}  // namespace

Spline::Spline(std::vector<Vec3> controlPoints, bool isClosed, SplineType splineType) {
    SetPoints(std::move(controlPoints), isClosed, splineType);
}

void Spline::SetPoints(std::vector<Vec3> controlPoints, bool isClosed, SplineType splineType) {
    points.clear();
    size_t dropped = 0;
    for (const Vec3& p : controlPoints) {
        // Measured from the last point kept, so a run of tiny steps collapses until it has moved
        // about 1e-6 units.
        if (!points.empty() && (p - points.back()).LengthSquared() < 1e-12f) {
            ++dropped;
            continue;
        }
        points.push_back(p);
    }
    // The closing segment already returns to the first point, so a copy of it at the end would add
    // a zero-length segment.
    if (isClosed && points.size() > 1 && (points.front() - points.back()).LengthSquared() < 1e-12f) {
        points.pop_back();
        ++dropped;
    }
    if (dropped > 0) Log::Warning(kTag, "dropped " + std::to_string(dropped) + " repeated control point(s)");
    closed = isClosed;
    type = splineType;
    Build();
}

int Spline::SegmentCount() const {
    int n = static_cast<int>(points.size());
    if (n < 2) return 0;
    return closed ? n : n - 1;
}

Vec3 Spline::Control(int index) const {
    int n = static_cast<int>(points.size());
    // The % operator keeps the sign of index, hence the second reduction: with n = 4, index -1
    // gives 3 and 5 gives 1.
    if (closed) return points[static_cast<size_t>(((index % n) + n) % n)];
    // An open curve continues straight past its ends, so the end segments need no extra handling.
    if (index < 0) return points[0] * 2.0f - points[1];
    if (index >= n) return points[static_cast<size_t>(n - 1)] * 2.0f - points[static_cast<size_t>(n - 2)];
    return points[static_cast<size_t>(index)];
}

void Spline::EvaluateSegment(float u, Vec3& position, Vec3& derivative) const {
    int count = SegmentCount();
    // The clamp keeps the curve's end in the last segment: with 3 segments, u = 3 gives segment 2
    // and s = 1.
    int segment = std::clamp(static_cast<int>(std::floor(u)), 0, count - 1);
    float s = std::clamp(u - static_cast<float>(segment), 0.0f, 1.0f);
    Vec3 p0 = Control(segment - 1), p1 = Control(segment), p2 = Control(segment + 1), p3 = Control(segment + 2);

    // An alpha of 0 makes every interval 1, the uniform curve; 0.5 takes the square root, so
    // points 4 units apart get an interval of 2.
    const float alpha = type == SplineType::Centripetal ? 0.5f : 0.0f;
    auto interval = [alpha](Vec3 a, Vec3 b) {
        return std::max(std::pow((b - a).Length(), alpha), kMinKnotInterval);
    };
    float t0 = 0.0f;
    float t1 = t0 + interval(p0, p1);
    float t2 = t1 + interval(p1, p2);
    float t3 = t2 + interval(p2, p3);
    float t = t1 + s * (t2 - t1);

    Lerped a1 = Blend({p0, {}}, {p1, {}}, t0, t1, t);
    Lerped a2 = Blend({p1, {}}, {p2, {}}, t1, t2, t);
    Lerped a3 = Blend({p2, {}}, {p3, {}}, t2, t3, t);
    Lerped b1 = Blend(a1, a2, t0, t2, t);
    Lerped b2 = Blend(a2, a3, t1, t3, t);
    Lerped c = Blend(b1, b2, t1, t2, t);
    position = c.value;
    derivative = c.derivative;
}

void Spline::Build() {
    samples.clear();
    int count = SegmentCount();
    if (count == 0) return;
    samples.push_back({points[0], 0.0f, 0.0f});
    Vec3 unusedDerivative;
    for (int segment = 0; segment < count; ++segment) {
        float chord = (Control(segment + 1) - Control(segment)).Length();
        // A 10 unit chord gets 40 steps, a 1 unit chord 8 instead of 4, a 100 unit chord 256
        // instead of 400.
        int steps = std::clamp(static_cast<int>(std::ceil(chord / kSampleSpacing)), kMinSamplesPerSegment,
                               kMaxSamplesPerSegment);
        for (int k = 1; k <= steps; ++k) {
            float u = static_cast<float>(segment) + static_cast<float>(k) / static_cast<float>(steps);
            Sample sample;
            sample.u = u;
            EvaluateSegment(u, sample.point, unusedDerivative);
            sample.distance = samples.back().distance + (sample.point - samples.back().point).Length();
            samples.push_back(sample);
        }
    }
}

float Spline::WrapDistance(float distance) const {
    float length = Length();
    if (!closed || length <= 0.0f) return std::clamp(distance, 0.0f, length);
    float d = std::fmod(distance, length);
    // fmod keeps the sign: on a length of 10, -3 becomes 7.
    return d < 0.0f ? d + length : d;
}

Spline::Located Spline::Locate(float distance) const {
    float d = WrapDistance(distance);
    auto after = std::upper_bound(samples.begin(), samples.end(), d,
                                  [](float value, const Sample& s) { return value < s.distance; });
    // At the full length upper_bound returns the end, so next falls back to the last sample and
    // the blend becomes 1. The lower bound of 1 keeps next - 1 valid; callers rule out an empty
    // table.
    size_t next = std::clamp(static_cast<size_t>(after - samples.begin()), size_t{1}, samples.size() - 1);
    const Sample& a = samples[next - 1];
    const Sample& b = samples[next];
    float span = b.distance - a.distance;
    return {next - 1, span > 0.0f ? std::clamp((d - a.distance) / span, 0.0f, 1.0f) : 0.0f};
}

Vec3 Spline::EvaluateAtDistance(float distance) const {
    if (samples.empty()) return points.empty() ? Vec3{} : points[0];
    Located at = Locate(distance);
    // Between samples the curve is taken as its chord: exact on straight runs, and the same
    // polyline that Length measures.
    return Lerp(samples[at.index].point, samples[at.index + 1].point, at.blend);
}

Vec3 Spline::TangentAtDistance(float distance) const {
    if (samples.empty()) return {};
    Located at = Locate(distance);
    const Sample& a = samples[at.index];
    const Sample& b = samples[at.index + 1];
    Vec3 position, derivative;
    EvaluateSegment(Lerp(a.u, b.u, at.blend), position, derivative);
    Vec3 direction = derivative.Normalized();
    // Where the derivative vanishes, the chord between the two samples supplies the direction.
    return direction.LengthSquared() > 0.0f ? direction : (b.point - a.point).Normalized();
}

Vec3 Spline::Evaluate(float t) const {
    // A closed curve leaves t unclamped for WrapDistance: with length 40, t = 1.25 asks for 50
    // units and lands at 10.
    return EvaluateAtDistance((closed ? t : std::clamp(t, 0.0f, 1.0f)) * Length());
}

Vec3 Spline::Tangent(float t) const {
    return TangentAtDistance((closed ? t : std::clamp(t, 0.0f, 1.0f)) * Length());
}

}  // namespace engine
