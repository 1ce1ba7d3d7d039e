/*
 * Pointer down and up switch IsDrag; drag distance is ignored.
 */
#include "park/interface/SlidePanel.h"

void SlidePanel::OnDrag(engine::Vec2) {}

void SlidePanel::OnPointerDown() { IsDrag = true; }

void SlidePanel::OnPointerUp() { IsDrag = false; }
