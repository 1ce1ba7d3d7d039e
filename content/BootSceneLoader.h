// Asks the splash component to load the game scene once, 1 s after its first frame. This is the
// advertising manager's job once it lives in the boot scene; until then this stands in for it.
#pragma once
#include "engine/Behaviour.h"

class BootSceneLoader : public engine::Behaviour {
public:
    void Start() override;
    void LoadSceneRaiseEvent12();

private:
    bool requested = false;
};
