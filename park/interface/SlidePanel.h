// Drag state of a sliding panel: pressed between a pointer-down and the next pointer-up on it.
// Its handlers take the shapes of the pointer helper's listeners, so a scene wires them directly.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

class SlidePanel : public engine::Behaviour {
public:
    /// The panel's rectangle; not read.
    engine::Handle<engine::SceneObject> slidePanel;
    bool IsDrag = false;

    /// A drag by `data` screen pixels; does nothing.
    void OnDrag(engine::Vec2 data);
    /// Marks the panel as dragged.
    void OnPointerDown();
    /// Clears the dragged mark.
    void OnPointerUp();
};
