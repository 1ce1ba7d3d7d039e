/*
 * Runs one ride or activity: it shows either the model or the unlock surface, switches the
 * candy-making screens, keeps the stock and handles the riders' emojis and sounds. A purchase goes
 * through UnlockSegment, which adds the pop-in and then ends in the same UnlockSimple that
 * restores a bought ride. The activity moves from popup to candy making to exit, and each step
 * switches canvases that belong partly to the shared ParkManager. Stock changes touch only a
 * counter in memory, which LateUpdate compares with the last saved value.
 */
#include "park/counters/RideManager.h"

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "park/money/DollarPickup.h"
#include "park/core/GameConstants.h"
#include "park/core/Lists.h"
#include "park/core/ParkManager.h"
#include "park/counters/TicketCounter.h"
#include "services/Advertising.h"

namespace {
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

template <class T>
void SetObjectShown(const engine::Handle<T>& component, bool shown) {
    if (T* c = component.Get()) c->gameObject()->SetActive(shown);
}

void SetCanvas(const engine::Handle<engine::Canvas>& canvas, bool enabled) {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(enabled);
}

void SetMachineAnimator(const engine::Handle<engine::SceneObject>& machine, bool enabled) {
    if (engine::SceneObject* o = machine.Get())
        if (auto* animator = o->GetComponent<engine::Animator>()) animator->SetEnabled(enabled);
}

}  // namespace

void RideManager::Start() {
    if (!isActivity) return;
    CurrentItemsForActivity = GameConstants::GetActivityAvailableItems();
    // Starting with both values equal keeps the first LateUpdate from writing back what was just
    // read. If 5 is loaded and a sale leaves 4, the values differ, 4 is stored and both are equal
    // again.
    savedItemsForActivity = CurrentItemsForActivity;
}

void RideManager::LateUpdate() {
    // Every change of the stock reaches the saved key in the frame it happens, whoever made it
    // (a sale, a relay message, a reward).
    if (!isActivity || CurrentItemsForActivity == savedItemsForActivity) return;
    GameConstants::SetActivityAvailableItems(CurrentItemsForActivity);
    savedItemsForActivity = CurrentItemsForActivity;
}

// Shows the ride as bought, without any animation. The model and surface are switched even when
// there is no ParkManager; only the registration and the main gate counter need one.
void RideManager::UnlockSimple() {
    SetShown(Ride, true);
    SetShown(UnlockSurface, false);
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    if (isActivity) park->AddActivity(this);
    if (isFirstRide) park->ShowMainGateCounter();
}

void RideManager::UnlockSegment() {
    if (ParkManager* park = ParkManager::instance.Get())
        if (DollarPickup* cash = park->m_dollarpickup.Get()) cash->isTrigger = false;
    // Runs before UnlockSimple, which activates the model again without disturbing its scale.
    PopIn();
    SetShown(UnlockSurface, false);
    UnlockSimple();
}

void RideManager::PopIn() {
    engine::SceneObject* model = Ride.Get();
    if (model == nullptr) return;
    // Shrink fast, then grow back elastically; the later tween writes last, so the pop-in wins.
    engine::Tweens::Scale(model, {.to = engine::Vec3::One() * 0.1f, .duration = 0.1f});
    model->SetActive(true);
    // The final scale is one on each axis, not the scale the model had before, so a model set up
    // at 2 ends at 1.
    engine::Tweens::Scale(model, {.to = engine::Vec3::One(), .duration = 1.0f, .ease = engine::Ease::OutElastic});
}

// The reverse of UnlockSimple for the model and surface: it hides the ride, so it suits only a
// segment that is still for sale.
void RideManager::TurnOnUnlockSurface() {
    SetShown(Ride, false);
    SetShown(UnlockSurface, true);
}

void RideManager::EnableActivityUI() {
    Advertising::LogEvent("cottoncandy_popup");
    if (ParkManager* park = ParkManager::instance.Get()) {
        SetCanvas(park->HUD, false);
        SetCanvas(park->CottonCandyCanvas, true);
    }
    // StartActivity hides these buttons, so they must be shown again each time the popup opens.
    for (const auto& button : CottonCandyBtns) SetObjectShown(button, true);
    SetShown(CottonCandyPanel, false);
    SetMachineAnimator(ActivityObject, false);
    SetObjectShown(HoldtoStartText, false);
}

