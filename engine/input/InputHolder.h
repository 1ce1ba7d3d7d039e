// The player's input as the character controller reads it: move and look vectors, jump and
// sprint flags, and the name of the control scheme in use. Input code writes it through the
// setters (a stick bridge, a look field, buttons); the controller reads the fields.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class InputHolder : public Behaviour {
public:
    Vec2 move;  // stick axes, -1..1
    Vec2 look;  // look movement: pixels per frame for a pointer, degrees per second otherwise
    bool jump = false;
    bool sprint = false;
    /// Set when `move` is analog (its length scales the speed); unset for digital input.
    bool analogMovement = false;
    /// "Touch" or "KeyboardMouse".
    std::string currentControlScheme = "Touch";

    /// Stores the move vector (stick axes).
    void MoveInput(Vec2 direction) { move = direction; }
    /// Stores the look vector.
    void LookInput(Vec2 direction) { look = direction; }
    /// Stores the jump flag; the controller clears it once a jump is used or dropped.
    void JumpInput(bool isPressed) { jump = isPressed; }
    /// Stores the sprint flag.
    void SprintInput(bool isPressed) { sprint = isPressed; }
    /// The scheme in use is "KeyboardMouse" (look values are per-frame pointer movement).
    [[nodiscard]] bool IsCurrentDeviceMouse() const { return currentControlScheme == "KeyboardMouse"; }
};

}  // namespace engine
