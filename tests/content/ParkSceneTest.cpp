/*
 * Loads the park scene into a real engine world and checks that its objects are wired, ordered,
 * hidden and reachable as the park code needs. LoadedPark registers the scenes and loads the park
 * with an empty store, and the tests then read components through ParkManager or by gathering
 * every component of a type. Where a test checks many things it collects named results and
 * compares the list of failed names with an empty list, so one run reports all of them. The order
 * of the gate counters links several tests: it gives the counter numbers, and these in turn index
 * the visitors' events. The walking test changes the scene and rebuilds navigation before it
 * searches for paths, and the last test fills the store before loading and then runs the world for
 * some seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/ParkLayout.h"
#include "content/Scenes.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/camera/CameraBrain.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "park/interface/AudioManager.h"
#include "park/unlocks/Bridge.h"
#include "park/character/CameraChangeController.h"
#include "park/character/DirectionArrow.h"
#include "park/money/DollarPickup.h"
#include "park/money/JokerDollarPickup.h"
#include "park/money/JugglerManager.h"
#include "park/unlocks/Land.h"
#include "park/money/MoneyStockPile.h"
#include "park/money/MoveAndRotate.h"
#include "park/visitors/NavmeshAi.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/character/PlayerCameraControl.h"
#include "park/counters/RideManager.h"
#include "park/character/SingleJoystick.h"
#include "park/money/StockPileLayer.h"
#include "park/character/ThirdPersonController.h"
#include "park/counters/TicketCounter.h"
#include "park/unlocks/UnlockLand.h"
#include "park/unlocks/UnlockManager.h"
#include "park/unlocks/UnlockQueue.h"
#include "park/interface/VipSpawner.h"
#include "park/interface/VipTimerManager.h"
#include "boat/SceneSwitch.h"

namespace {

using Check = std::pair<std::string, bool>;

// The park scene loaded into a fresh world with an empty store.
struct LoadedPark {
    // Declared before park, which points into it; the pointers the tests take from the scene are
    // usable as long as this fixture lives.
    engine::World world;
    // Stays null when the loaded scene holds no ParkManager, which the first test asserts against.
    ParkManager* park = nullptr;
    LoadedPark() {
        // The scenes are registered before the load, which picks the park by its scene index.
        RegisterScenes(world);
        world.LoadSceneNow(content::kParkScene);
        park = world.FindFirst<ParkManager>();
    }

    // Every component of type T in the scene, hidden objects included, in hierarchy order.
    template <class T>
    std::vector<T*> All() const {
        // Roots are gathered by climbing from each behaviour the world returns and keeping the
        // first sighting of each root. The linear search keeps them in the order they were met,
        // which a set of pointers would lose. A tree is found through any one of its behaviours,
        // so its hidden parts are reached as well.
        std::vector<engine::SceneObject*> roots;
        for (engine::Behaviour* b : world.FindAll<engine::Behaviour>()) {
            engine::SceneObject* root = b->transform()->Root()->gameObject();
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        std::vector<T*> out;
        // The true argument asks for components on hidden objects too; much of the park starts
        // hidden, so without it the counts and key checks would miss counters and surfaces.
        for (engine::SceneObject* root : roots)
            for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
        return out;
    }
};

// Keeps the names of failed checks in their original order. Comparing the result with an empty
// vector makes the failure message list every failed name at once instead of stopping at the
// first.
std::vector<std::string> Failing(const std::vector<Check>& checks) {
    std::vector<std::string> out;
    for (const auto& [name, ok] : checks)
        if (!ok) out.push_back(name);
    return out;
}

// An empty list counts as not set. The test for emptiness is needed because all_of returns true
// for an empty range, so a list nobody filled would otherwise pass.
template <class H>
bool AllSet(const std::vector<H>& handles) {
    return !handles.empty() && std::all_of(handles.begin(), handles.end(), [](const H& h) { return bool(h); });
}

// Looks at the whole chain of parents, not just the object's own flag. An unset handle counts as
// not shown, so a check for hidden passes on it too; whether the handles are set is the concern of
// the reference tests.
bool Shown(const engine::Handle<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// The visitor templates the park spawns from, ordinary ones first.
std::vector<NpcController*> VisitorTemplates(const ParkManager& park) {
    // An unset template, or one without an NpcController, leaves a null entry instead of being
    // skipped, so the reference test can report it as a failed "visitor template".
    std::vector<NpcController*> out;
    for (const auto* list : {&park.Npcs, &park.VIPNpcs})
        for (const auto& t : *list) out.push_back(t ? t->GetComponent<NpcController>() : nullptr);
    return out;
}

// Gate counters in the order they join the entry counters: the ones open at start, then the
// gate queues' counters along the queue chain.
std::vector<TicketCounter*> GateCountersInJoinOrder(const ParkManager& park) {
    // Follows the chain from the main gate's queue: each queue gives its counter, and the next
    // queue is looked for under its next surface, hidden objects included. The walk ends at a
    // missing surface or one with no queue below it, so the chain must not loop back. With two
    // counters open at the start, they take places 0 and 1 and the first queue's counter takes
    // place 2.
    std::vector<TicketCounter*> out;
    for (const auto& c : park.EntryTicketCounters) out.push_back(c.Get());
    for (UnlockQueue* q = park.MainGateMainCounter2Queue.Get(); q != nullptr;) {
        out.push_back(q->CurrentTicketCounter.Get());
        engine::SceneObject* next = q->NextQueueUnlockingSurface.Get();
        q = next ? next->GetComponentInChildren<UnlockQueue>(true) : nullptr;
    }
    return out;
}

}  // namespace

// The manager, player, cash pickup and audio manager are asserted first because the table of
// checks goes through them. The table is evaluated in full before anything is reported, so the &&
// chains test a handle before following it.
TEST(ParkScene, TheParkManagerAndItsCharactersHaveEveryReferenceSet) {
    LoadedPark s;
    ASSERT_NE(s.park, nullptr);
    const ParkManager& pm = *s.park;
    ThirdPersonController* player = pm.PlayerController.Get();
    ASSERT_NE(player, nullptr);
    DollarPickup* cash = pm.m_dollarpickup.Get();
    ASSERT_NE(cash, nullptr);
    auto* audio = s.world.FindFirst<AudioManager>();
    ASSERT_NE(audio, nullptr);
    auto* animator = player->GetComponent<engine::Animator>();
    // Volume starts at 1 so that the closing expectation of 0 can pass only if the mixer really
    // wrote the value. For ambiance only the success of the lookup counts.
    float volume = 1.0f, ambiance = 1.0f;

    // Many entries ask for the same object, not just a set handle: Gate1 must sit on the first
    // entry counter, and the cash pickup and the joystick adapter must share the manager's touch
    // stick. The walking speed is compared exactly, without a tolerance.
    std::vector<Check> checks = {
        {"EntryTicketCounters", pm.EntryTicketCounters.size() == 2 && AllSet(pm.EntryTicketCounters)},
        {"Npcs", pm.Npcs.size() >= 2 && AllSet(pm.Npcs)},
        {"VIPNpcs", AllSet(pm.VIPNpcs)},
        {"VIPNpcsSpawnPos", bool(pm.VIPNpcsSpawnPos)},
        {"VIPNpcsBufferPos", bool(pm.VIPNpcsBufferPos)},
        {"parentNpc", bool(pm.parentNpc)},
        {"InsidebufferInstantiationPos", bool(pm.InsidebufferInstantiationPos)},
        {"BufferPositions", pm.BufferPositions.size() >= 15 && AllSet(pm.BufferPositions)},
        {"ExitPos", bool(pm.ExitPos)},
        {"StartingPlayerPos", bool(pm.StartingPlayerPos)},
        {"AllMoneyHubs", AllSet(pm.AllMoneyHubs)},
        {"PlayerCamera", bool(pm.PlayerCamera)},
        {"DollarParent", bool(pm.DollarParent)},
        {"SceneShiftingPoint", pm.SceneShiftingPoint && pm.SceneShiftingPoint->GetComponent<SceneSwitch>()},
        {"vehicle points", pm.CarPoint && pm.BikePoint && pm.PlanePoint && pm.HovercraftPoint},
        {"Hoverboard", bool(pm.Hoverboard)},
        {"jugglerManager", bool(pm.jugglerManager)},
        {"Joker", bool(pm.Joker)},
        {"Gate1", pm.Gate1 && pm.Gate1->gameObject() == pm.EntryTicketCounters[0]->gameObject()},
        {"Gate1particles", bool(pm.Gate1particles)},
        {"Gate2", bool(pm.Gate2)},
        {"reward piles", pm.BriefcaseRwd && pm.InvestorRwd && pm.BriefcaseObj && pm.InvestorObj},
        {"onboardingTutorial", bool(pm.onboardingTutorial)},
        {"cameraChangeController", bool(pm.cameraChangeController)},
        {"partyPopper", pm.partyPopper && pm.partyPopper->IsTemplate()},
        {"touchJoystick", bool(pm.touchJoystick)},
        {"MoneyStackPos", pm.MoneyStackPos && pm.MoneyStackPos->GetComponent<MoneyStockPile>()},
        {"VIP objects", pm.VipStandPoint && pm.VipBoatCutScene && pm.VipTimer && pm.cutsceneCamObj},
        {"OutsideGateMoneyStack", pm.OutsideGateMoneyStack && pm.OutsideGateMoneyStackCamera},
        {"ShipPointPointer", bool(pm.ShipPointPointer)},
        {"ActivityManager", pm.ActivityManager && pm.ActivityManager->ManagerForActivity},
        {"park music", pm.GetComponent<engine::AudioSource>() != nullptr},
        {"mixer", pm.audioMixer && pm.audioMixer == audio->_audioMixer &&
                      pm.audioMixer->GetFloat("MasterVolume", volume) &&
                      pm.audioMixer->GetFloat("AmbianceMusic", ambiance)},
        {"player tag", player->gameObject()->tag == "Player"},
        {"player mover", player->GetComponent<engine::CharacterMover>() != nullptr},
        {"player animator", animator && animator->HasParameter("Speed") && animator->HasParameter("Grounded") &&
                                animator->HasParameter("Jump") && animator->HasParameter("FreeFall") &&
                                animator->HasParameter("MotionSpeed") && animator->HasParameter("AnimState")},
        {"walking speed", player->MoveSpeed == 7.3f},
        {"player input", player->_input && player->_input->gameObject() == player->gameObject()},
        {"mDirectionArrow", player->mDirectionArrow && player->mDirectionArrow->arrow},
        {"singleJoystick", player->singleJoystick && player->singleJoystick->tpsController == player &&
                               player->singleJoystick->touchstick == pm.touchJoystick &&
                               player->singleJoystick->joystickOutputEvent.ListenerCount() > 0},
        {"stick axes", pm.touchJoystick && pm.touchJoystick->horizontalAxisName == "Horizontal" &&
                           pm.touchJoystick->verticalAxisName == "Vertical"},
        {"money stack", cash->dollarPos && cash->DollarObject && cash->DollarObject->GetComponent<MoveAndRotate>()},
        {"cash arrow and stick",
         cash->_directionArrow == player->mDirectionArrow && cash->touchstick == pm.touchJoystick},
        {"player models", cash->playerModel && cash->CarModel && cash->PlaneModel && cash->HovercraftModel &&
                              cash->BikeModel && cash->Hoverboard},
        {"cash sounds", cash->MoneySpend && cash->MoneyCollect},
        {"audio sources", audio->UnlockingLandSource && audio->DollarPickupOnce && audio->NpcEarningDollar &&
                              audio->DollarThrowing && audio->UIBtnAudioSource && audio->BoatAmbienceAudioSource &&
                              audio->BoatBgAudioSource && audio->BoatNPCSittingAudioSource},
        {"audio clips", !audio->DollarThrowingSingleShot.IsEmpty() && !audio->BoatChangingClip.IsEmpty() &&
                            !audio->UIMainClip.IsEmpty()},
        {"departure prompt", pm.cameraChangeController->ShipStandCamera &&
                                 pm.cameraChangeController->tpsController == player},
        {"main camera", s.world.FindWithTag("MainCamera") != nullptr},
        {"main camera after what moves its targets", [&] {
             // Late-frame calls run in creation order: the brain must write the view last.
             std::vector<engine::Behaviour*> order = s.world.FindAll<engine::Behaviour>();
             // Turns a behaviour into its place in the creation order. One that is not in the list
             // gets the list's size, past every real place.
             auto at = [&](auto* b) { return std::find(order.begin(), order.end(), b) - order.begin(); };
             auto* brain = s.world.FindFirst<engine::CameraBrain>();
             auto* look = player->GetComponent<PlayerCameraControl>();
             auto* stick = s.world.FindFirst<SingleJoystick>();
             // The null tests come first because the brain is followed afterwards. With the camera
             // control at place 10 and the stick at 12, a brain at 30 passes, while one at 11
             // fails, as it would write the view before the stick had its turn that frame.
             return brain && look && stick && at(brain) > at(look) && at(brain) > at(stick) &&
                    brain->gameObject()->CompareTag("MainCamera");
         }()},
    };
    EXPECT_EQ(Failing(checks), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(volume, 0.0f);
}

// Walks the scene by component type instead of by a list of names, so a counter, ride or surface
// added later is checked without changing this test.
TEST(ParkScene, EveryServingPointRideSurfaceAndZoneHasItsReferencesSet) {
    LoadedPark s;
    std::vector<Check> checks;
    // Adds a result without stopping. The names start with the object's own name or save key, so a
    // failure tells which object lacks what.
    auto need = [&](const std::string& what, bool ok) { checks.emplace_back(what, ok); };

    for (TicketCounter* c : s.All<TicketCounter>()) {
        const std::string n = c->gameObject()->name + ".";
        // The number of waiting spots must match the layout constant exactly; one too many fails
        // just as one missing does.
        need(n + "BuyerLinePos", c->BuyerLinePos.size() == content::layout::kLineSpots && AllSet(c->BuyerLinePos));
        need(n + "TicketLinePos", bool(c->TicketLinePos));
        need(n + "marker", bool(c->TicketCounterParticleSystem));
        need(n + "centeroftrigger", bool(c->centeroftrigger));
        need(n + "progressBar", bool(c->progressBar));
        need(n + "pile", c->MoneyStackPos && c->MoneyStackPos->GetComponent<MoneyStockPile>());
        need(n + "zone", c->GetComponent<engine::BoxCollider>() && c->GetComponent<engine::BoxCollider>()->isTrigger);
        need(n + "sellingTime", c->sellingTime > 0.0f);
        // The flag and the reference must agree in both directions: a ride counter without a ride
        // fails, and so does a gate counter that has one.
        need(n + "kind", c->isRide == bool(c->rideManager));
        // The door and the event are asked of gate counters only. Ride counters are reached
        // through their ride's own list.
        if (!c->isRide) need(n + "door and event", c->CounterDoor && c->FindAvailableTicketPosition);
    }
    for (RideManager* r : s.All<RideManager>()) {
        const std::string n = r->gameObject()->name + ".";
        need(n + "points", r->EnterPoint && r->ExitPoint && r->Ride && r->UnlockSurface && r->Camera);
        need(n + "counters", AllSet(r->AvailableRidesTicketCounter));
        // Activities may go without seats. Any other ride needs at least one, since an empty list
        // does not count as set.
        need(n + "seats", r->isActivity || AllSet(r->RideSeats));
        need(n + "time and pay", r->RideTime > 0.0f && r->RideTicketCounterDelay > 0.0f && r->RideMoney > 0);
        need(n + "emojis", AllSet(r->Emojis) && AllSet(r->EmojisPos) && !r->NpcRidingClips.empty() &&
                               r->NpcRidingAudioSource);
        // The activity object and its camera are required only here, so an ordinary ride may leave
        // both unset.
        if (r->isActivity) need(n + "activity", r->ActivityObject && r->cam);
    }
    for (Bridge* b : s.All<Bridge>())
        need(b->gameObject()->name, b->BridgeTransform && b->UnlockSurface && b->Collider && b->Camera &&
                                        b->lockedMaterial && b->unlockedMaterial && b->meshRenderer && b->Door);
    for (Land* l : s.All<Land>())
        need(l->gameObject()->name, l->LandTransform && l->UnlockSurface && l->Camera && AllSet(l->BlockingCollider));
    // Reported under the save key, which another test keeps unique, so a failure points to a
    // single surface.
    for (UnlockLand* u : s.All<UnlockLand>())
        need(u->saveKeyLand, u->gameObject()->tag == "Shop" && u->dollarAmount && u->camera && u->pointingArrow &&
                                 u->LandPrice > 0 && !u->rideName.empty());
    // A queue that is not at the gate must name the same ride as the counter it opens; otherwise
    // the counter would be added to one ride and serve another.
    for (UnlockQueue* q : s.All<UnlockQueue>())
        need(q->saveKeyQueueName, q->gameObject()->tag == "Queue" && q->UnlockQueueObject && q->CurrentTicketCounter &&
                                      q->UnlockManagerSpot && q->dollarAmount && q->QueuePrice > 0 &&
                                      (q->isGate || q->m_ridemanager == q->CurrentTicketCounter->rideManager));
    // The next surface is required only of managers marked for an activity; the others may leave
    // it unset.
    for (UnlockManager* m : s.All<UnlockManager>())
        need(m->saveKeyString, m->gameObject()->tag == "ManagerSpot" && m->Manager && m->ManagerPos &&
                                   m->ticketCounter && (!m->ManagerForActivity || m->NextUnlockedSurface));
    for (MoneyStockPile* p : s.All<MoneyStockPile>()) {
        // The layer component is looked up on the template object. A missing template or component
        // gives null, which the check below turns into a named failure. The layer must have
        // exactly 8 dollar spots.
        const StockPileLayer* layer =
            p->StockPileLayerTemplate ? p->StockPileLayerTemplate->GetComponent<StockPileLayer>() : nullptr;
        need(p->saveKeyMoney, layer && layer->DollarSpots.size() == 8 && p->Dollar && p->MoneyInstanterPos);
    }
    for (NpcController* v : VisitorTemplates(*s.park)) {
        // Either visitor tag is accepted here because the list mixes ordinary and VIP templates.
        // Testing v first keeps a null template from being followed.
        bool ok = v && (v->gameObject()->tag == "NPC" || v->gameObject()->tag == "VIP") && v->mAiPath &&
                  v->mNpcAnimationController && v->mNpcAnimationController->AnimatorComponent &&
                  v->mNpcAnimationController->AnimatorComponent->HasParameter("State") && v->mNpcDestinationSetter &&
                  v->mPathRequester && v->mCapsuleMover && v->mNavmeshAi && v->mNavAgent && v->RigObject &&
                  v->HoldingObject && !v->CottonCandyMaterials.empty() && v->endOfPathEffect;
        need(v ? v->gameObject()->name : "visitor template", ok);
    }
    // Narrows the check above, which would also let a VIP template through with the ordinary tag.
    for (const auto& vip : s.park->VIPNpcs) need(vip->name + " tag", vip->tag == "VIP");

    const OnboardingTutorial& t = *s.park->onboardingTutorial;
    need("tutorialobject", t.tutorialobject.size() == 4 &&
                               std::all_of(t.tutorialobject.begin(), t.tutorialobject.end(),
                                           [](const auto& e) { return e.pos && e.Cam; }));
    need("tutorial objects", t.TutorialSequenceObjects.size() >= 3 && AllSet(t.TutorialSequenceObjects) &&
                                 AllSet(t.PowerUpsRides));
    need("tutorial pointers", t.arrowPointerMainCounter1 && t.chairSwingArrow && t.CottonCandyArrow &&
                                  t.VipStandPointArrow && t.ChairSwingCounterQueue2 && t.mainCounter2);
    // The tutorial must point at the very surfaces that are sold first and second, so reordering
    // the segments means changing the tutorial's references too. Its money pile must differ from
    // the manager's main pile.
    need("tutorial surfaces", t.ChairSwingUnlockSurfaceNew == s.park->PurchasableSegments[0]->gameObject() &&
                                  t.tutorialobject[3].pos == s.park->PurchasableSegments[1]->gameObject() &&
                                  t.MainParkMoneyStockPile && t.MainParkMoneyStockPile != s.park->MoneyStackPos);
    need("tutorial cameras", t.ChairSwingCam && t.CottonCandyCam && t.FerrisWheelCam);

    const JugglerManager& jm = *s.park->jugglerManager;
    // The null carries on into the check below, so a missing juggler or pickup is reported by name
    // instead of crashing the test.
    const auto* joker = jm.JugglerRef ? jm.JugglerRef->GetComponent<JokerDollarPickup>() : nullptr;
    need("juggler", jm.MovementPoints.size() >= 2 && AllSet(jm.MovementPoints) && joker && joker->dollarPos &&
                        joker->DollarObject && joker->DollarInstantiatePoint &&
                        jm.JugglerRef->GetComponent<NpcController>() && jm.JugglerRef == s.park->Joker);

    const auto* departure = s.park->SceneShiftingPoint->GetComponent<SceneSwitch>();
    need("departure", departure->progressBar && departure->centeroftrigger && departure->switchingTime > 0.0f);
    const auto* vip = s.park->VipStandPoint->GetComponent<VipSpawner>();
    need("vip zone", vip && vip->progressBar && vip->switchingTime > 0.0f);
    const auto* cooldown = s.park->VipTimer->GetComponent<VipTimerManager>();
    need("vip cool-down", cooldown && cooldown->timerText && cooldown->VIPTriggerObj == s.park->VipStandPoint &&
                              cooldown->VIPCutScene == s.park->VipBoatCutScene && cooldown->VIPShipModel);

    // Pairs each tag with the object that must carry it. The tag has to match exactly and the box
    // has to be a trigger, since a solid box would block the player instead of letting him step
    // in.
    const std::pair<const char*, engine::Handle<engine::SceneObject>> zones[] = {
        {"Investor", s.park->InvestorObj}, {"Briefcase", s.park->BriefcaseObj},
        {"Car", s.park->CarPoint},         {"Bike", s.park->BikePoint},
        {"Plane", s.park->PlanePoint},     {"Hovercraft", s.park->HovercraftPoint}};
    for (const auto& [tag, zone] : zones) {
        const auto* box = zone ? zone->GetComponent<engine::BoxCollider>() : nullptr;
        need(std::string("zone ") + tag, zone && zone->tag == tag && box && box->isTrigger);
    }
    // These two are looked up by tag alone, so the test asks only that the scene has an object
    // with each tag.
    for (const char* tag : {"Cheerleader", "PointingArrow"}) need(std::string("zone ") + tag, s.world.FindWithTag(tag));

    EXPECT_EQ(Failing(checks), std::vector<std::string>{});
}

// The two lists run in parallel: entry i of the unlockable segments is what the surface at entry i
// of the purchasable ones sells. Inserting into one list alone shifts every later pair and breaks
// the match.
TEST(ParkScene, SegmentsAreSoldInOneOrderOfRisingPricesAcrossAllThreeKinds) {
    LoadedPark s;
    const ParkManager& pm = *s.park;
    // Equal sizes are asserted before the loop because one index is used for both lists.
    ASSERT_GE(pm.UnlockableSegments.size(), 10u);
    ASSERT_EQ(pm.UnlockableSegments.size(), pm.PurchasableSegments.size());

    int rides = 0, bridges = 0, lands = 0, previousPrice = 0;
    for (size_t i = 0; i < pm.UnlockableSegments.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        engine::SceneObject* segment = pm.UnlockableSegments[i].Get();
        UnlockLand* surface = pm.PurchasableSegments[i].Get();
        ASSERT_TRUE(segment && surface);
        auto* ride = segment->GetComponent<RideManager>();
        auto* bridge = segment->GetComponent<Bridge>();
        auto* land = segment->GetComponent<Land>();
        // The three flags must add up to 1: a segment with a ride and a land gives 2, and one with
        // none gives 0. This also makes the choice below valid, as the land is followed only when
        // there is neither ride nor bridge.
        ASSERT_EQ(int(ride != nullptr) + int(bridge != nullptr) + int(land != nullptr), 1);
        engine::SceneObject* sold = ride ? ride->UnlockSurface.Get() : bridge ? bridge->UnlockSurface.Get()
                                                                              : land->UnlockSurface.Get();
        EXPECT_EQ(sold, surface->gameObject());
        EXPECT_EQ(surface->LandPrice % 5, 0);
        // Strictly rising, so two equal prices fail. As previousPrice starts at 0, the first price
        // must be above 0; 100 and then 400 pass.
        EXPECT_GT(surface->LandPrice, previousPrice);
        previousPrice = surface->LandPrice;
        rides += ride != nullptr;
        bridges += bridge != nullptr;
        lands += land != nullptr;
    }
    // The minimums add up to 8 while at least 10 segments are required, so the kinds of the rest
    // are left open.
    EXPECT_GE(rides, 6);
    EXPECT_GE(bridges, 1);
    EXPECT_GE(lands, 1);

    // The first two segments are pinned by kind, save key and price because the tutorial leads the
    // player to them. Renaming a key would also lose the remaining price saved under the old one.
    auto* first = pm.UnlockableSegments[0]->GetComponent<RideManager>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isFirstRide);
    EXPECT_EQ(pm.PurchasableSegments[0]->saveKeyLand, "ChairSwingRemainingPrice");
    EXPECT_EQ(pm.PurchasableSegments[0]->LandPrice, 100);
    auto* activity = pm.UnlockableSegments[1]->GetComponent<RideManager>();
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->isActivity);
    EXPECT_EQ(pm.PurchasableSegments[1]->saveKeyLand, "CottonCandyRemainingPrice");
    EXPECT_EQ(pm.PurchasableSegments[1]->LandPrice, 400);
    // The activity manager must work at the counter of this same second segment.
    EXPECT_EQ(pm.ActivityManager->ticketCounter->rideManager, activity);
}

// A counter's number is its index in the list it joins. The event test uses the gate numbers as
// indices, so a wrong number would lead to another gate's event.
TEST(ParkScene, CounterNumbersAreTheirPlacesInTheListsTheyJoin) {
    LoadedPark s;
    std::vector<TicketCounter*> gates = GateCountersInJoinOrder(*s.park);
    ASSERT_GE(gates.size(), 3u);
    for (size_t i = 0; i < gates.size(); ++i) {
        ASSERT_NE(gates[i], nullptr);
        EXPECT_FALSE(gates[i]->isRide);
        EXPECT_EQ(gates[i]->TicketCounterNo, int(i)) << gates[i]->gameObject()->name;
    }

    int rideCounters = 0;
    for (RideManager* ride : s.All<RideManager>()) {
        // The ride's own counters come first, then those its queues open, in hierarchy order. A
        // ride with one open counter and one queue must number them 0 and 1, so moving queues
        // about in the hierarchy can break the numbering.
        std::vector<TicketCounter*> joined;
        for (const auto& c : ride->AvailableRidesTicketCounter) joined.push_back(c.Get());
        for (UnlockQueue* q : s.All<UnlockQueue>())
            if (!q->isGate && q->m_ridemanager == ride) joined.push_back(q->CurrentTicketCounter.Get());
        for (size_t i = 0; i < joined.size(); ++i) {
            EXPECT_EQ(joined[i]->rideManager, ride);
            EXPECT_EQ(joined[i]->TicketCounterNo, int(i)) << joined[i]->gameObject()->name;
        }
        rideCounters += int(joined.size());
    }
    // Every counter in the scene is one of those: none is left out of the lists.
    EXPECT_EQ(int(s.All<TicketCounter>().size()), int(gates.size()) + rideCounters);
}

// Values are saved by name in one store, so two objects sharing a key would overwrite each other's
// progress.
TEST(ParkScene, SavedKeyNamesAreUniqueAndNoneIsAFixedKey) {
    LoadedPark s;
    // Keys that are not held by the scene objects gathered below. The list is kept by hand, so a
    // new fixed key is guarded only once it is added here.
    const std::set<std::string> fixed = {
        "dollar",           "UnlockedSegments",  "LevelNo",          "Gameplay",
        "Tutorial",         "OnboardingStep",    "isFirstStart",     "InsideBufferValue",
        "OuterBufferValue", "ActivityAvailableItems", "GameSound",   "Age",
        "Gender",           "FirstTimeInvestor", "ShipUnlocked",     "SelectedShip",
        "ShipProgression",  "ShipProgressionTotal", "timedelay"};
    std::vector<std::string> keys;
    for (MoneyStockPile* p : s.All<MoneyStockPile>()) keys.push_back(p->saveKeyMoney);
    for (UnlockLand* u : s.All<UnlockLand>()) keys.push_back(u->saveKeyLand);
    for (UnlockQueue* q : s.All<UnlockQueue>()) {
        // A queue saves under two names. The first joins a string and the queue number, so queues
        // may share the string while their numbers differ: "Q" with 1 and 2 gives "Q1" and "Q2".
        keys.push_back(q->saveKeyString + std::to_string(q->QueueNo));
        keys.push_back(q->saveKeyQueueName);
    }
    // The prefix is part of the stored name, so a manager may have the same string as a pile or a
    // surface without a clash.
    for (UnlockManager* m : s.All<UnlockManager>()) keys.push_back("ManagerUnlock" + m->saveKeyString);

    // These names must occur exactly once among the gathered keys, so removing or renaming one
    // fails just as sharing it does.
    for (const char* named : {"Briefcase", "Investor", "NpcCollection"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), named), 1) << named;
    // The keys GameConstants builds from a prefix and a number.
    auto isNumbered = [](const std::string& key) {
        // Matches a prefix followed by at least one digit and nothing else. "Land12" matches;
        // "Land" fails the length test, and "LandPile" fails because the search finds a character
        // that is not a digit.
        for (std::string prefix : {"ShipClaim", "Bridge", "Land", "Activity", "Rides"})
            if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
                key.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
                return true;
        return false;
    };
    std::set<std::string> seen;
    for (const std::string& key : keys) {
        EXPECT_FALSE(key.empty());
        // The insertion reports false when the key is already there, so a clash is reported at its
        // second user.
        EXPECT_TRUE(seen.insert(key).second) << "shared key " << key;
        EXPECT_EQ(fixed.count(key), 0u) << "fixed key " << key;
        EXPECT_FALSE(isNumbered(key)) << "numbered key " << key;
    }
    // One pile per counter, beside the named ones.
    EXPECT_EQ(s.All<MoneyStockPile>().size(), s.All<TicketCounter>().size() + 3);
}

// Visitors and gates meet through shared event objects, so the test compares identity: two
// separate events, however alike, would leave a visitor calling a gate that does not hear.
TEST(ParkScene, VisitorsAndGatesShareOneEventPerGate) {
    LoadedPark s;
    std::vector<NpcController*> visitors = VisitorTemplates(*s.park);
    ASSERT_FALSE(visitors.empty());
    const auto& events = visitors.front()->FindAvailableTicketCounterList;
    // The first template's list is the reference; the others must hold the same events in the same
    // order, since the position stands for the gate.
    for (NpcController* v : visitors) EXPECT_EQ(v->FindAvailableTicketCounterList, events) << v->gameObject()->name;

    std::vector<TicketCounter*> gates = GateCountersInJoinOrder(*s.park);
    ASSERT_EQ(events.size(), gates.size());
    for (TicketCounter* gate : gates) {
        ASSERT_NE(gate->FindAvailableTicketPosition, nullptr);
        // The gate's number picks its event: gate 2 must hold events[2]. The equal sizes asserted
        // above give every gate a place in the list.
        EXPECT_EQ(gate->FindAvailableTicketPosition, events[size_t(gate->TicketCounterNo)]);
        // With no listener a visitor's call would go unanswered, and with two it would be handled
        // twice.
        EXPECT_EQ(gate->FindAvailableTicketPosition->ListenerCount(), 1u);
    }
    for (UnlockQueue* q : s.All<UnlockQueue>()) {
        if (q->isGate) {
            EXPECT_EQ(q->CurrentTicketCounterEvent, q->CurrentTicketCounter->FindAvailableTicketPosition);
        }
    }
}

// Reads the state as it is right after the load, without running any frames, so it tests how the
// scene is built and not what the game does later.
TEST(ParkScene, WhatTheGameShowsLaterStartsHiddenAndThePlayableParkStartsShown) {
    LoadedPark s;
    const ParkManager& pm = *s.park;
    const OnboardingTutorial& t = *pm.onboardingTutorial;
    std::vector<Check> checks = {
        {"departure point hidden", !Shown(pm.SceneShiftingPoint)},
        {"reward piles hidden", !Shown(pm.BriefcaseRwd) && !Shown(pm.InvestorRwd)},
        {"VIP stand and boat hidden", !Shown(pm.VipStandPoint) && !Shown(pm.VipBoatCutScene)},
        {"pan cameras hidden", !Shown(pm.cutsceneCamObj) && !Shown(pm.OutsideGateMoneyStackCamera) &&
                                   !Shown(pm.cameraChangeController->ShipStandCamera) && !Shown(t.ChairSwingCam)},
        {"pointers hidden", !Shown(pm.ShipPointPointer) && !Shown(t.arrowPointerMainCounter1) &&
                                !Shown(t.chairSwingArrow) && !Shown(t.CottonCandyArrow) &&
                                !Shown(t.VipStandPointArrow)},
        {"guidance arrow hidden", !Shown(pm.PlayerController->mDirectionArrow->arrow)},
        {"vehicle models hidden", !Shown(pm.m_dollarpickup->CarModel) && !Shown(pm.m_dollarpickup->Hoverboard)},
        {"player shown", Shown(pm.PlayerController->gameObject()) && Shown(pm.PlayerCamera)},
        {"gate shown",
         Shown(pm.EntryTicketCounters[0]->gameObject()) && Shown(pm.EntryTicketCounters[1]->gameObject())},
        {"offers shown", Shown(pm.BriefcaseObj) && Shown(pm.InvestorObj) && Shown(pm.CarPoint)},
        {"main pile and cool-down shown", Shown(pm.MoneyStackPos) && Shown(pm.VipTimer)},
    };
    // Each segment adds checks for its surface and camera, then for its kind: a ride hides its
    // model, a land is hidden behind its fence, and a bridge shows both its barrier and its door.
    for (size_t i = 0; i < pm.UnlockableSegments.size(); ++i) {
        const std::string n = "segment " + std::to_string(i);
        checks.emplace_back(n + " surface hidden", !Shown(pm.PurchasableSegments[i]->gameObject()));
        checks.emplace_back(n + " camera hidden", !Shown(pm.PurchasableSegments[i]->camera));
        if (auto* ride = pm.UnlockableSegments[i]->GetComponent<RideManager>())
            checks.emplace_back(n + " model hidden", !Shown(ride->Ride));
        if (auto* land = pm.UnlockableSegments[i]->GetComponent<Land>())
            checks.emplace_back(n + " land hidden, fenced",
                                !Shown(land->LandTransform) && Shown(land->BlockingCollider[0]));
        if (auto* bridge = pm.UnlockableSegments[i]->GetComponent<Bridge>())
            checks.emplace_back(n + " bridge closed", Shown(bridge->Collider) && Shown(bridge->Door));
    }
    // The manager spot is judged by its own flag. Under a hidden parent it would count as hidden
    // anyway, and would then appear along with the counter as soon as the queue opened.
    for (UnlockQueue* q : s.All<UnlockQueue>())
        checks.emplace_back(q->saveKeyQueueName + " adds a hidden counter",
                            !Shown(q->UnlockQueueObject) && !q->UnlockManagerSpot->activeSelf());
    // Own flags are used here as well, so that copies made from a template do not start with a
    // held object showing merely because the template itself was hidden.
    for (NpcController* v : VisitorTemplates(pm))
        checks.emplace_back(v->gameObject()->name + " holds nothing",
                            !v->RigObject->activeSelf() && !v->HoldingObject->activeSelf() &&
                                !v->mNavAgent->IsEnabled());
    EXPECT_EQ(Failing(checks), std::vector<std::string>{});
}

TEST(ParkScene, VisitorsCanWalkFromTheGateToEveryPlaceTheyAreSentOnceTheParkIsBought) {
    LoadedPark s;
    const ParkManager& pm = *s.park;
    ASSERT_GE(pm.NpcSpawnPos.size(), 45u);
    // Compares the spots seen from above, ignoring height. The set drops exact repeats, so equal
    // sizes mean that no two visitors' spawn points coincide.
    std::set<std::pair<float, float>> spawnSpots;
    for (const auto& p : pm.NpcSpawnPos) spawnSpots.insert({p->transform().Position().x, p->transform().Position().z});
    EXPECT_EQ(spawnSpots.size(), pm.NpcSpawnPos.size());

    // Everything bought: models shown, barriers and fences gone, every queue's counter open.
    for (RideManager* r : s.All<RideManager>()) r->Ride->SetActive(true);
    // Both the barrier and the door must go, as either one left active could still close the
    // bridge.
    for (Bridge* b : s.All<Bridge>()) {
        b->Collider->SetActive(false);
        b->Door->SetActive(false);
    }
    for (Land* l : s.All<Land>()) {
        l->LandTransform->SetActive(true);
        for (const auto& fence : l->BlockingCollider) fence->SetActive(false);
    }
    for (UnlockQueue* q : s.All<UnlockQueue>()) q->UnlockQueueObject->SetActive(true);
    engine::NavSystem& nav = engine::NavSystem::Current();
    // Needed before the loop at the end, which goes through the grid pointer.
    ASSERT_TRUE(nav.HasGrid());
    // Comes after all the switching, so that the grid matches the bought park. Searching before it
    // would still use the grid made with fences and barriers in place.
    nav.Rebuild();

    // The name travels with the position so that a failure can say which place was cut off.
    // Positions are copied when added, after the scene has been changed.
    std::vector<std::pair<std::string, engine::Vec3>> places;
    auto add = [&](const std::string& what, const engine::Handle<engine::SceneObject>& o) {
        places.emplace_back(what, o->transform().Position());
    };
    for (size_t i = 0; i < pm.NpcSpawnPos.size(); ++i) add("spawn " + std::to_string(i), pm.NpcSpawnPos[i]);
    for (size_t i = 0; i < pm.BufferPositions.size(); ++i) add("buffer " + std::to_string(i), pm.BufferPositions[i]);
    add("exit", pm.ExitPos);
    add("VIP buffer", pm.VIPNpcsBufferPos);
    // Covers ride counters as well as gate counters, with every waiting spot and not just the head
    // of the line, so one spot placed inside an obstacle is found.
    for (TicketCounter* c : s.All<TicketCounter>()) {
        add(c->gameObject()->name + " entry", c->TicketLinePos);
        for (size_t i = 0; i < c->BuyerLinePos.size(); ++i)
            add(c->gameObject()->name + " spot " + std::to_string(i), c->BuyerLinePos[i]);
    }
    for (RideManager* r : s.All<RideManager>()) {
        add(r->gameObject()->name + " enter", r->EnterPoint);
        add(r->gameObject()->name + " exit", r->ExitPoint);
    }
    for (size_t i = 0; i < pm.jugglerManager->MovementPoints.size(); ++i)
        add("juggler point " + std::to_string(i), pm.jugglerManager->MovementPoints[i]);

    // Every search starts at the first waiting spot of the first entry counter. Spawn points
    // outside and places inside are thus all tied to one point, which shows that they connect
    // through the gate.
    const engine::Vec3 gate = pm.EntryTicketCounters[0]->BuyerLinePos[0]->transform().Position();
    std::vector<std::string> unreachable;
    for (const auto& [what, where] : places) {
        engine::NavPath path = nav.FindPath(gate, where);
        // A place fails if its own point is not walkable, if there is no path, or if the path is
        // partial and stops short of it. The name is collected rather than asserted, so one run
        // lists every place that is cut off.
        if (!nav.Grid()->IsWalkableAt(where) || path.IsEmpty() || path.partial) unreachable.push_back(what);
    }
    EXPECT_EQ(unreachable, std::vector<std::string>{});
}

// Runs the same steps for two saved states. It does not use LoadedPark, whose constructor loads
// the scene at once and leaves no chance to fill the store.
TEST(ParkScene, SteppingTheLoadedParkForSomeSecondsKeepsItWhole) {
    // A first launch (it starts in a boat level) and a park whose tutorial is done with seven
    // segments bought, money and visitors saved (it starts in the park).
    const struct {
        const char* name;
        // Integer values to save before the load, by key. An empty list leaves the store without
        // them, as on a first launch.
        std::vector<std::pair<const char*, int>> ints;
        const char* step;
    } launches[] = {
        {"first launch", {}, ""},
        {"park underway",
         {{"Tutorial", 1}, {"Gameplay", 1}, {"UnlockedSegments", 7}, {"dollar", 3000}, {"OuterBufferValue", 45},
          {"InsideBufferValue", 15}, {"MainCounter1Money", 40}, {"MainGateQueue1", 1}},
         "OnboardingEnd"},
    };
    for (const auto& launch : launches) {
        SCOPED_TRACE(launch.name);
        // A new world for each launch, so nothing saved or spawned by the first can reach the
        // second.
        engine::World world;
        // The store is filled before the scene is loaded, because components that read their saved
        // values as they start would otherwise see none.
        for (const auto& [key, value] : launch.ints) world.Store().SetInt(key, value);
        world.Store().SetString("OnboardingStep", launch.step);
        RegisterScenes(world);
        world.LoadSceneNow(content::kParkScene);
        ASSERT_NE(world.FindFirst<ParkManager>(), nullptr);
        // Five seconds of game time, so that start-up code and the first frame updates run with
        // all the objects together.
        world.RunFor(5.0);
        // The manager and camera are looked up again instead of being kept from before the run, so
        // one destroyed or replaced by a scene change on the way would be noticed.
        EXPECT_EQ(world.ActiveSceneIndex(), content::kParkScene);
        EXPECT_NE(world.FindFirst<ParkManager>(), nullptr);
        EXPECT_NE(world.FindWithTag("MainCamera"), nullptr);
    }
}
