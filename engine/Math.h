// Small value types for positions, directions and rotations (y is up, left-handed like most
// game editors: x right, z forward). Plain structs, no hidden state.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

/// Bit-for-bit equality of plain values: a changed sign of zero or a NaN's bits count as a change.
template <class T>
[[nodiscard]] bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Vec2 {
    float x = 0.0f, y = 0.0f;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float len = Length();
        return len > 1e-6f ? *this / len : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
/// Moves `from` toward `to` by at most `maxStep` units.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = d.Length();
    return (len <= maxStep || len < 1e-6f) ? to : from + d * (maxStep / len);
}

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    /// Rotation of `degrees` about `axis` (any length).
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    /// Euler angles in degrees, applied z, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
               AngleAxis(zDeg, Vec3::Forward());
    }
    /// Rotation that turns +z toward `forward` with +y kept as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    /// LookRotation({x, 0, z}) with +y up, bit for bit, for a turn on the ground plane.
    static Quat LookRotationFlat(float x, float z);

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 q{x, y, z};
        Vec3 t = Cross(q, v) * 2.0f;
        return v + t * w + Cross(q, t);
    }
    Quat Inverse() const { return {-x, -y, -z, w}; }
    /// Yaw in degrees about +y, in (-180, 180].
    float Yaw() const {
        Vec3 f = (*this) * Vec3::Forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
};

namespace detail {
// The rotation whose matrix has the columns r, u and f (orthonormal), as a quaternion.
inline Quat QuatOfColumns(Vec3 r, Vec3 u, Vec3 f) {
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
}  // namespace detail

// Inline, like the turn below: every walker calls both every frame.
inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.LengthSquared() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    if (r.LengthSquared() < 1e-12f) r = Cross(Vec3::Forward(), f).Normalized();
    Vec3 u = Cross(f, r);
    return detail::QuatOfColumns(r, u, f);
}

// LookRotation with forward.y = +0 and up = (0, 1, 0), skipping only what those give exactly:
// f.y is +0 / len = +0; the square of +0 adds nothing to a square; and Cross(up, f) is
// (fz, 0*fx - 0*fz, 0 - fx), whose squared length is fz*fz + fx*fx, f's own. A NaN in f takes
// the general way, so its bits come out as they would there.
inline Quat Quat::LookRotationFlat(float x, float z) {
    const float len = std::sqrt(x * x + z * z);
    if (!(len > 1e-6f)) return Identity();  // f is zero there
    const Vec3 f{x / len, 0.0f, z / len};
    const float squared = f.x * f.x + f.z * f.z;
    if (std::isnan(squared)) return LookRotation({x, 0.0f, z});
    if (squared < 1e-12f) return Identity();
    Vec3 r{f.z, 0.0f * f.x - 0.0f * f.z, 0.0f - f.x};
    const float rLen = std::sqrt(squared);
    r = rLen > 1e-6f ? r / rLen : Vec3{};
    if (r.LengthSquared() < 1e-12f) r = Cross(Vec3::Forward(), f).Normalized();
    Vec3 u = Cross(f, r);
    return detail::QuatOfColumns(r, u, f);
}

namespace detail {
constexpr float QuatDot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The |dot| of two rotations, at most 1, and the angle in degrees it stands for.
inline float AbsDot(Quat a, Quat b) { return std::min(std::fabs(QuatDot(a, b)), 1.0f); }
inline float AngleOfAbsDot(float d) { return 2.0f * std::acos(d) * kRad2Deg; }
}  // namespace detail

/// Spherical interpolation, shortest way round.
Quat Slerp(Quat a, Quat b, float t);
/// Normalised linear blend, shortest way round; `t` is clamped to 0..1. Cheaper than Slerp and
/// close to it for the small per-frame steps of a turn toward a target.
Quat Nlerp(Quat a, Quat b, float t);
/// Angle between two rotations in degrees.
inline float Angle(Quat a, Quat b) { return detail::AngleOfAbsDot(detail::AbsDot(a, b)); }
/// Turns `from` toward `to` by at most `maxDegrees`.
inline Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float d = detail::AbsDot(from, to);
    // acos(1) is exactly +0, so a dot that rounds to one is an angle of 0: a walker already
    // facing along its path often ends here, without the acos.
    if (d == 1.0f) return to;
    const float angle = detail::AngleOfAbsDot(d);
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return Slerp(from, to, maxDegrees / angle);
}

}  // namespace engine
