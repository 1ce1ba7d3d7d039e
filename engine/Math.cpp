/*
 * Blends two rotations along the shorter arc and rescales the result to unit length.
 */
#include "engine/Math.h"

namespace engine {

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = detail::QuatDot(a, b);
    // q and -q are the same rotation, so negating b on a negative dot picks the shorter way.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // Here theta is under about 0.032 and its sine nears zero, so linear weights avoid that
    // division; a dot rounded above 1 also never reaches acos.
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
    float n = std::sqrt(detail::QuatDot(q, q));
    return n > 0.0f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat::Identity();
}

Quat Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    const float s = detail::QuatDot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
           a.w + (s * b.w - a.w) * t};
    const float n = std::sqrt(detail::QuatDot(q, q));
    // Degenerate (zero-length) inputs give no direction; the target is the answer then.
    if (n <= 1e-6f) return b;
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

}  // namespace engine
