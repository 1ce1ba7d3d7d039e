/*
 * Works out contacts, overlaps, nearest points and ray hits for boxes and rounded shapes, a
 * rounded shape being a segment (the core) grown by a radius. Separate picks a pair routine by
 * shape kind and Overlaps reads only the sign of its separation; CastRay picks a ray routine the
 * same way. Core and ray tests against a box run in the box's own axes, where it is a plain range
 * per axis, and turn the answer back to world space. Contact normals point from the second shape
 * to the first, and separation is negative when they overlap. Nothing is kept between calls.
 */
#include "engine/physics/Shapes.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
// Compared with lengths in some places and squared lengths in others, so one change shifts
// tolerances unequally: ClosestSegmentParameters treats a segment shorter than 0.001 as a point,
// ClosestPointOnSegment only one of 0.000001 or less.
constexpr float kEpsilon = 1e-6f;

// An index other than 0 or 1 gives z. This overload returns a reference so that CoreBox can
// overwrite a single coordinate.
float& At(Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
float At(const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// An oriented box with its axes worked out once.
struct Box {
    Vec3 c;
    // Must be unit length and at right angles: ToLocal only projects onto them, and ToWorld undoes
    // that without an inverse. Distances are then equal in both spaces.
    Vec3 ax[3];
    Vec3 h;

    explicit Box(const WorldShape& s) : c(s.center), ax{s.axes[0], s.axes[1], s.axes[2]}, h(s.halfExtents) {}

    [[nodiscard]] Vec3 ToLocal(Vec3 p) const {
        Vec3 d = p - c;
        return {Dot(d, ax[0]), Dot(d, ax[1]), Dot(d, ax[2])};
    }
    [[nodiscard]] Vec3 DirectionToLocal(Vec3 d) const { return {Dot(d, ax[0]), Dot(d, ax[1]), Dot(d, ax[2])}; }
    [[nodiscard]] Vec3 ToWorld(Vec3 l) const { return c + ax[0] * l.x + ax[1] * l.y + ax[2] * l.z; }
    [[nodiscard]] Vec3 DirectionToWorld(Vec3 l) const { return ax[0] * l.x + ax[1] * l.y + ax[2] * l.z; }
    // Half extents must not be negative, since std::clamp is undefined when the low bound exceeds
    // the high one.
    [[nodiscard]] Vec3 ClampLocal(Vec3 l) const {
        return {std::clamp(l.x, -h.x, h.x), std::clamp(l.y, -h.y, h.y), std::clamp(l.z, -h.z, h.z)};
    }
    // Exactly zero inside the box and on its faces, because clamping changes nothing there; RayBox
    // relies on this.
    [[nodiscard]] float DistanceSquaredLocal(Vec3 l) const { return (l - ClampLocal(l)).LengthSquared(); }
};

// Whether local segment [a, b] meets the box (touching counts).
bool SegmentMeetsBox(Vec3 a, Vec3 b, Vec3 h) {
    Vec3 d = b - a;
    // The part of the segment still inside every range tested so far. From x = -2 to 2 with half
    // extent 1, it shrinks from 0..1 to 0.25..0.75.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 3; ++i) {
        float o = At(a, i), di = At(d, i), half = At(h, i);
        // Dividing by a near-zero step would blow up, so the axis just needs its start in range. A
        // zero-length core takes this path on all three axes and is tested as a point.
        if (std::fabs(di) < kEpsilon) {
            if (o < -half || o > half) return false;
            continue;
        }
        float t1 = (-half - o) / di, t2 = (half - o) / di;
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    return true;
}

// Parameter of local segment [a, b] nearest the box. Between the parameters where the segment
// crosses a face plane the squared distance is one quadratic, so each interval is minimised exactly.
float NearestSegmentParameter(const Box& box, Vec3 a, Vec3 b) {
    Vec3 d = b - a;
    // Room for the two ends plus two face planes on each of three axes. Cuts lie strictly between
    // 0 and 1, so the insertion below never moves the ends out of first and last place.
    float cuts[8] = {0.0f, 1.0f};  // kept sorted
    int count = 2;
    for (int i = 0; i < 3; ++i) {
        float di = At(d, i);
        if (std::fabs(di) < kEpsilon) continue;
        for (float bound : {-At(box.h, i), At(box.h, i)}) {
            float t = (bound - At(a, i)) / di;
            if (!(t > 0.0f && t < 1.0f)) continue;
            int k = count++;
            for (; k > 0 && cuts[k - 1] > t; --k) cuts[k] = cuts[k - 1];
            cuts[k] = t;
        }
    }
    float best = 0.0f, bestDistance = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < count; ++k) {
        float lo = cuts[k], hi = cuts[k + 1];
        // No face plane is crossed inside an interval, so its midpoint tells which axes are
        // outside the box for the whole of it.
        Vec3 mid = a + d * ((lo + hi) * 0.5f);
        float slope = 0.0f, curvature = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float p = At(mid, i), half = At(box.h, i);
            if (p >= -half && p <= half) continue;
            float bound = p < -half ? -half : half;
            // Half the derivative of the squared distance is slope + curvature * t, zero at -slope
            // / curvature. With half extents 1, a = (3, 0, 0) and b = (0, 3, 0), the middle
            // interval 1/3..2/3 has slope -9 and curvature 18, so t = 0.5, the point (1.5, 1.5, 0)
            // facing the box edge.
            slope += At(d, i) * (At(a, i) - bound);
            curvature += At(d, i) * At(d, i);
        }
        // Zero curvature means the distance is constant over the interval, so its start serves as
        // well as another point.
        float t = curvature > 0.0f ? std::clamp(-slope / curvature, lo, hi) : lo;
        float distance = box.DistanceSquaredLocal(a + d * t);
        if (distance < bestDistance) bestDistance = distance, best = t;
    }
    return best;
}

