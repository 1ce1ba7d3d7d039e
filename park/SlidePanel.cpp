/*
 * The drag and pointer calls have empty bodies and move nothing.
 */
#include "park/SlidePanel.h"

void SlidePanel::OnDrag(engine::Vec2) {}

void SlidePanel::OnPointerDown() {}

void SlidePanel::OnPointerUp() {}
