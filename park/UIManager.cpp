/*
 * Defines the static handle through which other components reach the interface, next to button,
 * canvas and power-up calls whose bodies are empty.
 */
#include "park/UIManager.h"

// Starts out default-constructed, and Awake does not assign it; callers therefore test the pointer
// from Get() before use, as the departure prompt does.
engine::Handle<UIManager> UIManager::instance;

void UIManager::Awake() {}

void UIManager::Start() {}

void UIManager::Update() {}

void UIManager::ShowCanvas(engine::SceneObject*) {}

void UIManager::CloseBtn(engine::SceneObject*) {}

void UIManager::ShowNoInternetPanel() {}

void UIManager::ToggleButton(engine::Button*) {}

void UIManager::ToggleHUDButton(engine::Button*) {}

void UIManager::ToggleSettings() {}

void UIManager::EnableVipCanvas() {}

void UIManager::DisableVipCanvas() {}

void UIManager::HidePowerUpBtns() {}

void UIManager::DisableButton(engine::Button*) {}

void UIManager::MagnetPowerUp() {}

void UIManager::MultiplyPowerUp() {}

void UIManager::VisitorsPowerUp() {}

void UIManager::InfinteMagenticPowerUp() {}

void UIManager::InfinteMultiplyPowerUp() {}

void UIManager::EnableButton(engine::Button*) {}

void UIManager::ShowNewPopup() {}