// Stands in when the nearest points coincide and give no direction. It tries the horizontal offset
// between centres, then the full offset, then a fixed axis, so the result is never a zero vector.
Vec3 FallbackNormal(const WorldShape& a, const WorldShape& b) {
    Vec3 d = a.center - b.center;
    Vec3 flat{d.x, 0.0f, d.z};
    if (flat.LengthSquared() > kEpsilon * kEpsilon) return flat.Normalized();
    if (d.LengthSquared() > kEpsilon * kEpsilon) return d.Normalized();
    return Vec3::Right();
}

ShapeContact CoreCore(const WorldShape& a, const WorldShape& b) {
    float s = 0.0f, t = 0.0f;
    ClosestSegmentParameters(a.SegmentStart(), a.SegmentEnd(), b.SegmentStart(), b.SegmentEnd(), s, t);
    Vec3 pa = Lerp(a.SegmentStart(), a.SegmentEnd(), s);
    Vec3 pb = Lerp(b.SegmentStart(), b.SegmentEnd(), t);
    Vec3 d = pa - pb;
    float dist = d.Length();
    ShapeContact c;
    c.normal = dist > kEpsilon ? d / dist : FallbackNormal(a, b);
    // Cores 1 apart with radii 0.6 and 0.7 give -0.3, an overlap of 0.3. The contact point lies on
    // the surface of b.
    c.separation = dist - a.radius - b.radius;
    c.point = pb + c.normal * b.radius;
    return c;
}

ShapeContact CoreBox(const WorldShape& core, const WorldShape& boxShape) {
    Box box(boxShape);
    Vec3 la = box.ToLocal(core.SegmentStart());
    Vec3 lb = box.ToLocal(core.SegmentEnd());
    ShapeContact c;
    if (SegmentMeetsBox(la, lb, box.h)) {
        // The core is inside: push the whole segment out through the nearest face.
        float bestPush = std::numeric_limits<float>::max();
        int bestAxis = 0;
        float bestSign = 1.0f;
        for (int i = 0; i < 3; ++i) {
            float lo = std::min(At(la, i), At(lb, i)), hi = std::max(At(la, i), At(lb, i));
            // Travel needed for the whole segment to clear the positive or the negative face.
            // Spanning 0.2 to 0.6 with half extent 1, that is 0.8 up or 1.6 down; ties keep the
            // earlier axis and the positive side.
            float up = At(box.h, i) - lo, down = hi + At(box.h, i);
            if (up < bestPush) bestPush = up, bestAxis = i, bestSign = 1.0f;
            if (down < bestPush) bestPush = down, bestAxis = i, bestSign = -1.0f;
        }
        c.normal = box.ax[bestAxis] * bestSign;
        // The radius is added because the rounded surface must clear the face too, not just the
        // core.
        c.separation = -(bestPush + core.radius);
        Vec3 onFace = box.ClampLocal((la + lb) * 0.5f);
        At(onFace, bestAxis) = At(box.h, bestAxis) * bestSign;
        c.point = box.ToWorld(onFace);
        return c;
    }
    float t = NearestSegmentParameter(box, la, lb);
    Vec3 lp = la + (lb - la) * t;
    Vec3 lq = box.ClampLocal(lp);
    // Turning the local offset back to world axes keeps its length, so dist is a world distance.
    Vec3 d = box.DirectionToWorld(lp - lq);
    float dist = d.Length();
    c.normal = dist > kEpsilon ? d / dist : FallbackNormal(core, boxShape);
    c.separation = dist - core.radius;
    c.point = box.ToWorld(lq);
    return c;
}

