/*
 * Drives the ship bar on the level-end screen and the panel for choosing a ship.
 * ShowBoatProgression picks the bar's step and starts the easing, FixedUpdate moves the bar toward
 * the stored total plus that step, and CalculateProgress later stops it, stores the fill reached
 * and checks for an unlock. An unlock that is announced empties the stored total and sets the step
 * for the next ship. The choice panel works on `counter`, a ship index that the two arrow buttons
 * move and that the picture and the three action buttons follow.
 */
#include "boat/ShipUnlockingManager.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"

namespace {
constexpr double kSettleDelay = 4.0;     // seconds the bar eases before it settles
// From an empty bar, three levels aim at about 0.34, 0.68 and 1.02; the last is cut to 1, so the
// third level fills the bar.
constexpr float kFirstShipStep = 0.34f;  // the bar's step per level toward the second ship
constexpr float kEaseRate = 2.5f;        // share of the gap closed per second of fixed steps
constexpr int kShipsWithNotice = 7;      // from this "ShipUnlocked" on no new ship is announced

engine::Image* FillBar() {
    const UIManager* ui = UIManager::instance.Get();
    return ui != nullptr ? ui->ShipFillBar.Get() : nullptr;
}

void Show(const engine::Handle<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

// Returns null for an index outside the table, so callers need one test. The pointer refers into
// the vector and is valid only while the vector is unchanged.
template <class T>
const T* Entry(const std::vector<T>& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size()) ? &table[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

void ShipUnlockingManager::Start() { instance = this; }

void ShipUnlockingManager::FixedUpdate() {
    if (!StartLerping) return;
    engine::Image* bar = FillBar();
    if (bar == nullptr) return;
    // With a fixed step of 0.02 s the share is 0.05: an empty bar aiming at 0.34 first rises by
    // 0.017, then by less each step. The upper clamp keeps a step longer than 0.4 s from
    // overshooting.
    const float t = std::clamp(kEaseRate * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    const float fill = bar->FillAmount();
    // The stored total must stay as it is during the easing. Saving the moving fill into it here
    // would push the target ahead of the bar on every step.
    const float target = ProgressResult + GameConstants::GetTotalProgressionValue();
    bar->SetFillAmount(std::clamp(fill + (target - fill) * t, 0.0f, 1.0f));
}

void ShipUnlockingManager::ShowBoatProgression() {
    // A stored step of 0 is taken as not set yet. Later steps are stored by CalculateProgress when
    // it announces a ship.
    if (GameConstants::GetShipProgressionValue() == 0.0f) GameConstants::SetShipProgressionValue(kFirstShipStep);
    ProgressResult = GameConstants::GetShipProgressionValue();
    StartLerping = true;
    INVOKE(CalculateProgress, kSettleDelay);
}

void ShipUnlockingManager::CalculateProgress() {
    // Stopped before the fill is read, so FixedUpdate no longer moves the bar away from the value
    // stored or set below.
    StartLerping = false;
    if (engine::Button* next = Next.Get()) next->gameObject()->SetActive(true);
    engine::Image* bar = FillBar();
    if (bar == nullptr) engine::Log::Warning("boat", "no ship bar on the level-end screen; its fill counts as empty");
    // The fill reached is stored, not the target. Easing stops slightly short of the target, and
    // the next level continues from what the bar showed.
    GameConstants::SetTotalProgressionValue(bar != nullptr ? bar->FillAmount() : 0.0f);

    const int u = GameConstants::GetShipNoUnlock();
    const int* threshold = Entry(levelProgress, u);
    if (threshold == nullptr) {
        engine::Log::Warning("boat", "no level threshold for ship " + std::to_string(u) + "; nothing unlocks");
        return;
    }
    // Only an exact match unlocks: a level number below or above the threshold leaves the ship as
    // it is.
    if (*threshold != GameConstants::GetLevelNoUnlock()) return;

    GameConstants::SetShipNoUnlock(1);
    // Read back rather than worked out, because the call may leave the number unchanged; comparing
    // it with `u` reveals that.
    const int unlocked = GameConstants::GetShipNoUnlock();
    // The last ship reached (the rise refused) or the announced ships used up: the bar stays full.
    if (unlocked == u || unlocked >= kShipsWithNotice) {
        if (bar != nullptr) bar->SetFillAmount(1.0f);
        return;
    }
    const int* from = Entry(levelProgress, unlocked - 1);
    const int* to = Entry(levelProgress, unlocked);
    // Thresholds of 3 and 7 give a gap of 4 and a step of 0.25, so four levels fill the bar. A
    // missing entry or thresholds that do not rise give 0, which becomes a step of 1.
    const int gap = from != nullptr && to != nullptr ? *to - *from : 0;
    if (gap <= 0)
        engine::Log::Warning("boat", "no level gap before ship " + std::to_string(unlocked + 1) +
                                         "; the bar fills in one level");
    ProgressResult = gap > 0 ? 1.0f / static_cast<float>(gap) : 1.0f;
    // Replaces the fill stored above: the next bar starts from nothing, and keeping the old total
    // would make it look nearly full at once.
    GameConstants::SetTotalProgressionValue(0.0f);
    GameConstants::SetShipProgressionValue(ProgressResult);
    ParkManager::newShip = true;
}

// Uses the unlock number at the time of the call, so the next ship's art appears only if
// CalculateProgress has already raised it. An index without art keeps the present sprite, but the
// bar is emptied all the same.
void ShipUnlockingManager::ShowNextBoatProgress() {
    UIManager* ui = UIManager::instance.Get();
    if (ui == nullptr) return;
    const int u = GameConstants::GetShipNoUnlock();
    engine::Image* fill = ui->ShipFillBar.Get();
    engine::Image* background = ui->ShipBgBar.Get();
    // The fill bar takes its art from the background table and the background bar from the filler's.
    if (const engine::Sprite* art = Entry(ui->ShipsBgImages, u); art != nullptr && fill != nullptr) fill->sprite = *art;
    if (const engine::Sprite* art = Entry(ui->ShipsFillerImages, u); art != nullptr && background != nullptr)
        background->sprite = *art;
    if (fill != nullptr) fill->SetFillAmount(0.0f);
}

void ShipUnlockingManager::ShowShipSelection() {
    // Browsing starts at the ship in use, and `counter` must be set before the two calls below,
    // which read it.
    counter = GameConstants::GetSelectedShip();
    ShowSelectedImage();
    ShowSelectShipButton();
    if (engine::Canvas* panel = ShipSelectionPanel.Get()) panel->SetEnabled(true);
    // The HUD's raycaster is off while the panel is open; HideShipSelection turns it on again.
    SetBoatHudInput(false);
}

void ShipUnlockingManager::HideShipSelection() {
    SetBoatHudInput(true);
    if (engine::Canvas* panel = ShipSelectionPanel.Get()) panel->SetEnabled(false);
}

void ShipUnlockingManager::RightBtn() {
    const int last = static_cast<int>(ShipSelectionImages.size()) - 1;
    // Wraps past the end: with three pictures the order is 0, 1, 2, 0. With no pictures `last` is
    // -1 and the index becomes 0.
    counter = counter < last ? counter + 1 : 0;
    ShowSelectShipButton();
    ShowSelectedImage();
}

void ShipUnlockingManager::LeftBtn() {
    const int last = static_cast<int>(ShipSelectionImages.size()) - 1;
    // From 0 it wraps to the last picture; the max keeps the index at 0, not -1, when the list is
    // empty.
    counter = counter > 0 ? counter - 1 : std::max(last, 0);
    ShowSelectShipButton();
    ShowSelectedImage();
}

void ShipUnlockingManager::ShowSelectShipButton() {
    const auto show = [this](bool inUse, bool claim, bool equip) {
        Show(InUse, inUse);
        Show(ClaimBtn, claim);
        Show(EquipBtn, equip);
    };
    const int claimed = GameConstants::GetShipNoClaim(counter);
    // The order of the tests matters: a ship not yet unlocked shows no button whatever its claim
    // state, and the selected ship shows as in use before its claim state is considered. A claim
    // value other than 0 or 1 leaves the buttons as they were.
    if (counter > GameConstants::GetShipNoUnlock())
        show(false, false, false);
    else if (counter == GameConstants::GetSelectedShip())
        show(true, false, false);
    else if (claimed == 0)
        show(false, true, false);
    else if (claimed == 1)
        show(false, false, true);
}

void ShipUnlockingManager::ShowSelectedImage() {
    engine::Image* picture = SelectedImage.Get();
    const engine::Sprite* art = Entry(ShipSelectionImages, counter);
    if (picture == nullptr || art == nullptr) {
        engine::Log::Warning("boat", "no picture for ship " + std::to_string(counter));
        return;
    }
    picture->sprite = *art;
}

void ShipUnlockingManager::SetBoatHudInput(bool takesInput) {
    UIManager* ui = UIManager::instance.Get();
    if (engine::Canvas* hud = ui != nullptr ? ui->BoatSceneCanvas.Get() : nullptr) hud->raycasterEnabled = takesInput;
}
