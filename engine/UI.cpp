/*
 * Applies widget state changes and decides when listeners hear of them. Slider and Dropdown pass
 * each set through Store, which clamps and reports a real change; SetValue then notifies, while
 * SetValueWithoutNotify drops the result. User actions are gated first: Click and Choose need an
 * interactable widget, and Tap also needs pointer reachability.
 */
#include "engine/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

// An inverted range pins every value to its minimum rather than asking std::clamp for
// undefined behaviour.
float ClampToRange(float v, float lo, float hi) {
    if (hi < lo) return lo;
    return std::clamp(v, lo, hi);
}

std::string OwnerName(const Behaviour& b) { return b.gameObject() ? b.gameObject()->name : std::string("?"); }

}  // namespace

Canvas* EnclosingCanvas(const SceneObject* object) {
    return object ? object->GetComponentInParent<Canvas>() : nullptr;
}

bool IsPointerReachable(const Behaviour& widget) {
    if (!widget.IsActiveAndEnabled()) return false;
    // Only the nearest canvas counts. A disabled one is still found, so it blocks input rather
    // than deferring to a canvas further up.
    const Canvas* canvas = EnclosingCanvas(widget.gameObject());
    return canvas != nullptr && canvas->IsShown() && canvas->raycasterEnabled;
}

// ---------------------------------------------------------------- Image

void Image::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : Clamp01(amount); }

// ---------------------------------------------------------------- Button

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

bool Button::Tap() { return IsPointerReachable(*this) && Click(); }

// ---------------------------------------------------------------- Slider

bool Slider::Store(float v) {
    if (std::isnan(v)) {
        Log::Warning("ui", "slider on " + OwnerName(*this) + " ignored a NaN value");
        return false;
    }
    float next = ClampToRange(v, minValue, maxValue);
    // Rounding can step past a fractional bound, hence the second clamp: in 0..2.5, 2.5 rounds to
    // 3 and returns to 2.5.
    if (wholeNumbers) next = ClampToRange(std::round(next), minValue, maxValue);
    if (next == value) return false;
    value = next;
    return true;
}

void Slider::SetValue(float v) {
    // The value is stored before listeners run, so a listener setting the same value again causes
    // no further call.
    if (Store(v)) onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) { Store(v); }

float Slider::NormalizedValue() const {
    float range = maxValue - minValue;
    // Written as a negation so that a NaN range also gives 0, along with empty and inverted ones.
    if (!(range > 0.0f)) return 0.0f;
    return Clamp01((value - minValue) / range);
}

// ---------------------------------------------------------------- Dropdown

bool Dropdown::Store(int index) {
    // With three options, index 7 becomes 2 and -1 becomes 0; an empty list still gives the clamp
    // a valid 0..0 range.
    int last = options.empty() ? 0 : static_cast<int>(options.size()) - 1;
    int next = std::clamp(index, 0, last);
    if (next == value) return false;
    value = next;
    return true;
}

void Dropdown::SetValue(int index) {
    if (Store(index)) onValueChanged.Invoke(value);
}

void Dropdown::SetValueWithoutNotify(int index) { Store(index); }

bool Dropdown::Choose(int index) {
    if (!IsInteractable()) return false;
    SetValue(index);
    return true;
}

const std::string* Dropdown::SelectedOption() const {
    // The options may have shrunk since the index was stored, and index 0 has no text in an empty
    // list.
    if (value < 0 || static_cast<size_t>(value) >= options.size()) return nullptr;
    return &options[static_cast<size_t>(value)];
}

// ---------------------------------------------------------------- PointerEvents

void PointerEvents::PointerDown() {
    if (held || !IsActiveAndEnabled()) return;
    // Set before the listeners run, so a drag they report counts and a nested press is ignored.
    held = true;
    onPointerDown.Invoke();
}

void PointerEvents::PointerUp() {
    if (!held) return;
    held = false;
    onPointerUp.Invoke();
}

void PointerEvents::Drag(Vec2 delta) {
    if (held) onDrag.Invoke(delta);
}

void PointerEvents::OnDisable() { held = false; }

}  // namespace engine
