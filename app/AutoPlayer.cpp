/*
 * Plays the park without a person at the controls, turning what the game shows into button taps, a
 * held drive control and a stick direction. Act scans the buttons on a timer, then runs
 * DriveTheShip and PlayThePark. PlayThePark ends a finished goal, asks ChooseGoal for another and
 * lets Pursue walk its route, while cooldownUntil lets a zone rest after it was left. Observe
 * compares the game's totals with those of its previous call, and the level progress it notes
 * there decides when ChooseGoal next heads for the boat.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "boat/BarierMechanics.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipManager.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "park/character/DirectionArrow.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/money/MoneyStockPile.h"
#include "park/unlocks/UnlockLand.h"
#include "park/unlocks/UnlockManager.h"
#include "park/unlocks/UnlockQueue.h"

namespace {

// What a goal is for. GoalDone picks its leaving test by this value and PlayThePark the rest time
// afterwards; Goal stores it as a plain int.
enum Kind { kArrow, kPointer, kSurface, kQueue, kManager, kDeparture, kPile, kCounter, kIdle };

// Buttons a player presses whenever they are shown, first match first.
constexpr std::string_view kAlwaysTap[] = {
    "ProfileConfirmBtn", "NextBtn", "ShipClaimBtn", "ClaimShipBtn", "DepartureBtn",
    "MakeCandyBtn",      "CandyMachineBtn", "ConnectionFailedCrossBtn", "ShipSelectionCrossBtn",
};

// Offers: taken with the given chance when they open (seeded), else closed.
struct Offer {
    // Doubles as the key into panelChoice and lastTap, so each entry of the table needs its own
    // name here.
    std::string_view take;
    std::string_view decline;  // empty: left alone until it goes away
    float chance;
};
constexpr Offer kOffers[] = {
    {"HireManagerBtn", "HireManagerCrossBtn", 1.0f}, {"InvestmentBtn", "InvestmentCrossBtn", 0.5f},
    {"InvestorBtn", "InvestorCrossBtn", 0.5f},       {"VipBtn", "VipCrossBtn", 0.5f},
    {"CheerleaderBtn", "CheerleaderCrossBtn", 0.3f}, {"RideBtn", "RideCrossBtn", 0.3f},
    {"MagneticPowerupBtn", "", 0.3f},                {"CallVistorsBtn", "", 0.3f},
    {"MultiplePowerupbtn", "", 0.3f},
};

// The park's walls and rivers leave these crossings: forecourt to park beside the gate counters,
// the north bridge over the first river, the west bridge over the second.
constexpr engine::Vec3 kCrossings[3][2] = {
    {{-17.5f, 0.0f, -45.0f}, {-17.5f, 0.0f, -36.0f}},
    {{17.0f, 0.0f, -4.5f}, {17.0f, 0.0f, 4.5f}},
    {{4.5f, 0.0f, 22.0f}, {-4.5f, 0.0f, 22.0f}},
};

// Regions are numbered in walking order, so neighbours differ by one and kCrossings[i] joins
// region i to i + 1. The borders lie between the two ends of a crossing: (17, -4.5) is in region 1
// and (17, 4.5) in region 2.
int Region(engine::Vec3 p) {
    if (p.z < -41.5f) return 0;
    if (p.z < 0.0f) return 1;
    return p.x >= 0.0f ? 2 : 3;
}

// Height is left out because the stick moves the character on the ground; a zone set higher or
// lower would otherwise never seem reached.
float Flat(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Takes null so that callers can pass the result of a handle directly. An object waiting to be
// destroyed counts as gone even while it is still active.
bool Shown(const engine::SceneObject* o) { return o != nullptr && o->activeInHierarchy() && !o->IsDestroyPending(); }

// A zone's origin need not lie in the middle of its trigger area, so x and z come from the
// collider's bounds when there is one. The height stays the zone's own.
engine::Vec3 ZoneCentre(const engine::SceneObject* zone) {
    engine::Vec3 centre = zone->transform().Position();
    if (const engine::Collider* c = zone->GetComponent<engine::Collider>()) {
        const engine::Bounds b = c->WorldBounds();
        centre = {b.Center().x, centre.y, b.Center().z};
    }
    return centre;
}

// The character can be steered: it is active, the joystick is on screen and no boat level is
// running. Code that runs after this test relies on PlayerController being set.
bool InControl(const ParkManager& park) {
    const ThirdPersonController* player = park.PlayerController.Get();
    const engine::Canvas* stickCanvas = park.JoystickCanvas.Get();
    return player != nullptr && player->gameObject()->activeInHierarchy() && stickCanvas != nullptr &&
           stickCanvas->IsShown() && !static_cast<bool>(ParkManager::isBoatScene);
}

// Shown to the player: interactable, on a shown canvas that takes pointer input.
engine::Button* ReachableButton(const std::vector<engine::Button*>& buttons, std::string_view name) {
    // A hidden or disabled match does not end the search, so a second button of the same name can
    // still be found.
    for (engine::Button* b : buttons)
        if (b->gameObject()->name == name && b->IsInteractable() && engine::IsPointerReachable(*b)) return b;
    return nullptr;
}

int Dollars() { return GameConstants::GetMoney(); }

// The stick pushed fully toward `direction` on the ground, turned by the main camera's heading
// as the controller turns it.
void Push(engine::ScriptedInput& input, engine::Vec3 direction) {
    // Without a main camera the yaw is 0 and the direction is taken along the world's axes.
    const engine::Camera* cam = engine::Camera::Main();
    const float yaw = cam != nullptr ? cam->transform()->Rotation().Yaw() : 0.0f;
    input.PressStick(engine::ScriptedInput::StickAxesToward(direction, yaw));
}

}  // namespace

// Keeps a reference to the world, which therefore has to outlive the player.
AutoPlayer::AutoPlayer(engine::World& w) : world(w) {}

// Tap gaps, cooldowns, give-up times and milestones are all read from this one clock, so they can
// be compared with each other.
double AutoPlayer::Now() const { return engine::Clock::ToSeconds(world.clock.realTicks); }

// Creates the stick on first use and again once its handle has gone empty, so callers should fetch
// it through here and not keep the pointer across frames.
engine::ScriptedInput* AutoPlayer::Stick() {
    if (engine::ScriptedInput* s = stick.Get()) return s;
    // A scene load takes the stick with everything else; the player picks it up again.
    engine::SceneObject* o = world.CreateObject("AutoPlayerStick");
    stickObject = o;
    stick = o->AddComponent<engine::ScriptedInput>();
    return stick.Get();
}

void AutoPlayer::Act() {
    if (ParkManager::instance.Get() == nullptr) return;  // the boot scene plays itself
    // Collecting the buttons searches the whole world, so it happens at most four times a second
    // and not every frame.
    if (Now() >= nextButtonScan) {
        nextButtonScan = Now() + 0.25;
        TapButtons();
    }
    // The ship goes first because PlayThePark reads driveHeld to decide whether the "sailing"
    // status may be overwritten.
    DriveTheShip();
    PlayThePark();
}

// Makes at most one successful tap per scan. The list of buttons was gathered before the tap, and
// a tap may change what is shown, so the rest waits for the next scan.
void AutoPlayer::TapButtons() {
    const std::vector<engine::Button*> buttons = world.FindAll<engine::Button>();
    for (std::string_view name : kAlwaysTap) {
        engine::Button* b = ReachableButton(buttons, name);
        if (b == nullptr) continue;
        // A request that waits for an advert keeps its button up: ask again only now and then.
        double& last = lastTap[std::string(name)];
        // A missing entry starts at 0.0, which stands for "not tapped yet". CandyMachineBtn's 0.2
        // s gap is shorter than the 0.25 s scan, so it can be tapped at each scan; a NextBtn
        // tapped at 10.0 s is left alone until 13.0 s. A refused tap leaves the time unchanged and
        // is tried again at the next scan.
        if (last > 0.0 && Now() - last < (name == "CandyMachineBtn" ? 0.2 : 3.0)) continue;
        if (b->Tap()) {
            last = Now();
            return;
        }
    }
    for (const Offer& offer : kOffers) {
        // The decision is kept for as long as the button is up. Without that, an offer with chance
        // 0.3 would be rolled again at each scan and would almost surely be taken in the end.
        int& choice = panelChoice.try_emplace(std::string(offer.take), -1).first->second;
        engine::Button* take = ReachableButton(buttons, offer.take);
        if (take == nullptr) {
            // The offer has gone, so its next appearance gets a new roll.
            choice = -1;
            continue;
        }
        // For RideBtn with chance 0.3, a roll of 0.2 gives 1 (take) and a roll of 0.7 gives 0
        // (decline).
        if (choice < 0) choice = engine::Random::value() < offer.chance ? 1 : 0;
        double& last = lastTap[std::string(offer.take)];
        if (last > 0.0 && Now() - last < 3.0) continue;
        // Set before the tap, unlike in the loop above, so a refused tap also waits three seconds.
        // Taking and declining share this time.
        last = Now();
        if (choice == 1) {
            if (take->Tap()) return;
        } else if (!offer.decline.empty()) {
            if (engine::Button* cross = ReachableButton(buttons, offer.decline); cross != nullptr && cross->Tap()) return;
        }
    }
}

// Holds the drive control down while the boat's display is up and nothing calls for a stop, and
// lets go otherwise.
void AutoPlayer::DriveTheShip() {
    BoatSceneManager* boat = BoatSceneManager::instance.Get();
    engine::SceneObject* control = world.Find("DriveControl");
    auto* hold = control != nullptr ? control->GetComponent<engine::PointerEvents>() : nullptr;
    if (hold == nullptr) return;
    const ParkManager* park = ParkManager::instance.Get();
    const engine::Canvas* hud = boat != nullptr ? boat->BoatSceneHud.Get() : nullptr;
    const bool hudShown = hud != nullptr && hud->IsShown() && Shown(control);
    // A red light at a barrier means wait; a stop takes the screen while riders board.
    const engine::Image* red = park != nullptr ? park->Red.Get() : nullptr;
    const bool redLight = red != nullptr && Shown(red->gameObject()) && !BowPastAGate();
    const bool want = hudShown && !redLight;
    // Press and release are sent only when the state changes, as a finger would do it; a held
    // control gets no second press.
    if (want && !hold->IsHeld()) hold->PointerDown();
    if (!want && hold->IsHeld()) hold->PointerUp();
    // Read back from the control, so the status follows what the control reports and not what was
    // wanted.
    driveHeld = hold->IsHeld();
    if (driveHeld) doing = "sailing";
}

bool AutoPlayer::BowPastAGate() const {
    // A light that turns red once the bow is past the barrier's gate is no call to stop: the
    // ship would stand in the crossing vessel's lane. It is cleared at speed instead.
    const ShipManager* ship = ShipManager::instance.Get();
    if (ship == nullptr) return false;
    const engine::Transform* hull = ship->transform();
    const auto* box = ship->GetComponent<engine::BoxCollider>();
    // Without a box collider the ship counts as a point, and the bow and stern limits below are
    // measured from its origin.
    const float halfLength = box != nullptr ? box->size.z * 0.5f : 0.0f;
    const engine::Vec3 ahead = hull->Forward();
    for (const BarierMechanics* barrier : world.FindAll<BarierMechanics>()) {
        // A barrier whose Gate is missing or hidden has no say.
        const engine::Transform* gate = barrier->transform()->Find("Gate");
        if (gate == nullptr || !Shown(gate->gameObject())) continue;
        const engine::Vec3 toGate = gate->Position() - hull->Position();
        // Splits the offset to the gate into the part along the heading, positive ahead of the
        // ship's origin, and the part sideways to it.
        const float along = engine::Dot(toGate, ahead);
        const float across = (toGate - ahead * along).Length();
        // With a half length of 15, a gate 16 ahead is still in front of the bow, so the ship
        // waits; at 14 the bow has passed it. The gate keeps counting until it lies 20 behind the
        // stern, at -35. The sideways limit leaves out barriers that are not on the ship's own
        // course.
        if (across < 20.0f && along < halfLength && along > -halfLength - 20.0f) return true;
    }
    return false;
}

// The zone serves only as a key here and is not dereferenced. Entries whose time has passed stay
// in the map and read as not resting.
bool AutoPlayer::OnCooldown(const engine::SceneObject* zone) const {
    auto it = cooldownUntil.find(zone);
    return it != cooldownUntil.end() && Now() < it->second;
}

// Replaces the current goal and plans the walk to it. The zone must not be null, since its
// position is read at once.
void AutoPlayer::SetGoal(engine::SceneObject* zone, std::string what, int kind, double standSeconds) {
    // Starting from a fresh Goal also clears arrival, stall and detour counts, which would
    // otherwise carry over from the previous walk.
    goal = Goal{};
    goal.zone = zone;
    goal.what = std::move(what);
    goal.kind = kind;
    goal.standSeconds = standSeconds;
    // Limits the walk, not the stay: GoalDone looks at this only until arrival and at standSeconds
    // from then on.
    goal.giveUpAt = Now() + 60.0;
    const ParkManager* park = ParkManager::instance.Get();
    const ThirdPersonController* player = park != nullptr ? park->PlayerController.Get() : nullptr;
    const engine::Vec3 from = player != nullptr ? player->transform()->Position() : engine::Vec3{};
    const engine::Vec3 to = ZoneCentre(zone);
    int a = Region(from);
    const int b = Region(to);
    // Adds the near and far end of each crossing between the two regions. From 0 to 2 that is
    // (-17.5, -45), (-17.5, -36), (17, -4.5), (17, 4.5). Going down, the ends swap: from 3 to 2
    // the route takes (-4.5, 22), then (4.5, 22).
    while (a != b) {
        const int step = a < b ? 1 : -1;
        const int crossing = a < b ? a : a - 1;
        goal.route.push_back(kCrossings[crossing][a < b ? 0 : 1]);
        goal.route.push_back(kCrossings[crossing][a < b ? 1 : 0]);
        a += step;
    }
    // The zone itself comes last, also within one region, so the route is never empty and Pursue
    // may index it without a check.
    goal.route.push_back(to);
    hasGoal = true;
    doing = goal.what;
}

// Tries the possible goals in order of priority and sets the first that fits; false means there is
// nothing to do. ParkManager::instance must exist, which PlayThePark checks first.
bool AutoPlayer::ChooseGoal() {
    ParkManager& park = *ParkManager::instance.Get();
    const int money = Dollars();

    // The guidance arrow shows the way to what the game asks for next.
    if (const ThirdPersonController* player = park.PlayerController.Get())
        if (const DirectionArrow* arrow = player->mDirectionArrow.Get())
            if (Shown(arrow->arrow.Get()) && Shown(arrow->target.Get()) && !OnCooldown(arrow->target.Get())) {
                SetGoal(arrow->target.Get(), "following the arrow to " + arrow->target->name, kArrow, 12.0);
                return true;
            }

    // Piles are where the money is; a full one first.
    MoneyStockPile* richest = nullptr;
    // The pile is only noted here. It is used further down, after purchases, manager spots and the
    // boat have had their turn.
    for (MoneyStockPile* pile : world.FindAll<MoneyStockPile>())
        if (pile->TotalMoneyAvailable > 0 && !pile->IsCollecting() &&
            (richest == nullptr || pile->TotalMoneyAvailable > richest->TotalMoneyAvailable))
            richest = pile;

    // The surface on sale, and any queue surface, once they can be paid in full.
    if (park.CurrentSegment >= 0 && park.CurrentSegment < static_cast<int>(park.PurchasableSegments.size()))
        if (UnlockLand* surface = park.PurchasableSegments[static_cast<size_t>(park.CurrentSegment)].Get())
            if (Shown(surface->gameObject()) && money >= static_cast<int>(surface->GetRemainingShopPrice()) &&
                !OnCooldown(surface->gameObject())) {
                // Thirty seconds is the upper limit for paying; GoalDone ends the stay sooner when
                // the money runs out.
                SetGoal(surface->gameObject(), "buying " + surface->gameObject()->name, kSurface, 30.0);
                return true;
            }
    // A queue surface only when it leaves the segment on sale within reach: a queue is cheap
    // beside the segments and speeds up the earning.
    int segmentPrice = 0;
    // Stays 0 when no segment is on sale, and then no queue passes the test below. With $300 left
    // to pay on the segment, a queue may cost at most $100.
    if (park.CurrentSegment >= 0 && park.CurrentSegment < static_cast<int>(park.PurchasableSegments.size()))
        if (UnlockLand* surface = park.PurchasableSegments[static_cast<size_t>(park.CurrentSegment)].Get())
            segmentPrice = static_cast<int>(surface->GetRemainingShopPrice());
    for (UnlockQueue* queue : world.FindAll<UnlockQueue>())
        if (queue->GetRemainingQueuePrice() > 0 && money >= queue->GetRemainingQueuePrice() &&
            queue->GetRemainingQueuePrice() * 3 <= segmentPrice &&
            !OnCooldown(queue->gameObject())) {
            SetGoal(queue->gameObject(), "buying " + queue->gameObject()->name, kQueue, 30.0);
            return true;
        }

    // A manager spot in view: its offer opens when standing there.
    for (UnlockManager* spot : world.FindAll<UnlockManager>())
        if (!OnCooldown(spot->gameObject()) && !spot->ManagerForActivity) {
            // Six seconds of standing spans about 24 button scans, enough for TapButtons to answer
            // the offer once it opens.
            SetGoal(spot->gameObject(), "hiring at " + spot->gameObject()->name, kManager, 6.0);
            return true;
        }

    // Off to a boat level once the park has grown a little since the last one.
    if (engine::SceneObject* departure = park.SceneShiftingPoint.Get();
        Shown(departure) && !OnCooldown(departure) &&
        (GameConstants::GetUnlockedSegments() - segmentsAtLastLevel >= 2 || Now() - lastLevelAt > 600.0)) {
        // The trip waits for two more segments than at the last level, or for ten minutes. If the
        // last level ended with 3 segments, the fifth one opens the way; before the first level
        // both values count from 0.
        SetGoal(departure, "leaving for a boat level", kDeparture, 15.0);
        return true;
    }

    // A pile of 10 bills or more goes before serving a counter. A smaller one does so only when
    // less than $5 is left, and otherwise waits until no counter needs the character.
    if (richest != nullptr && (richest->TotalMoneyAvailable >= 10 || money < 5)) {
        SetGoal(richest->gameObject(), "collecting " + richest->gameObject()->name, kPile, 4.0);
        return true;
    }

    // The busiest counter nobody serves: its line waits for the character.
    TicketCounter* busiest = nullptr;
    for (TicketCounter* c : world.FindAll<TicketCounter>()) {
        if (c->ManagerAvailable || OnCooldown(c->gameObject())) continue;
        const size_t waiting = c->TicketLine.size();
        if (waiting == 0) continue;
        // The longer line wins. At equal length a gate counter replaces a ride, so of two lines of
        // 4 the gate is served.
        if (busiest == nullptr || waiting > busiest->TicketLine.size() ||
            (waiting == busiest->TicketLine.size() && !c->isRide && busiest->isRide))
            busiest = c;
    }
    if (busiest != nullptr) {
        SetGoal(busiest->gameObject(), "serving at " + busiest->gameObject()->name, kCounter, 12.0);
        return true;
    }
    if (richest != nullptr) {
        SetGoal(richest->gameObject(), "collecting " + richest->gameObject()->name, kPile, 4.0);
        return true;
    }
    // The last resort ignores cooldowns, so the same gate counter can be picked again. The short
    // stay of three seconds means the better goals above are looked at again soon.
    for (TicketCounter* c : world.FindAll<TicketCounter>())
        if (!c->isRide && !c->ManagerAvailable) {
            SetGoal(c->gameObject(), "waiting at " + c->gameObject()->name, kIdle, 3.0);
            return true;
        }
    return false;
}

// Tells whether to leave the goal, be it fulfilled, timed out or gone. It is asked only while
// InControl holds, so the park and its player are present.
bool AutoPlayer::GoalDone() const {
    const engine::SceneObject* zone = goal.zone.Get();
    if (!Shown(zone)) return true;
    // On the way there only the time limit counts; the tests by kind apply once the character
    // stands in the zone.
    if (!goal.arrived) return Now() > goal.giveUpAt;
    if (Now() - goal.arrivedAt > goal.standSeconds) return true;
    const ParkManager* park = ParkManager::instance.Get();
    switch (goal.kind) {
        case kArrow: {
            const DirectionArrow* arrow = park->PlayerController->mDirectionArrow.Get();
            // The goal ends when the arrow moves on to another target. With less than $5 the stay
            // still lasts three seconds, so a target that needs no money has time to respond.
            return arrow == nullptr || arrow->target.Get() != zone || (Dollars() < 5 && Now() - goal.arrivedAt > 3.0);
        }
        case kSurface:
        case kQueue:
            // Nothing is left to pay with. A surface that disappears once bought ends the goal
            // through the Shown test above.
            return Dollars() < 5;
        case kPile: {
            const auto* pile = zone->GetComponent<MoneyStockPile>();
            // An empty pile may still be handing over its bills, so the character stays until the
            // collecting ends too.
            return pile == nullptr || (pile->TotalMoneyAvailable == 0 && !pile->IsCollecting());
        }
        case kCounter: {
            const auto* c = zone->GetComponent<TicketCounter>();
            return c == nullptr || c->TicketLine.empty() || c->ManagerAvailable;
        }
        // Manager spots, the departure point and idling end by standSeconds or when the zone
        // disappears.
        default:
            return false;
    }
}

// Moves the character one frame along the route. Returns false only when the way stays blocked
// after six side steps; standing at the zone counts as success.
bool AutoPlayer::Pursue() {
    ParkManager& park = *ParkManager::instance.Get();
    ThirdPersonController* player = park.PlayerController.Get();
    engine::ScriptedInput* input = Stick();
    const engine::Vec3 at = player->transform()->Position();
    const float frameSeconds = static_cast<float>(engine::Clock::ToSeconds(world.clock.frameStepTicks));
    if (goal.arrived) {
        input->Release();
        return true;
    }
    // A side step runs its full length without looking at the route, or the character would turn
    // straight back into the obstacle.
    if (goal.detourFrames > 0) {
        --goal.detourFrames;
        Push(*input, goal.aside);
        return true;
    }
    const bool last = goal.next + 1 == goal.route.size();
    const engine::Vec3 to = goal.route[goal.next];
    const float d = Flat(to - at);
    // The distance covered in one frame, plus a little slack. At speed 5 and a 0.1 s frame it is
    // 0.501, so the last point counts as reached within 0.501 and not 0.25; a smaller radius could
    // be overstepped back and forth for ever.
    const float step = std::fabs(player->_speed) * frameSeconds + 1e-3f;
    if (d <= (last ? std::max(step, 0.25f) : std::max(step, 1.0f))) {
        if (last) {
            goal.arrived = true;
            goal.arrivedAt = Now();
            input->Release();
            return true;
        }
        ++goal.next;
        // The next leg starts with a new distance, which would look like a standstill beside the
        // old best.
        goal.best = 1e30f;
        // Heads for the next point in the same frame. The depth is bounded by the length of the
        // route.
        return Pursue();
    }
    Push(*input, to - at);
    // Progress means coming at least a centimetre or so closer than ever on this leg. Sliding
    // along a wall does not count, and the sixteenth frame in a row without progress starts a side
    // step.
    if (d < goal.best - 0.01f) {
        goal.best = d;
        goal.stalled = 0;
    } else if (++goal.stalled > 15) {
        // Something stands in the way: a side step, to alternate sides, then on again.
        if (goal.detours == 6) return false;
        // Side steps 0, 2 and 4 turn by 70 degrees and 1, 3 and 5 by -70. The count runs over the
        // whole route, so the seventh standstill ends the walk. At 70 degrees about a third of the
        // push still points at the target.
        const float side = goal.detours % 2 == 0 ? 70.0f : -70.0f;
        ++goal.detours;
        goal.aside = engine::Quat::AngleAxis(side, engine::Vec3::Up()) * (to - at);
        goal.detourFrames = 20;
        // The side step may end farther away than it began, so the distance to beat starts afresh.
        goal.best = 1e30f;
        goal.stalled = 0;
    }
    return true;
}

// Runs one frame of park play: drop or finish the old goal, choose a new one, walk.
void AutoPlayer::PlayThePark() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr || !InControl(*park)) {
        // Uses the handle and not Stick(), so no stick is created just to be released.
        if (engine::ScriptedInput* s = stick.Get()) s->Release();
        // An interrupted walk is dropped without a cooldown and planned anew from wherever the
        // character stands later. A goal already reached is kept, though its stay keeps running.
        if (hasGoal && !goal.arrived) hasGoal = false;  // a pan or a level took the controls
        if (!driveHeld) doing = static_cast<bool>(ParkManager::isBoatScene) ? "in a boat level" : "watching";
        return;
    }
    if (hasGoal && GoalDone()) {
        // A manager spot rests two minutes, since standing there again soon would only repeat the
        // offer; a pile does not rest, a counter rests two seconds and the other kinds twenty.
        const double rest = goal.kind == kManager ? 120.0 : goal.kind == kPile ? 0.0 : goal.kind == kCounter ? 2.0 : 20.0;
        // A walk that never arrived rests its zone longer: something in the way may clear.
        if (engine::SceneObject* zone = goal.zone.Get()) cooldownUntil[zone] = Now() + (goal.arrived ? rest : 30.0);
        hasGoal = false;
    }
    // A goal that ended above is replaced in the same frame, so the character does not pause
    // between two goals.
    if (!hasGoal && !ChooseGoal()) {
        Stick()->Release();
        doing = "idle";
        return;
    }
    if (!Pursue()) {
        // The blocked zone rests, and the next frame chooses again.
        if (engine::SceneObject* zone = goal.zone.Get()) cooldownUntil[zone] = Now() + 30.0;
        hasGoal = false;
        Stick()->Release();
    }
}

// Has to run after each frame, because it sees changes only as differences from its previous call.
void AutoPlayer::Observe() {
    const ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    const int segments = GameConstants::GetUnlockedSegments();
    const int levels = GameConstants::GetLevelNoUnlock();
    // The first call takes the current totals as the start, so progress from a saved game is not
    // recorded. With 4 segments already bought, the first milestone is number 5.
    if (seenSegments < 0) seenSegments = segments;
    if (seenLevels < 0) seenLevels = levels;
    for (; seenSegments < segments; ++seenSegments) economy.segments.push_back({seenSegments + 1, Now()});
    for (; seenLevels < levels; ++seenLevels) {
        economy.levels.push_back({seenLevels + 1, Now()});
        // ChooseGoal measures from here when the next boat trip is due.
        segmentsAtLastLevel = segments;
        lastLevelAt = Now();
    }

    // Where each pile lies decides what its earnings count as.
    std::map<const MoneyStockPile*, int64_t Economy::*> source;
    // Built anew on each call because it is keyed by object addresses, which a scene load makes
    // stale. The value names the Economy field that the pile's bills are added to.
    for (TicketCounter* c : world.FindAll<TicketCounter>())
        if (const engine::SceneObject* at = c->MoneyStackPos.Get())
            if (const auto* pile = at->GetComponentInChildren<MoneyStockPile>(true))
                source[pile] = c->isRide ? &Economy::rides : &Economy::gates;
    for (MoneyStockPile* pile : world.FindAll<MoneyStockPile>()) {
        if (pile->saveKeyMoney.empty()) continue;
        const int bills = GameConstants::GetStockPileData(pile->saveKeyMoney);
        // A pile seen for the first time starts with the bills it holds, which therefore do not
        // count as earned. The save key, unlike the object, stays the same when the pile is
        // created again.
        auto [it, fresh] = pileBills.try_emplace(pile->saveKeyMoney, bills);
        if (!fresh && bills > it->second) {
            int64_t Economy::*into = &Economy::piles;
            // Lying at a counter decides first; the reward marks matter only for the remaining
            // piles.
            if (auto s = source.find(pile); s != source.end()) into = s->second;
            else if (pile->isShipMoneyStockPile || pile->rewardedAmount) into = &Economy::rewards;
            economy.*into += bills - it->second;
        }
        // Follows falls as well as rises. From 12 to 15 adds 3 bills, a collection down to 0 adds
        // nothing, and the next 2 bills count in full.
        it->second = bills;
    }
}

std::vector<std::string> AutoPlayer::SummaryLines() const {
    struct Line {
        double t;
        std::string text;
    };
    std::vector<Line> lines;
    char buf[96];
    for (const auto& s : economy.segments) {
        std::snprintf(buf, sizeof buf, "economy: segment %d bought at %.1f s", s.number, s.seconds);
        lines.push_back({s.seconds, buf});
    }
    for (const auto& l : economy.levels) {
        std::snprintf(buf, sizeof buf, "economy: boat level %d finished at %.1f s", l.number, l.seconds);
        lines.push_back({l.seconds, buf});
    }
    // Segments were added before levels, and the stable sort keeps that order when both carry the
    // same time.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.t < b.t; });
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(std::move(l.text));
    const int64_t price = GameConstants::DollarPrice;
    const std::pair<const char*, int64_t> sources[] = {
        {"gates", economy.gates}, {"rides", economy.rides}, {"piles", economy.piles}, {"rewards", economy.rewards}};
    for (const auto& [name, bills] : sources) {
        // Economy counts bills, so the price of a bill turns them into dollars here. The cast
        // matches %lld on platforms where int64_t is not long long.
        std::snprintf(buf, sizeof buf, "economy: earned from %s $%lld", name, static_cast<long long>(bills * price));
        out.emplace_back(buf);
    }
    return out;
}
