/*
 * The trigger callbacks only switch the hold on and off, while Update runs it down and opens the
 * offer through UIManager. `once` bars a second opening until the character leaves or the object
 * is disabled. Start has to fill the hold time before Update first counts.
 */
#include "park/interface/VipSpawner.h"

#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "park/core/SceneNames.h"
#include "park/interface/UIManager.h"
#include "services/Advertising.h"

namespace {
void ClearFill(engine::Image* bar) {
    if (bar != nullptr) bar->SetFillAmount(0.0f);
}
}  // namespace

void VipSpawner::Start() { switchingTimeTemp = switchingTime; }

void VipSpawner::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(Tags::Player)) return;
    PlayerAvailable = true;
}

void VipSpawner::Update() {
    if (!PlayerAvailable) return;
    switchingTimeTemp -= engine::Time::deltaTime();
    engine::Image* bar = progressBar.Get();
    // The image empties as time passes: 1.5 of 2 seconds left shows 0.75. A hold time of zero
    // shows empty instead of dividing by zero.
    if (bar != nullptr) bar->SetFillAmount(switchingTime > 0.0f ? switchingTimeTemp / switchingTime : 0.0f);
    if (switchingTimeTemp > 0.0f || once) return;
    // The image only shows the hold; the offer opens with or without it.
    once = true;
    // Refilled after an opening, so the next visit needs the full hold again.
    switchingTimeTemp = switchingTime;
    ClearFill(bar);
    PlayerAvailable = false;
    if (UIManager* ui = UIManager::instance.Get()) ui->EnableVipCanvas();
    Advertising::LogEvent("vip_popup");
}

void VipSpawner::OnTriggerExit(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(Tags::Player)) return;
    // The hold time left is kept: coming back continues where the character left.
    if (UIManager* ui = UIManager::instance.Get()) ui->DisableVipCanvas();
    PlayerAvailable = false;
    ClearFill(progressBar.Get());
    once = false;
}

void VipSpawner::OnDisable() {
    PlayerAvailable = false;
    ClearFill(progressBar.Get());
    once = false;
}
