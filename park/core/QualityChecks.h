// Lowers texture detail, lights and resolution on its first frame on devices with little memory.
#pragma once
#include "engine/Behaviour.h"

class QualityChecks : public engine::Behaviour {
public:
    void Start() override;
};
