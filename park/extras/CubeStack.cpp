#include "park/extras/CubeStack.h"

void CubeStack::Start() {}

engine::Sequence CubeStack::SpawnLayer() { co_return; }