void RideManager::StartActivity() {
    Advertising::LogEvent("cottoncandy_candymaking_btn");
    SetShown(cam, true);
    SetShown(ActivityObject, true);
    SetCanvas(CandyCanvas, true);
    // The machine object is activated first and its animator then disabled, so it appears standing
    // still.
    SetMachineAnimator(ActivityObject, false);
    SetCanvas(UI, false);
    if (ParkManager* park = ParkManager::instance.Get()) SetShown(park->DollarParent, false);
    for (const auto& button : CottonCandyBtns) SetObjectShown(button, false);
    SetShown(CottonCandyPanel, true);
    SetObjectShown(HoldtoStartText, true);
    isPlayerInsideActivity = true;
}

// Undoes both earlier steps: the HUD was hidden by EnableActivityUI, the money parent and UI
// canvas by StartActivity.
void RideManager::ExitActivity() {
    SetShown(cam, false);
    SetObjectShown(HoldtoStartText, false);
    SetShown(ActivityObject, false);
    SetCanvas(CandyCanvas, false);
    SetShown(CottonCandyPanel, false);
    if (ParkManager* park = ParkManager::instance.Get()) {
        // The popup's canvas stays enabled behind the candy-making screen (only its buttons go),
        // so it closes here with the screen; otherwise an empty popup covers the HUD.
        SetCanvas(park->CottonCandyCanvas, false);
        SetCanvas(park->HUD, true);
        SetShown(park->DollarParent, true);
    }
    SetCanvas(UI, true);
    isPlayerInsideActivity = false;
    // Only the first counter added is re-armed, so the order of AddCounter calls decides which one
    // it is.
    TicketCounter* counter = AvailableRidesTicketCounter.empty() ? nullptr : AvailableRidesTicketCounter.front().Get();
    if (counter != nullptr) {
        counter->RearmActivityPopup();
    } else {
        engine::Log::Warning("ride",
                             gameObject()->name + " has no ticket counter; the out-of-stock popup is not re-armed");
    }
}

void RideManager::InstantiateEmojis() {
    // Emojis that were destroyed elsewhere leave dead handles behind. They are removed first,
    // otherwise the list would never look empty and no new set could appear; while one emoji
    // lives, no second set is made.
    std::erase_if(EmojiList, [](const engine::Handle<engine::SceneObject>& e) { return e.Get() == nullptr; });
    if (!EmojiList.empty()) return;
    if (Emojis.empty()) {
        engine::Log::Warning("ride", gameObject()->name + " has no emoji templates; none shown");
        return;
    }
    for (const auto& anchorHandle : EmojisPos) {
        engine::SceneObject* anchor = anchorHandle.Get();
        if (anchor == nullptr) continue;
        // The upper bound is exclusive, so four templates give a pick from 0 to 3. Each anchor
        // draws its own.
        const int pick = engine::Random::Range(0, static_cast<int>(Emojis.size()));
        engine::ParticleSystem* effect = Emojis[static_cast<size_t>(pick)].Get();
        if (effect == nullptr) continue;
        engine::SceneObject* emoji = engine::Instantiate(effect->gameObject(), &anchor->transform());
        emoji->transform().localScale = anchor->transform().localScale;
        EmojiList.emplace_back(emoji);
    }
}

void RideManager::PlayNpcSoundsWhileRiding() {
    engine::AudioSource* source = NpcRidingAudioSource.Get();
    if (source == nullptr || NpcRidingClips.empty()) {
        engine::Log::Warning("ride", gameObject()->name + " has no rider sounds; none played");
        return;
    }
    const int pick = engine::Random::Range(0, static_cast<int>(NpcRidingClips.size()));
    source->PlayOneShot(NpcRidingClips[static_cast<size_t>(pick)]);
}

void RideManager::DestoyEmojis() {
    for (const auto& e : EmojiList)
        if (engine::SceneObject* emoji = e.Get()) engine::Destroy(emoji);
    // Emptied at once, so InstantiateEmojis can build a new set without waiting for the old
    // objects to disappear.
    EmojiList.clear();
}

void RideManager::AddCounter(TicketCounter* counter) {
    if (counter == nullptr || park_lists::Contains(AvailableRidesTicketCounter, engine::Handle<TicketCounter>(counter)))
        return;
    AvailableRidesTicketCounter.emplace_back(counter);
}

// There is no test for zero here, so a caller that must not go below it checks the stock first.
void RideManager::TakeActivityItem() { CurrentItemsForActivity -= 1; }

void RideManager::AddActivityItems(int count) { CurrentItemsForActivity += count; }
