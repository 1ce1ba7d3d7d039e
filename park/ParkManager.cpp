/*
 * Defines ParkManager's static state, its life-cycle and message handlers and the money calls,
 * whose bodies are empty.
 */
#include "park/ParkManager.h"

engine::Handle<ParkManager> ParkManager::instance;
// Both flags are static, so they keep their values when a ParkManager is destroyed.
bool ParkManager::isBoatScene = false;
bool ParkManager::newShip = false;

void ParkManager::Awake() {}

void ParkManager::Start() {}

void ParkManager::OnEnable() {}

void ParkManager::OnDisable() {}

void ParkManager::OnApplicationQuit() {}

void ParkManager::OnApplicationPause(bool) {}

void ParkManager::OnApplicationFocus(bool) {}

void ParkManager::HandleMessage(const std::string&) {}

void ParkManager::PrintMoney(bool) {}

void ParkManager::ConvertDollars(bool) {}

void ParkManager::GenerateMoney(int) {}

// The co_return makes this a coroutine, one that ends without ever waiting.
engine::Sequence ParkManager::CallTimerBasedAdCoroutine() { co_return; }

engine::Sequence ParkManager::TimerBasedAd() { co_return; }