// Separating axis test: the boxes are apart if a gap shows along a face normal of either box or a
// cross product of their edges. When they overlap, the axis with the largest (least negative) gap
// needs the shortest push.
ShapeContact BoxBox(const WorldShape& aShape, const WorldShape& bShape) {
    Box a(aShape), b(bShape);
    Vec3 between = b.c - a.c;
    float best = -std::numeric_limits<float>::max();
    Vec3 bestNormal = Vec3::Up();
    // Edge axes must beat the face axes clearly, so resting contacts keep a face normal.
    auto test = [&](Vec3 axis, float bias) {
        float len2 = axis.LengthSquared();
        // Parallel edges have a cross product near zero, which cannot be normalised; the face axes
        // cover that case.
        if (len2 < 1e-8f) return;
        axis = axis / std::sqrt(len2);
        // Half the width of the box's shadow on the axis. A cube of half extent 1 turned 45
        // degrees about a perpendicular axis casts about 1.41.
        float ra = a.h.x * std::fabs(Dot(a.ax[0], axis)) + a.h.y * std::fabs(Dot(a.ax[1], axis)) +
                   a.h.z * std::fabs(Dot(a.ax[2], axis));
        float rb = b.h.x * std::fabs(Dot(b.ax[0], axis)) + b.h.y * std::fabs(Dot(b.ax[1], axis)) +
                   b.h.z * std::fabs(Dot(b.ax[2], axis));
        float dist = Dot(between, axis);
        float gap = std::fabs(dist) - ra - rb;
        if (gap > best + bias) {
            best = gap;
            // between runs from a to b, so a positive dist needs the axis flipped for the normal
            // to point towards a.
            bestNormal = dist > 0.0f ? -axis : axis;
        }
    };
    for (const Vec3& axis : a.ax) test(axis, 0.0f);
    for (const Vec3& axis : b.ax) test(axis, 0.0f);
    for (const Vec3& ea : a.ax)
        for (const Vec3& eb : b.ax) test(Cross(ea, eb), 1e-4f);
    ShapeContact c;
    c.normal = bestNormal;
    c.separation = best;
    Bounds ba = aShape.ComputeBounds(), bb = bShape.ComputeBounds();
    // Centre of the region shared by the two axis-aligned bounds, an approximation of where the
    // boxes touch.
    c.point = (Max(ba.min, bb.min) + Min(ba.max, bb.max)) * 0.5f;
    return c;
}

// Expects a unit direction, which lets the quadratic drop its leading term. From 5 away, aimed at
// the centre of a sphere of radius 1: b = -5, c = 24, disc = 1, and the hit is at 4.
std::optional<float> RaySphere(Vec3 origin, Vec3 direction, Vec3 center, float radius) {
    Vec3 m = origin - center;
    float b = Dot(m, direction);
    float c = Dot(m, m) - radius * radius;
    if (c > 0.0f && b > 0.0f) return std::nullopt;
    float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    return std::max(0.0f, -b - std::sqrt(disc));
}

std::optional<ShapeRayHit> RayCore(const WorldShape& s, Vec3 origin, Vec3 direction) {
    Vec3 a = s.SegmentStart(), b = s.SegmentEnd();
    // A ray starting inside reports no hit, so a cast from within a shape passes out of it.
    if ((ClosestPointOnSegment(a, b, origin) - origin).LengthSquared() < s.radius * s.radius) return std::nullopt;
    std::optional<ShapeRayHit> best;
    auto consider = [&](float t, Vec3 normal) {
        if (!best || t < best->distance) best = ShapeRayHit{t, normal};
    };
    // The capsule is the union of two cap spheres and a side wall, so the first entry into it
    // is the first entry into any of the three.
    for (Vec3 cap : {a, b})
        if (auto t = RaySphere(origin, direction, cap, s.radius))
            consider(*t, (origin + direction * *t - cap).Normalized());
    float length = 2.0f * s.halfSegment;
    if (length > kEpsilon) {
        Vec3 m = origin - a;
        // Dropping the part along the axis turns the wall into a circle test. What remains of the
        // direction is no longer unit length, hence the full quadratic with qa.
        Vec3 dPerp = direction - s.axis * Dot(direction, s.axis);
        Vec3 mPerp = m - s.axis * Dot(m, s.axis);
        float qa = Dot(dPerp, dPerp), qb = 2.0f * Dot(mPerp, dPerp), qc = Dot(mPerp, mPerp) - s.radius * s.radius;
        float disc = qb * qb - 4.0f * qa * qc;
        // A ray parallel to the axis has qa near zero and can enter only through a cap.
        if (qa > kEpsilon && disc >= 0.0f) {
            float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
            float along = Dot(m + direction * t, s.axis);
            // The quadratic describes an endless cylinder, so hits past either end of the core are
            // left to the caps.
            if (t >= 0.0f && along >= 0.0f && along <= length)
                consider(t, (mPerp + dPerp * t).Normalized());
        }
    }
    return best;
}

