/*
 * Enabling the component and updating the graph both have empty bodies.
 */
#include "park/GraphUpdateForCollider.h"

void GraphUpdateForCollider::OnEnable() {}

void GraphUpdateForCollider::UpdateGraph() {}
