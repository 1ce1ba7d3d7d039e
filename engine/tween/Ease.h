// Easing curves: maps a linear progress t in [0, 1] to an eased progress. Every curve starts at
// 0 and ends at 1; Back and Elastic leave [0, 1] on the way. Pure functions, no state.
#pragma once
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    /// A blink: 0 at t = 0, then alternating 1, 0, 1, 0, 1 over five equal spans of (0, 1),
    /// and 1 at t = 1. Used where a value should flicker between its ends and settle at the end.
    Flash,
};

/// The tweens' default curve.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// Overshoot of the Back curves.
inline constexpr float kBackOvershoot = 1.70158f;
/// Number of equal spans of the Flash curve (odd, so the last span shows the end value).
inline constexpr int kFlashSpans = 5;

/// Eased progress of `ease` at `t` (clamped to [0, 1]); exactly 0 at t = 0 and 1 at t = 1.
float EaseAt(Ease ease, float t);

}  // namespace engine
