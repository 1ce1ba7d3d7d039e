// One layer of a money pile: the 8 spots its bills fill, in filling order.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

class StockPileLayer : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::SceneObject>> DollarSpots;
};
