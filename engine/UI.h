// Headless user-interface widgets: canvases, images, text labels, buttons, sliders, dropdowns and
// a pointer-hold helper. Nothing is drawn; each widget keeps its state and calls its listeners
// synchronously, in the order they were added, before the call that caused them returns.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Events.h"
#include "engine/Math.h"

namespace engine {

/// An RGBA colour, each channel nominally 0..1. Values are stored as given (an alpha of 255 is
/// kept); whoever displays the colour clamps it.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// A sprite asset by name; an empty name means no sprite.
struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
    [[nodiscard]] bool IsEmpty() const { return name.empty(); }
};

/// Listeners of one widget event, called in the order they were added. Listeners added or
/// removed while the event runs take effect from the next call.
template <class... Args>
class ListenerList {
public:
    using Token = typename Event<Args...>::Token;
    /// Adds a listener; keep the token to remove just this one.
    Token AddListener(std::function<void(Args...)> listener) { return event.Subscribe(std::move(listener)); }
    /// Removes one listener; an unknown token does nothing.
    void RemoveListener(Token token) { event.Unsubscribe(token); }
    /// Removes every listener.
    void RemoveAllListeners() { event.Clear(); }
    /// Calls every listener now.
    void Invoke(Args... args) const { event.Raise(args...); }
    /// Listeners added and not removed.
    [[nodiscard]] size_t ListenerCount() const { return event.ListenerCount(); }

private:
    Event<Args...> event;
};

/// A screen layer. Its enabled flag is whether it is shown; the raycaster flag is whether pointer
/// input reaches the widgets under it.
class Canvas : public Behaviour {
public:
    bool raycasterEnabled = true;

    /// Enabled on an active object.
    [[nodiscard]] bool IsShown() const { return IsActiveAndEnabled(); }
};

/// The nearest canvas at or above `object`, or null.
[[nodiscard]] Canvas* EnclosingCanvas(const SceneObject* object);
/// True when `widget` is active and enabled under a shown canvas whose raycaster is on.
[[nodiscard]] bool IsPointerReachable(const Behaviour& widget);

/// A picture, optionally filled partly (progress bars, rings).
class Image : public Behaviour {
public:
    Sprite sprite;
    Color color;
    bool raycastTarget = true;

    /// Stores `amount` clamped to 0..1; a NaN stores 0.
    void SetFillAmount(float amount);
    /// The stored fill, 0..1; 1 until set.
    [[nodiscard]] float FillAmount() const { return fillAmount; }

private:
    float fillAmount = 1.0f;
};

/// A text label.
class Text : public Behaviour {
public:
    std::string text;
    Color color = Color::Black();
    int fontSize = 14;
};

/// Base of the widgets a user operates; `interactable` gates user actions, not code.
class Selectable : public Behaviour {
public:
    bool interactable = true;

    /// Interactable, enabled and on an active object.
    [[nodiscard]] bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
};

/// A push button.
class Button : public Selectable {
public:
    ListenerList<> onClick;

    /// Calls the click listeners in binding order when interactable; returns whether it did.
    bool Click();
    /// A pointer tap: clicks only when the button is also reachable by pointer input.
    bool Tap();
};

/// A value in a range, with an optional snap to whole numbers.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    /// Called with the new value after every real change made by SetValue.
    ListenerList<float> onValueChanged;

    /// Stores `v` clamped to minValue..maxValue (rounded, halves away from zero, with
    /// wholeNumbers) and notifies when the stored value changed; a NaN is ignored with a warning.
    void SetValue(float v);
    /// The same clamp, without notifying.
    void SetValueWithoutNotify(float v);
    /// The stored value. A range changed through the fields applies from the next set.
    [[nodiscard]] float Value() const { return value; }
    /// The value as a fraction of the range, 0 when the range is empty.
    [[nodiscard]] float NormalizedValue() const;

private:
    bool Store(float v);
    float value = 0.0f;
};

/// A choice of one string out of a list, by index.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    /// Called with the new index after every real change made by SetValue or Choose.
    ListenerList<int> onValueChanged;

    /// Stores `index` clamped to the options (0 when there are none) and notifies on a real change.
    void SetValue(int index);
    /// The same clamp, without notifying.
    void SetValueWithoutNotify(int index);
    /// A user's pick: SetValue, only when interactable; returns whether it was taken.
    bool Choose(int index);
    /// The stored index; options changed through the field apply from the next set.
    [[nodiscard]] int Value() const { return value; }
    /// The selected option's text, or null when the index is outside the options.
    [[nodiscard]] const std::string* SelectedOption() const;

private:
    bool Store(int index);
    int value = 0;
};

/// Press, drag and release reports for a hold control. A hold starts with PointerDown and ends
/// with PointerUp; drags count only while held. A helper that is disabled drops its hold
/// without calling onPointerUp.
class PointerEvents : public Behaviour {
public:
    ListenerList<> onPointerDown;
    ListenerList<> onPointerUp;
    /// Called with the pointer's movement since the previous drag, in screen pixels.
    ListenerList<Vec2> onDrag;

    /// Starts a hold; ignored while held or when not active and enabled.
    void PointerDown();
    /// Ends the hold; ignored when not held.
    void PointerUp();
    /// Reports a drag by `delta` screen pixels; ignored when not held.
    void Drag(Vec2 delta);
    /// Between PointerDown and PointerUp (or disable).
    [[nodiscard]] bool IsHeld() const { return held; }

    void OnDisable() override;

private:
    bool held = false;
};

}  // namespace engine
