// Hiring a manager: the manager is placed at its counter, the counter is marked as manned (its
// zone no longer reacts to the character, its marker turns green) and the spot hides itself.
#include "park/unlocks/UnlockManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/counters/TicketCounter.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"

namespace {
// Gives null if any link is absent: the UI manager, its timer or the timer's object. Callers must
// check.
engine::SceneObject* ActivityTimerObject() {
    UIManager* ui = UIManager::instance.Get();
    TimerManager* timer = ui != nullptr ? ui->ActivityManagerTimer.Get() : nullptr;
    return timer != nullptr ? timer->gameObject() : nullptr;
}

void PlaceAt(engine::SceneObject* object, const engine::Transform& where) {
    object->transform().SetPosition(where.Position());
    object->transform().SetRotation(where.Rotation());
}
}  // namespace

void UnlockManager::Start() {
    // The timed activity manager is excluded here, so it does not come back after a restart.
    if (!ManagerForActivity && GameConstants::GetManagerUnlock(saveKeyString) == 1) Build();
}

void UnlockManager::Build() {
    TicketCounter* counter = ticketCounter.Get();
    // While a hired manager lives, a repeated Build skips placement, so a counter does not get
    // two; the steps after this block still run.
    if (!CurrentManager) {
        engine::SceneObject* manager = Manager.Get();
        engine::SceneObject* anchor = ManagerPos.Get();
        if (manager == nullptr || anchor == nullptr || counter == nullptr) {
            engine::Log::Warning("manager", "spot " + saveKeyString +
                                                " lacks its manager template, position or counter; no manager placed");
        } else {
            engine::SceneObject* hired = engine::Instantiate(manager, &anchor->transform());
            // This pose is the fallback. If the counter has a centeroftrigger, the manager is
            // moved there a few lines below, after PlaceManager has received it.
            PlaceAt(hired, anchor->transform());
            CurrentManager = hired;
            counter->PlaceManager(hired);
            if (engine::SceneObject* serve = counter->centeroftrigger.Get())
                PlaceAt(hired, serve->transform());
            if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(false);
        }
    }
    if (!ManagerForActivity) GameConstants::SetManagerUnlock(saveKeyString);
    // An ordinary hire reveals the next surface at once. For the activity manager that waits until
    // DestroyActivityManagerOnTimerEnd.
    if (!ManagerForActivity)
        if (engine::SceneObject* next = NextUnlockedSurface.Get()) next->SetActive(true);
    // Switches off the parent rather than this object, so everything grouped under the spot
    // disappears with it.
    if (engine::Transform* parent = transform()->Parent()) parent->gameObject()->SetActive(false);
    if (ManagerForActivity) {
        // The countdown object is switched on only for the timed manager and switched off again
        // when its time ends.
        if (engine::SceneObject* timer = ActivityTimerObject()) {
            timer->SetActive(true);
        } else {
            engine::Log::Warning("manager", "activity manager hired without its countdown");
        }
    }
}

// Undoes the activity branch of Build: the manager goes, the counter is released, the next surface
// appears and the countdown is hidden. Each step checks its own handle, so one absent object does
// not stop the others.
void UnlockManager::DestroyActivityManagerOnTimerEnd() {
    if (engine::SceneObject* manager = CurrentManager.Get()) engine::World::Current().Destroy(manager);
    if (TicketCounter* counter = ticketCounter.Get()) counter->RemoveManager();
    if (engine::SceneObject* next = NextUnlockedSurface.Get()) next->SetActive(true);
    if (engine::SceneObject* timer = ActivityTimerObject()) timer->SetActive(false);
}
