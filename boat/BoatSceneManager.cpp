#include "boat/BoatSceneManager.h"

engine::Handle<BoatSceneManager> BoatSceneManager::instance;

void BoatSceneManager::Start() { instance = this; }