std::optional<ShapeRayHit> RayBox(const WorldShape& s, Vec3 origin, Vec3 direction) {
    Box box(s);
    Vec3 o = box.ToLocal(origin);
    Vec3 d = box.DirectionToLocal(direction);
    // Starting on a face counts as inside here and gives no hit.
    if (box.DistanceSquaredLocal(o) == 0.0f) return std::nullopt;
    float enter = -std::numeric_limits<float>::max(), exit = std::numeric_limits<float>::max();
    int enterAxis = -1;
    float enterSign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        float oi = At(o, i), di = At(d, i), half = At(box.h, i);
        if (std::fabs(di) < kEpsilon) {
            if (oi < -half || oi > half) return std::nullopt;
            continue;
        }
        float t1 = (-half - oi) / di, t2 = (half - oi) / di;
        float sign = -1.0f;  // entering through the face on the negative side
        // Moving towards negative, the positive face comes first. From 5 with step -1 and half
        // extent 1, t1 = 6 and t2 = 4 are swapped and the normal sign becomes positive.
        if (t1 > t2) std::swap(t1, t2), sign = 1.0f;
        if (t1 > enter) enter = t1, enterAxis = i, enterSign = sign;
        exit = std::min(exit, t2);
    }
    // Rejects, in turn, a direction with no usable component, a ray that leaves one range before
    // entering another, and a box behind the origin.
    if (enterAxis < 0 || enter > exit || enter < 0.0f) return std::nullopt;
    return ShapeRayHit{enter, box.ax[enterAxis] * enterSign};
}
}  // namespace

void WorldShape::SetRotation(Quat rotation) {
    float n = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                        rotation.w * rotation.w);
    // Normalising keeps the axes unit length, as Box needs. A zero or NaN quaternion fails the
    // comparison and falls back to the default one.
    Quat q = n > kEpsilon ? Quat{rotation.x / n, rotation.y / n, rotation.z / n, rotation.w / n} : Quat{};
    axes[0] = q * Vec3::Right();
    axes[1] = q * Vec3::Up();
    axes[2] = q * Vec3::Forward();
}

Vec3 WorldShape::ClosestPoint(Vec3 point) const {
    if (kind == ShapeKind::Box) {
        Box box(*this);
        return box.ToWorld(box.ClampLocal(box.ToLocal(point)));
    }
    Vec3 q = ClosestPointOnSegment(SegmentStart(), SegmentEnd(), point);
    Vec3 d = point - q;
    float dist = d.Length();
    // Points inside come back unchanged, which also keeps a zero dist out of the division.
    return dist <= radius ? point : q + d * (radius / dist);
}

// Solves for the nearest points of the two infinite lines, clamps s, derives t from it, and solves
// s again if t had to be clamped. For p from (0,0,0) to (4,0,0) and q from (1,1,0) to (3,3,0), s =
// 0 gives t = -0.5; t becomes 0 and s becomes 0.25.
void ClosestSegmentParameters(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1, float& s, float& t) {
    Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    s = t = 0.0f;
    if (a <= kEpsilon && e <= kEpsilon) return;
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    float c = Dot(d1, r);
    if (e <= kEpsilon) {
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    float b = Dot(d1, d2);
    float denom = a * e - b * b;
    // Parallel segments have no single nearest pair, so s starts at 0 and t follows.
    s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 point) {
    Vec3 d = b - a;
    float len2 = d.LengthSquared();
    if (len2 <= kEpsilon * kEpsilon) return a;
    return a + d * std::clamp(Dot(point - a, d) / len2, 0.0f, 1.0f);
}

ShapeContact Separate(const WorldShape& a, const WorldShape& b) {
    bool aBox = a.kind == ShapeKind::Box, bBox = b.kind == ShapeKind::Box;
    if (aBox && bBox) return BoxBox(a, b);
    if (bBox) return CoreBox(a, b);
    if (aBox) {
        ShapeContact c = CoreBox(b, a);
        // CoreBox points its normal from box to core, which is from a to b here, so it is flipped
        // to keep the b-to-a rule.
        c.normal = -c.normal;
        return c;
    }
    return CoreCore(a, b);
}

// Touching shapes, with a separation of exactly 0, count as overlapping.
bool Overlaps(const WorldShape& a, const WorldShape& b) { return Separate(a, b).separation <= 0.0f; }

// The direction must be unit length for distances to be in world units; a hit exactly at
// maxDistance still counts.
std::optional<ShapeRayHit> CastRay(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance) {
    std::optional<ShapeRayHit> hit =
        shape.kind == ShapeKind::Box ? RayBox(shape, origin, direction) : RayCore(shape, origin, direction);
    if (hit && hit->distance > maxDistance) return std::nullopt;
    return hit;
}

}  // namespace engine
