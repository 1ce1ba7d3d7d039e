#include "engine/Math.h"

namespace engine {

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.LengthSquared() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    if (r.LengthSquared() < 1e-12f) r = Cross(Vec3::Forward(), f).Normalized();
    Vec3 u = Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

static float QuatDot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = QuatDot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    float n = std::sqrt(QuatDot(q, q));
    return n > 0.0f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat::Identity();
}

Quat Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    const float s = QuatDot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
           a.w + (s * b.w - a.w) * t};
    const float n = std::sqrt(QuatDot(q, q));
    // Degenerate (zero-length) inputs give no direction; the target is the answer then.
    if (n <= 1e-6f) return b;
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The |dot| of two rotations, at most 1, and the angle in degrees it stands for.
static float AbsDot(Quat a, Quat b) { return std::min(std::fabs(QuatDot(a, b)), 1.0f); }
static float AngleOfAbsDot(float d) { return 2.0f * std::acos(d) * kRad2Deg; }

float Angle(Quat a, Quat b) { return AngleOfAbsDot(AbsDot(a, b)); }

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float d = AbsDot(from, to);
    // acos(1) is exactly +0, so a dot that rounds to one is an angle of 0: a walker already
    // facing along its path often ends here, without the acos.
    if (d == 1.0f) return to;
    const float angle = AngleOfAbsDot(d);
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return Slerp(from, to, maxDegrees / angle);
}

}  // namespace engine
