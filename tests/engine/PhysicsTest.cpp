/*
 * Drives small worlds through fixed steps and direct physics calls and checks the outcome against
 * worked-out answers: contact calls, rigid body motion, character mover sweeps, overlap queries,
 * rays and the broad-phase grid. Contact tests hang recorders on objects, change the scene, run
 * one fixed step and compare the calls of that step alone. Mover and query tests mostly call the
 * engine with no step in between, since those answer from where things stand at that moment.
 * Tables of named cases feed the parameterised suites, and each test builds its own scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Grid.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Shapes.h"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::CharacterMover;
using engine::Collider;
using engine::Collision;
using engine::ForceMode;
using engine::LayerBit;
using engine::Quat;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;
using engine::World;

namespace {

// Records contact calls as "Receiver.Call(Other)" into a shared list.
struct CallLog {
    std::vector<std::string> lines;
};

// Turns the contact calls its object receives into text. The list is borrowed and shared: every
// recorder of a scene writes to the same one, which is how both sides of a pair end up in a single
// expected string. The list has to stay alive for as long as the world steps.
class Recorder : public engine::Behaviour {
public:
    explicit Recorder(CallLog* target = nullptr) : log(target) {}
    CallLog* log = nullptr;
    // Filled on collision enter and not on exit, so its size is the number of enters. The copies
    // keep the collider, body and normal that the text lines leave out.
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider* other) override { Note("Enter", other->gameObject()); }
    void OnTriggerStay(Collider* other) override { Note("Stay", other->gameObject()); }
    void OnTriggerExit(Collider* other) override { Note("Exit", other->gameObject()); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Note("Collide", c.gameObject);
    }
    void OnCollisionExit(const Collision& c) override { Note("Part", c.gameObject); }

private:
    // The receiver is the object this recorder sits on, not the collider that was hit. A body told
    // of a contact through a child collider therefore reads differently from the child itself:
    // "V.Enter(Z)" against "VC.Enter(Z)". With no log set, nothing is written.
    void Note(const char* call, const SceneObject* other) {
        if (log) log->lines.push_back(gameObject()->name + "." + call + "(" + other->name + ")");
    }
};

// Runs frames until one more fixed step has run.
void FixedStep(World& world) {
    // A frame may run no fixed step: the expected numbers further down put a frame at 1/60 s and a
    // fixed step at 1/50 s. Calling Step once would thus leave some test steps empty. As a frame
    // is the shorter of the two, the loop ends after exactly one fixed step, not two.
    int64_t before = world.clock.fixedStepCount;
    while (world.clock.fixedStepCount == before) world.Step();
}

// The lines of one step, sorted so that the two sides of a pair read the same in any order.
std::string TakeStep(World& world, CallLog& log) {
    // Drops whatever was logged since the last step, including calls made while the test was
    // changing the scene, so the result holds this step's calls and no others.
    log.lines.clear();
    FixedStep(world);
    // Plain character order: '.' sorts before letters, so "V.Enter(Z)" comes before "VC.Enter(Z)",
    // and expected strings must be written that way. Tests that care about the order of calls have
    // to read log.lines themselves instead.
    std::sort(log.lines.begin(), log.lines.end());
    std::string out;
    for (const auto& l : log.lines) out += (out.empty() ? "" : " ") + l;
    return out;
}

// Names parameterised cases after their `name` field.
struct CaseName {
    // GoogleTest accepts only letters, digits and underscores in a test name and wants names
    // unique within a suite, so the `name` fields are single words run together.
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& param) const {
        return param.param.name;
    }
};

// Failure messages show a case by its name.
template <class T>
    requires requires(const T& c) { c.name; }
// GoogleTest finds this by argument-dependent lookup, because the case structs share its
// namespace. The constraint keeps it away from types without a `name`, such as ForceCase, which
// print in the default way.
void PrintTo(const T& c, std::ostream* os) {
    *os << c.name;
}

// The tolerance holds for each axis separately, not for the distance between the points, so a
// failure tells which component is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The object has no parent, so the local position is also the world position. No body is added:
// the box is static and, until the caller sets isTrigger, solid.
BoxCollider* AddBox(World& world, const char* name, Vec3 position, Vec3 size) {
    SceneObject* o = world.CreateObject(name);
    o->transform().localPosition = position;
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

// A mover whose pivot is at its feet: radius 0.5, height 2.
CharacterMover* AddMover(World& world, const char* name, Vec3 feet, float radius = 0.5f) {
    SceneObject* o = world.CreateObject(name);
    o->transform().localPosition = feet;
    auto* mover = o->AddComponent<CharacterMover>();
    mover->radius = radius;
    mover->height = 2.0f;
    // Half the height above the pivot, so the capsule reaches from the pivot up to 2 m. A mover
    // standing on ground whose top is y = 0 then reads y = 0, and one placed at y = -1 is centred
    // on the origin.
    mover->center = {0.0f, 1.0f, 0.0f};
    return mover;
}

// ---------------------------------------------------------------- trigger contacts

enum class Carrier { Mover, KinematicBody, ChildOfBody, TriggerOnBody, Nothing };
// One change made to the scene before a fixed step. Walk, Teleport, GrowZone and MoveZone read the
// step's x; for the rest it is ignored and written as 0.
enum class Op { Wait, Walk, Teleport, Hide, Show, HideAndShow, DisableCollider, EnableCollider, DisableZone,
                EnableZone, GrowZone, MoveZone, Destroy };

// A change and the sorted calls that the very next fixed step must produce; an empty string means
// that the step must be silent.
struct TriggerStep {
    Op op;
    float x;
    const char* expected;
};

// The steps run in order on one scene, so each starts from the positions, contacts and enabled
// states the ones before it left behind.
struct TriggerCase {
    const char* name;
    Carrier carrier;
    std::vector<TriggerStep> steps;
};

// A 2 m trigger cube "Z" at the origin and a visitor "V" that starts 5 m to its left.
struct TriggerScene {
    World world;
    CallLog log;
    BoxCollider* zone = nullptr;
    SceneObject* visitor = nullptr;
    Collider* visitorCollider = nullptr;
    CharacterMover* mover = nullptr;

    // Builds the visitor according to what makes it count as carried. At least one side of a pair
    // has to be carried for contacts to be reported, and the zone has no body, so the visitor's
    // setup decides whether there are any calls.
    explicit TriggerScene(Carrier carrier) {
        zone = AddBox(world, "Z", {}, {2, 2, 2});
        zone->isTrigger = true;
        zone->gameObject()->AddComponent<Recorder>(&log);
        visitor = world.CreateObject("V");
        visitor->transform().localPosition = {-5, 0, 0};
        visitor->AddComponent<Recorder>(&log);
        // A mover is itself the collider and needs no RigidBody to be noticed by triggers, so this
        // branch is complete without the code below.
        if (carrier == Carrier::Mover) {
            mover = visitor->AddComponent<CharacterMover>();
            mover->radius = 0.4f;
            mover->height = 1.6f;
            visitorCollider = mover;
            return;
        }
        // Kinematic, so that gravity leaves the visitor where the steps put it. Without any body,
        // as for Nothing, both sides are static and the pair stays silent even when they overlap.
        if (carrier != Carrier::Nothing) visitor->AddComponent<RigidBody>()->isKinematic = true;
        SceneObject* holder = visitor;
        // The collider moves to a child while the body stays on the parent. Both get a recorder,
        // to show that a contact is told to the collider's object and to the body's object.
        if (carrier == Carrier::ChildOfBody) {
            holder = world.CreateObject("VC", visitor);
            holder->AddComponent<Recorder>(&log);
        }
        auto* sphere = holder->AddComponent<SphereCollider>();
        sphere->radius = 0.4f;
        sphere->isTrigger = carrier == Carrier::TriggerOnBody;
        visitorCollider = sphere;
    }

    void Apply(const TriggerStep& s) {
        switch (s.op) {
            case Op::Wait: break;
            case Op::Walk:
                // Move takes an offset rather than a target, so the current position is
                // subtracted: from x = -5, a walk to -0.5 moves by 4.5. Unlike a teleport it goes
                // through the mover's own sweep, which a trigger zone must not stop. Visitors
                // without a mover are simply placed.
                if (mover) mover->Move(Vec3{s.x, 0, 0} - visitor->transform().Position());
                else visitor->transform().SetPosition({s.x, 0, 0});
                break;
            case Op::Teleport: visitor->transform().SetPosition({s.x, 0, 0}); break;
            case Op::Hide: visitor->SetActive(false); break;
            case Op::Show: visitor->SetActive(true); break;
            // Both changes fall between two steps, so the step sees an active visitor that stands
            // where it stood. The contact must still have been forgotten, giving an enter and not
            // a stay.
            case Op::HideAndShow:
                visitor->SetActive(false);
                visitor->SetActive(true);
                break;
            case Op::DisableCollider: visitorCollider->SetEnabled(false); break;
            case Op::EnableCollider: visitorCollider->SetEnabled(true); break;
            case Op::DisableZone: zone->SetEnabled(false); break;
            case Op::EnableZone: zone->SetEnabled(true); break;
            // Grows in width and depth alike; the height stays at 2.
            case Op::GrowZone: zone->size = {s.x, 2, s.x}; break;
            case Op::MoveZone: zone->transform()->localPosition = {s.x, 0, 0}; break;
            case Op::Destroy: world.Destroy(visitor); break;
        }
    }
};

// Already in the sorted order TakeStep returns, V before Z, and naming both sides: a call that
// reaches just one of them fails the comparison.
constexpr const char* kEnter = "V.Enter(Z) Z.Enter(V)";
constexpr const char* kStay = "V.Stay(Z) Z.Stay(V)";
constexpr const char* kExit = "V.Exit(Z) Z.Exit(V)";

// The visitor's radius is 0.4 and the zone reaches 1 m from its centre, so along x they overlap
// while the centres are less than 1.4 apart: -1.3 enters and 1.5 exits. A zone grown to 8 reaches
// 4 m and takes in a visitor at 3; back at 2 it ends at 1, short of the visitor's near side at
// 2.6. Hiding, disabling or destroying either side ends a contact without an exit, and coming back
// inside counts as a new enter.
const std::vector<TriggerCase> kTriggerCases = {
    {"MoverWalksInStaysWalksOut", Carrier::Mover,
     {{Op::Wait, 0, ""}, {Op::Walk, -0.5f, kEnter}, {Op::Wait, 0, kStay}, {Op::Walk, 0.5f, kStay},
      {Op::Walk, 4, kExit}, {Op::Wait, 0, ""}}},
    {"KinematicBodyWalksInStaysWalksOut", Carrier::KinematicBody,
     {{Op::Walk, -1.3f, kEnter}, {Op::Wait, 0, kStay}, {Op::Walk, 1.5f, kExit}}},
    {"TeleportOutExitsOnTheNextStepAndBackEntersAgain", Carrier::Mover,
     {{Op::Teleport, 0, kEnter}, {Op::Teleport, 50, kExit}, {Op::Teleport, 0, kEnter}}},
    {"HiddenInsideSendsNoExitAndShownInsideEntersAgain", Carrier::Mover,
     {{Op::Walk, 0, kEnter}, {Op::Hide, 0, ""}, {Op::Wait, 0, ""}, {Op::Show, 0, kEnter}, {Op::Wait, 0, kStay}}},
    {"HiddenAndShownBetweenStepsEntersAgain", Carrier::Mover,
     {{Op::Walk, 0, kEnter}, {Op::HideAndShow, 0, kEnter}}},
    {"HiddenInsideThenMovedOutAndShownSendsNothing", Carrier::KinematicBody,
     {{Op::Teleport, 0, kEnter}, {Op::Hide, 0, ""}, {Op::Teleport, 9, ""}, {Op::Show, 0, ""}}},
    {"DisabledColliderInsideSendsNoExitAndReEnabledEnters", Carrier::KinematicBody,
     {{Op::Teleport, 0, kEnter}, {Op::DisableCollider, 0, ""}, {Op::EnableCollider, 0, kEnter}}},
    {"DisabledZoneSendsNoExitAndReEnabledEnters", Carrier::Mover,
     {{Op::Teleport, 0, kEnter}, {Op::DisableZone, 0, ""}, {Op::Wait, 0, ""}, {Op::EnableZone, 0, kEnter}}},
    {"DestroyedInsideSendsNoExit", Carrier::Mover,
     {{Op::Teleport, 0, kEnter}, {Op::Destroy, 0, ""}, {Op::Wait, 0, ""}}},
    {"GrownZoneCountsFromTheNextStep", Carrier::KinematicBody,
     {{Op::Teleport, 3, ""}, {Op::GrowZone, 8, kEnter}, {Op::GrowZone, 2, kExit}}},
    {"MovedZoneCountsFromTheNextStep", Carrier::KinematicBody,
     {{Op::Teleport, 3, ""}, {Op::Wait, 0, ""}, {Op::MoveZone, 3, kEnter}, {Op::MoveZone, 0, kExit}}},
    {"NeitherSideCarriedSendsNothing", Carrier::Nothing,
     {{Op::Teleport, 0, ""}, {Op::Wait, 0, ""}, {Op::Teleport, 9, ""}}},
    {"ChildColliderOfABodyReachesTheChildAndTheBody", Carrier::ChildOfBody,
     {{Op::Teleport, 0, "V.Enter(Z) VC.Enter(Z) Z.Enter(VC)"}, {Op::Teleport, 9, "V.Exit(Z) VC.Exit(Z) Z.Exit(VC)"}}},
    {"TriggerCarriedByABodyMeetsATriggerZone", Carrier::TriggerOnBody,
     {{Op::Teleport, 0, kEnter}, {Op::Wait, 0, kStay}, {Op::Teleport, 9, kExit}}},
};

class TriggerContacts : public testing::TestWithParam<TriggerCase> {};

// Each change is applied first and then exactly one fixed step is run, so a call that comes a step
// late shows up as a mismatch at two indices. EXPECT rather than ASSERT lets the remaining steps
// report too.
TEST_P(TriggerContacts, StepsGiveTheExpectedCalls) {
    const TriggerCase& c = GetParam();
    TriggerScene scene(c.carrier);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        scene.Apply(c.steps[i]);
        EXPECT_EQ(TakeStep(scene.world, scene.log), c.steps[i].expected) << "step " << i;
    }
}

// ValuesIn copies the table when the tests are registered, during static initialisation;
// kTriggerCases stands above it in the same file and so is already built.
INSTANTIATE_TEST_SUITE_P(Scenarios, TriggerContacts, testing::ValuesIn(kTriggerCases),
                         CaseName());

// A zone that never moves itself still follows its parents: moved, turned or scaled, it is
// where they put it from the next step.
TEST(StaticZones, FollowTheirParentsFromTheNextStep) {
    // The zone hangs two levels below Root, and nothing here touches its own transform once it is
    // set up, so the engine has to notice changes made to either ancestor.
    World world;
    CallLog log;
    SceneObject* root = world.CreateObject("Root");
    SceneObject* holder = world.CreateObject("Holder", root);
    BoxCollider* zone = AddBox(world, "Z", {}, {2, 2, 2});
    zone->isTrigger = true;
    zone->gameObject()->transform().SetParent(&holder->transform(), false);
    zone->gameObject()->transform().localPosition = {0, 0, 3};
    zone->gameObject()->AddComponent<Recorder>(&log);
    SceneObject* visitor = world.CreateObject("V");
    visitor->transform().localPosition = {5, 0, 0};
    visitor->AddComponent<Recorder>(&log);
    visitor->AddComponent<RigidBody>()->isKinematic = true;
    visitor->AddComponent<SphereCollider>()->radius = 0.4f;

    EXPECT_EQ(TakeStep(world, log), "");
    // A second silent step lets the static zone go through a step with nothing changed, before a
    // parent moves it.
    EXPECT_EQ(TakeStep(world, log), "");
    // Zone at (5, 0, -3) + (0, 0, 3) = (5, 0, 0), right on the visitor.
    root->transform().localPosition = {5, 0, -3};
    EXPECT_EQ(TakeStep(world, log), kEnter) << "the root moved the zone onto the visitor";
    EXPECT_EQ(TakeStep(world, log), kStay);
    // The quarter turn swings the zone's offset of 3 along z onto the x axis. Its centre is then 3
    // m from the visitor on both x and z, well beyond the reach of 1.4.
    holder->transform().localRotation = Quat::Euler(0, 90, 0);
    EXPECT_EQ(TakeStep(world, log), kExit) << "the holder turned the zone away";
    holder->transform().localRotation = Quat::Identity();
    EXPECT_EQ(TakeStep(world, log), kEnter);
    // Scale acts on the offset as well as on the size: the offset becomes 12, putting the centre
    // at z = 9, and the depth becomes 8. The zone then spans z = 5 to 13, clear of the visitor at
    // z = 0.
    holder->transform().localScale = {4, 1, 4};
    EXPECT_EQ(TakeStep(world, log), kExit) << "the holder's scale carried the zone away";
}

// A carried collider that never moves itself follows its parents too: moved, turned or
// re-parented, its contacts are where they put it from the next step.
TEST(CarriedColliders, FollowTheirParentsFromTheNextStep) {
    World world;
    CallLog log;
    BoxCollider* zone = AddBox(world, "Z", {}, {2, 2, 2});
    zone->isTrigger = true;
    zone->gameObject()->AddComponent<Recorder>(&log);
    SceneObject* group = world.CreateObject("Group");
    SceneObject* other = world.CreateObject("Other");
    other->transform().localPosition = {0, 0, 20};
    SceneObject* visitor = world.CreateObject("V", group);
    visitor->transform().localPosition = {5, 0, 0};
    visitor->AddComponent<Recorder>(&log);
    visitor->AddComponent<RigidBody>()->isKinematic = true;
    visitor->AddComponent<SphereCollider>()->radius = 0.4f;

    EXPECT_EQ(TakeStep(world, log), "");
    // Group at -5 plus the visitor's local 5 puts it at the origin, inside the zone. The visitor's
    // own transform is not written to.
    group->transform().localPosition = {-5, 0, 0};
    EXPECT_EQ(TakeStep(world, log), kEnter) << "the group moved the visitor into the zone";
    EXPECT_EQ(TakeStep(world, log), kStay);
    group->transform().localRotation = Quat::Euler(0, 90, 0);
    EXPECT_EQ(TakeStep(world, log), kExit) << "the group turned the visitor away";
    group->transform().localRotation = Quat::Identity();
    EXPECT_EQ(TakeStep(world, log), kEnter);
    // With false the visitor keeps its local position (5, 0, 0) rather than its world position, so
    // it lands at (5, 0, 20) under the new parent. That is also why moving the new parent to (-5,
    // 0, 0) brings it back to the origin.
    visitor->transform().SetParent(&other->transform(), false);
    EXPECT_EQ(TakeStep(world, log), kExit) << "the new parent took the visitor away";
    other->transform().localPosition = {-5, 0, 0};
    EXPECT_EQ(TakeStep(world, log), kEnter) << "the new parent brought it back";
    group->transform().localPosition = {50, 0, 0};
    EXPECT_EQ(TakeStep(world, log), kStay) << "the old parent no longer moves it";
}

// A trigger carried by a body, teleported between steps: each step sees only where it stands
// when the step runs, whatever it did in between.
TEST(TeleportedTriggers, EnterAndExitByWhereTheyStandAtEachStep) {
    World world;
    CallLog log;
    BoxCollider* zone = AddBox(world, "Z", {}, {2, 2, 2});
    zone->isTrigger = true;
    zone->gameObject()->AddComponent<Recorder>(&log);
    SceneObject* visitor = world.CreateObject("V");
    visitor->transform().localPosition = {-5, 0, 0};
    visitor->AddComponent<Recorder>(&log);
    visitor->AddComponent<RigidBody>()->isKinematic = true;
    auto* sphere = visitor->AddComponent<SphereCollider>();
    sphere->radius = 0.4f;
    sphere->isTrigger = true;
    // Makes all the jumps first and then runs one step, so just the last position can count. An
    // empty list leaves the visitor alone, for steps where the zone moves instead.
    auto teleport = [&](std::initializer_list<float> xs) {
        for (float x : xs) visitor->transform().SetPosition({x, 0, 0});
        return TakeStep(world, log);
    };

    EXPECT_EQ(teleport({0}), kEnter);
    EXPECT_EQ(teleport({50, 0}), kStay) << "out and back between two steps";
    EXPECT_EQ(teleport({50}), kExit);
    EXPECT_EQ(teleport({0, 50}), "") << "in and out between two steps";
    EXPECT_EQ(teleport({0.5f}), kEnter);
    EXPECT_EQ(teleport({-0.5f}), kStay) << "a jump inside the zone";
    // The zone leaves while the visitor stands still at -0.5, so the exit has to come from the
    // static side's move.
    zone->transform()->SetPosition({40, 0, 0});
    EXPECT_EQ(teleport({}), kExit) << "the zone jumped away";
    EXPECT_EQ(teleport({40}), kEnter);
}

// Counts the enter and stay calls of each collider pair (by ids) in a step.
using PairCalls = std::map<std::pair<uint64_t, uint64_t>, int>;
// Adds up calls without telling enter from stay, because the crowd test asks which pairs were
// reported in a step and how often, not how long they have touched.
class PairRecorder : public engine::Behaviour {
public:
    PairCalls* pairs = nullptr;
    void OnTriggerEnter(Collider* other) override { Note(other); }
    void OnTriggerStay(Collider* other) override { Note(other); }

private:
    void Note(Collider* other) {
        // The first collider on the recorder's own object stands for this side of the pair, so a
        // recorder has to share its object with exactly one collider. A body object whose
        // colliders sit on children gets no recorder.
        uint64_t own = gameObject()->GetComponent<Collider>()->Id();
        // The smaller id goes first, so both sides count towards the same key. A pair reported
        // properly reaches 2 in a step, one call from each side; a missed side leaves 1 and a
        // repeated call gives 3 or more.
        ++(*pairs)[{std::min(own, other->Id()), std::max(own, other->Id())}];
    }
};

// A seeded crowd of carried triggers and solids, small and large, among static zones, walls and a
// wide floor: each step's pairs are exactly those an all-pairs check finds, each called once a side.
TEST(TriggerCrowds, PairsMatchAnAllPairsCheckStepAfterStep) {
    World world;
    engine::Rng rng(77);
    PairCalls reported;
    std::vector<Collider*> colliders;
    std::vector<SceneObject*> movers;
    auto record = [&](SceneObject* o, Collider* c) {
        o->AddComponent<PairRecorder>()->pairs = &reported;
        colliders.push_back(c);
    };
    // A random point spread evenly over a flat disc. The square root evens out the density: a draw
    // of 0.25 gives half the radius, and the inner half of a disc holds a quarter of its area.
    // Without it the points would bunch up in the middle.
    auto inDisc = [&](float radius) {
        float angle = rng.Range(0.0f, 6.2831853f);
        float r = radius * std::sqrt(rng.Range(0.0f, 1.0f));
        return Vec3{std::cos(angle) * r, rng.Range(-0.5f, 0.5f), std::sin(angle) * r};
    };
    // The floor is 300 m wide and the trigger field 90, so the crowd stays within both however it
    // wanders. The floor is solid: it pairs with carried triggers but not with carried solids.
    BoxCollider* floor = AddBox(world, "Floor", {0, -0.5f, 0}, {300, 1, 300});
    record(floor->gameObject(), floor);
    BoxCollider* field = AddBox(world, "Field", {0, 0, 0}, {90, 2, 90});
    field->isTrigger = true;
    record(field->gameObject(), field);
    // Static boxes alternate between triggers and solids. Two of them overlapping must produce no
    // pair, since neither is carried.
    for (int i = 0; i < 12; ++i) {
        BoxCollider* box = AddBox(world, "Static", inDisc(6.0f), {rng.Range(0.5f, 3.0f), 2, rng.Range(0.5f, 3.0f)});
        box->isTrigger = i % 2 == 0;
        record(box->gameObject(), box);
    }
    // The index decides the mix through different divisors, so the kinds combine freely: every
    // third visitor is a sphere and the others capsules, one in four is solid, and those divisible
    // by 7 or 11 carry their collider on a child.
    for (int i = 0; i < 150; ++i) {
        SceneObject* o = world.CreateObject("Visitor");
        o->transform().localPosition = inDisc(5.0f);
        o->AddComponent<RigidBody>()->isKinematic = true;
        movers.push_back(o);
        SceneObject* holder = o;
        // A child collider reaches its body's object too, so a body with two colliders keeps
        // both on children.
        if (i % 7 == 0 || i % 11 == 0) holder = world.CreateObject("Hand", o);
        Collider* c = nullptr;
        if (i % 3 == 0) {
            auto* sphere = holder->AddComponent<SphereCollider>();
            sphere->radius = rng.Range(0.1f, 0.6f);
            c = sphere;
        } else {
            auto* capsule = holder->AddComponent<CapsuleCollider>();
            capsule->radius = rng.Range(0.2f, 0.5f);
            capsule->height = rng.Range(1.0f, 2.0f);
            c = capsule;
        }
        c->isTrigger = i % 4 != 1;
        // The recorder goes on the object that holds the collider, not on the body, which keeps
        // one recorder to one collider even for bodies with a twin.
        record(holder, c);
        if (i % 11 == 0) {  // a second collider of the same carrier, which it never meets
            SceneObject* twin = world.CreateObject("Twin", o);
            auto* sphere = twin->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
            record(twin, sphere);
        }
    }
    SceneObject* sweeper = world.CreateObject("Sweeper");  // a carried trigger too wide for cells
    sweeper->transform().localPosition = {30, 0, 0};
    sweeper->AddComponent<RigidBody>()->isKinematic = true;
    auto* wide = sweeper->AddComponent<BoxCollider>();
    wide->size = {40, 2, 40};
    wide->isTrigger = true;
    record(sweeper, wide);
    // Climbs from the collider's own object through its parents to the nearest one with a
    // RigidBody. Null means static. Two colliders with the same result belong to one body.
    auto carrierOf = [](const Collider* c) -> const SceneObject* {
        for (const engine::Transform* t = c->transform(); t != nullptr; t = t->Parent())
            if (t->gameObject()->GetComponent<RigidBody>() != nullptr) return t->gameObject();
        return nullptr;
    };

    for (int step = 0; step < 6; ++step) {
        // Counts are kept for one step at a time; left standing, they would add up over the steps
        // and no longer equal 2.
        reported.clear();
        FixedStep(world);
        PairCalls expected;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                const Collider* a = colliders[i];
                const Collider* b = colliders[j];
                const SceneObject* ca = carrierOf(a);
                const SceneObject* cb = carrierOf(b);
                // The rules for a trigger contact: at least one side is a trigger, at least one
                // side is carried, and the two do not share a carrier. A twin therefore never
                // pairs with the other collider of its own body.
                if ((!a->isTrigger && !b->isTrigger) || (ca == nullptr && cb == nullptr) || ca == cb) continue;
                // The exact shape test, without a grid or any other shortcut, on the positions the
                // step has just used. The visitors are moved on after this check, not before it.
                if (engine::Overlaps(a->Shape(), b->Shape()))
                    expected[{std::min(a->Id(), b->Id()), std::max(a->Id(), b->Id())}] = 2;
            }
        // Keeps the comparison meaningful: if hardly anything overlapped, a broad phase that
        // missed pairs could still pass.
        EXPECT_GT(expected.size(), 400u) << "a crowd, step " << step;
        EXPECT_EQ(reported, expected) << "step " << step;
        // Small jumps of at most 0.6 m sideways leave many pairs touching while others part or
        // meet, so each step mixes enters, stays and exits. Exits are not counted and must not
        // stand in for a pair that has parted.
        for (SceneObject* o : movers) o->transform().SetPosition(o->transform().Position() + inDisc(0.6f));
    }
}

TEST(ContactOrder, TriggerCallsComeInAttachOrderWhateverIdsAnEarlierWorldLeft) {
    {
        // Objects of an earlier world, freed out of order, hand their ids on out of order.
        World earlier;
        std::vector<SceneObject*> made;
        for (int i = 0; i < 8; ++i) made.push_back(earlier.CreateObject("Old" + std::to_string(i)));
        // A fixed shuffle, neither ascending nor descending, so ids handed out again later
        // disagree with the order in which the new objects are made.
        for (int i : {1, 6, 3, 0, 7, 2, 5, 4}) earlier.Destroy(made[static_cast<size_t>(i)]);
        earlier.Step();
    }
    World world;
    CallLog log;
    std::vector<BoxCollider*> zones;
    for (const char* name : {"A", "B", "C", "D"}) {
        zones.push_back(AddBox(world, name, {}, {2, 2, 2}));
        zones.back()->isTrigger = true;
        zones.back()->gameObject()->AddComponent<Recorder>(&log);
    }
    // Re-enabling files the oldest zone last, so the call order must come from attach order.
    zones[0]->SetEnabled(false);
    zones[0]->SetEnabled(true);
    // With its feet at y = -1 the mover is centred on the origin, inside all four zones at once,
    // so a single step has to raise all the enters.
    AddMover(world, "V", {0, -1, 0});
    // TakeStep would sort the lines and hide the very order being checked, so the step is run
    // directly and the log read as written.
    FixedStep(world);
    std::vector<std::string> zoneLines;
    for (const auto& l : log.lines)
        if (l[0] != 'V') zoneLines.push_back(l);
    EXPECT_EQ(zoneLines, (std::vector<std::string>{"A.Enter(V)", "B.Enter(V)", "C.Enter(V)", "D.Enter(V)"}));
}

// Copies of a template must each have a collider of their own in the physics, and their recorders
// write to the template's log. Exactly two lines are expected, so the template itself takes no
// part. The mover has no recorder and so adds no line.
TEST(ClonedColliders, RegisterOnTheirOwnAndEachMeetsTheMover) {
    World world;
    CallLog log;
    SceneObject* original = world.CreateTemplate("Z");
    auto* box = original->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    original->AddComponent<Recorder>(&log);
    world.Instantiate(original, {0, 0, 0}, Quat::Identity());
    world.Instantiate(original, {0.5f, 0, 0}, Quat::Identity());
    AddMover(world, "V", {0, -1, 0});
    EXPECT_EQ(TakeStep(world, log), "Z.Enter(V) Z.Enter(V)");
}

// ---------------------------------------------------------------- rigid bodies

TEST(RigidBodies, GravityIntegratesEachFixedStep) {
    World world;
    SceneObject* o = world.CreateObject("Ball");
    o->transform().localPosition = {0, 10, 0};
    auto* body = o->AddComponent<RigidBody>();
    // Fifty steps of 0.02 s make one second, hence a speed of 9.81. The fall comes to about 5.003
    // m, leaving the ball near 4.997; moving before updating the velocity would give a shorter
    // fall, outside the tolerance.
    for (int i = 0; i < 50; ++i) FixedStep(world);
    EXPECT_NEAR(body->velocity.y, -9.81f, 1e-4f);
    // Velocity first, then position: y drops by g dt^2 (1 + 2 + ... + 50).
    EXPECT_NEAR(o->transform().Position().y, 10.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);
}

// The velocity a body of mass 2 must have after a push of 10 in the given mode.
struct ForceCase {
    ForceMode mode;
    float expectedVelocity;
};

class ForceModes : public testing::TestWithParam<ForceCase> {};

// The second step repeats the same expectation: a push is used up by the step that applies it, and
// with gravity off nothing else may change the velocity.
TEST_P(ForceModes, ApplyOnceOnTheNextStepScaledByModeAndMass) {
    World world;
    auto* body = world.CreateObject("Crate")->AddComponent<RigidBody>();
    body->mass = 2.0f;
    body->useGravity = false;
    body->AddForce({10, 0, 0}, GetParam().mode);
    FixedStep(world);
    EXPECT_NEAR(body->velocity.x, GetParam().expectedVelocity, 1e-5f);
    FixedStep(world);
    EXPECT_NEAR(body->velocity.x, GetParam().expectedVelocity, 1e-5f);
}

// For a push of 10 on mass 2 with a step of 0.02 s: Force gives 10 / 2 * 0.02 = 0.1, Impulse 10 /
// 2 = 5, VelocityChange 10 whatever the mass, and Acceleration 10 * 0.02 = 0.2.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         testing::Values(ForceCase{ForceMode::Force, 0.1f}, ForceCase{ForceMode::Impulse, 5.0f},
                                         ForceCase{ForceMode::VelocityChange, 10.0f},
                                         ForceCase{ForceMode::Acceleration, 0.2f}));

TEST(RigidBodies, KinematicBodyIgnoresGravityAndForces) {
    World world;
    SceneObject* o = world.CreateObject("Platform");
    auto* body = o->AddComponent<RigidBody>();
    body->isKinematic = true;
    body->AddForce({0, 100, 0}, ForceMode::Impulse);
    for (int i = 0; i < 10; ++i) FixedStep(world);
    EXPECT_EQ(o->transform().Position(), Vec3{});
    // Made dynamic again, the body must not receive the impulse it was given while kinematic: that
    // push is gone, not saved up. Gravity is off so that any velocity left could come from nothing
    // else.
    body->isKinematic = false;
    body->useGravity = false;
    FixedStep(world);
    EXPECT_EQ(body->velocity, Vec3{});
}

TEST(RigidBodies, DragScalesVelocityEachStep) {
    World world;
    auto* body = world.CreateObject("Puck")->AddComponent<RigidBody>();
    body->useGravity = false;
    body->drag = 1.0f;
    body->velocity = {10, 0, 0};
    FixedStep(world);
    // Drag divides by 1 + drag * dt, here 1.02, giving about 9.804. Multiplying by 1 - drag * dt
    // would give 9.8, which the tolerance tells apart.
    EXPECT_NEAR(body->velocity.x, 10.0f / 1.02f, 1e-4f);
}

TEST(RigidBodies, MassNotAboveZeroIsLoggedAndCountsAsOne) {
    World world;
    // The capture starts before the body exists, so the warning is caught at whatever point the
    // engine raises it.
    engine::LogCapture capture;
    auto* body = world.CreateObject("Ghost")->AddComponent<RigidBody>();
    body->mass = 0.0f;
    body->useGravity = false;
    body->AddForce({3, 0, 0}, ForceMode::Impulse);
    FixedStep(world);
    // Counted as mass 1, the impulse of 3 gives a speed of 3; dividing by the zero mass would give
    // infinity.
    EXPECT_NEAR(body->velocity.x, 3.0f, 1e-5f);
    EXPECT_TRUE(capture.Contains("physics", engine::LogLevel::Warning));
}

struct LandingCase {
    const char* name;
    float startHeight;
    float startSpeed;
    float groundThickness;
};

class Landing : public testing::TestWithParam<LandingCase> {};

// The ground's top lies at y = 0 whatever its thickness, and the sphere keeps its default radius
// of 0.5, so rest means a centre at 0.5. The 150 steps are 3 s, ample for the drop and for showing
// that a resting body does not keep raising new collisions.
TEST_P(Landing, BodyComesToRestOnTheGroundAndBothSidesCollideOnce) {
    World world;
    CallLog log;
    BoxCollider* ground = AddBox(world, "Ground", {0, -GetParam().groundThickness / 2, 0},
                                 {20, GetParam().groundThickness, 20});
    auto* groundLog = ground->gameObject()->AddComponent<Recorder>(&log);
    SceneObject* ball = world.CreateObject("Ball");
    ball->transform().localPosition = {0, GetParam().startHeight, 0};
    auto* body = ball->AddComponent<RigidBody>();
    body->velocity = {0, GetParam().startSpeed, 0};
    ball->AddComponent<SphereCollider>();
    auto* ballLog = ball->AddComponent<Recorder>(&log);
    for (int i = 0; i < 150; ++i) FixedStep(world);

    EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body->velocity.y, 0.0f, 1e-3f);
    ASSERT_EQ(ballLog->collisions.size(), 1u);
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    const Collision& seenByBall = ballLog->collisions[0];
    EXPECT_EQ(seenByBall.collider, ground);
    EXPECT_EQ(seenByBall.gameObject, ground->gameObject());
    // The ground has no body, so the ball sees none; the ground, in turn, sees the ball's.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    // The normal points towards the receiver of the call: up for the ball, down for the ground.
    ExpectNear(seenByBall.normal, {0, 1, 0}, 1e-3f);
    const Collision& seenByGround = groundLog->collisions[0];
    EXPECT_EQ(seenByGround.gameObject, ball);
    EXPECT_EQ(seenByGround.rigidbody, body);
    ExpectNear(seenByGround.normal, {0, -1, 0}, 1e-3f);
}

// The fast case covers about 3 m a step, passing through heights of roughly 7.3, 4.3 and 1.3 and
// then -1.7. Neither of the last two touches a slab 0.1 thick, so a check of end positions alone
// would let the ball through.
INSTANTIATE_TEST_SUITE_P(Drops, Landing,
                         testing::Values(LandingCase{"Dropped", 3.0f, 0.0f, 1.0f},
                                         LandingCase{"FastOntoThinGround", 7.3f, -150.0f, 0.1f}),
                         CaseName());

TEST(RigidBodies, LiftingARestingBodyOffRaisesOneCollisionExitOnEachSide) {
    World world;
    CallLog log;
    BoxCollider* ground = AddBox(world, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->gameObject()->AddComponent<Recorder>(&log);
    SceneObject* ball = world.CreateObject("Ball");
    ball->transform().localPosition = {0, 1.0f, 0};
    ball->AddComponent<RigidBody>();
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Recorder>(&log);
    // From a centre at 1 m the ball falls half a metre and settles well within these 1.2 s. The
    // log is then cleared of the landing, so just what follows the lift is judged.
    for (int i = 0; i < 60; ++i) FixedStep(world);
    log.lines.clear();
    // Kinematic first, so that gravity does not pull the ball back down during the five steps.
    // Five rather than one, to show that the exit is not repeated.
    ball->GetComponent<RigidBody>()->isKinematic = true;
    ball->transform().localPosition = {0, 5.0f, 0};
    for (int i = 0; i < 5; ++i) FixedStep(world);
    std::sort(log.lines.begin(), log.lines.end());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Ball.Part(Ground)", "Ground.Part(Ball)"}));
}

// ---------------------------------------------------------------- character movers

TEST(CharacterMovers, NeverFallThroughTheGroundAtAnySpeed) {
    // Thirty moves each. Even the slowest covers 30 * 0.05 = 1.5 m, more than the 1.2 m to the
    // ground, so every speed arrives. At 900 a single move would end far below the slab, which is
    // 0.1 thick.
    for (float speed : {0.05f, 1.0f, 30.0f, 900.0f}) {
        World world;
        AddBox(world, "Ground", {0, -0.05f, 0}, {40, 0.1f, 40});
        CharacterMover* mover = AddMover(world, "M", {0, 1.2f, 0});
        for (int i = 0; i < 30; ++i) mover->Move({0, -speed, 0});
        EXPECT_NEAR(mover->transform()->Position().y, 0.0f, 1e-3f) << "speed " << speed;
        EXPECT_TRUE(mover->IsGrounded()) << "speed " << speed;
        EXPECT_TRUE(mover->LastMoveFlags() & CharacterMover::HitBelow) << "speed " << speed;
    }
}

// A solid to run into. It is built by a function because the collider has to live in the fresh
// world made for each step size.
struct WallCase {
    const char* name;
    std::function<Collider*(World&)> build;
    Vec3 facing;  // unit, from the wall toward the mover's start side
};

// The rotated box is 2000 long so that sliding cannot carry the mover round its end: turned by 60
// degrees, it lets about half of each 400 m move through along its face, some 600 m in three calls
// against 1000 to the end. Its facing is its own -z side turned with it, about (-0.87, 0, -0.5),
// and the start at x = -3 lies on that side.
const std::vector<WallCase> kWalls = {
    {"ThinBox", [](World& w) -> Collider* { return AddBox(w, "Wall", {0, 1, 0}, {0.05f, 4, 40}); }, {-1, 0, 0}},
    {"Sphere",
     [](World& w) -> Collider* {
         SceneObject* o = w.CreateObject("Wall");
         o->transform().localPosition = {0, 1, 0};
         o->AddComponent<SphereCollider>()->radius = 1.0f;
         return o->GetComponent<SphereCollider>();
     },
     {-1, 0, 0}},
    {"ThinCapsule",
     [](World& w) -> Collider* {
         SceneObject* o = w.CreateObject("Wall");
         auto* c = o->AddComponent<CapsuleCollider>();
         c->radius = 0.05f;
         c->height = 6.0f;
         return c;
     },
     {-1, 0, 0}},
    {"RotatedBox",
     [](World& w) -> Collider* {
         BoxCollider* b = AddBox(w, "Wall", {0, 1, 0}, {2000, 4, 0.1f});
         b->transform()->localRotation = Quat::Euler(0, 60, 0);
         return b;
     },
     Quat::Euler(0, 60, 0) * Vec3{0, 0, -1}},
    {"AnotherMover", [](World& w) -> Collider* { return AddMover(w, "Wall", {0, 0, 0}, 0.3f); }, {-1, 0, 0}},
};

class MoverWalls : public testing::TestWithParam<WallCase> {};

TEST_P(MoverWalls, NeverPassesASolidEvenWithALargeDelta) {
    for (float step : {0.3f, 7.0f, 400.0f}) {
        World world;
        Collider* wall = GetParam().build(world);
        CharacterMover* mover = AddMover(world, "M", {-3, 0, 0});
        Vec3 facing = GetParam().facing;
        // Enough calls to cover 6 m, which from x = -3 would end at x = 3, beyond the wall: 20
        // calls of 0.3. Large steps would need one call, but at least three are made, so the mover
        // also pushes on while already touching.
        int calls = std::max(3, static_cast<int>(std::ceil(6.0f / step)));
        for (int i = 0; i < calls; ++i) mover->Move({step, 0, 0});
        Vec3 wallCenter = wall->Shape().center;
        Vec3 moverCenter = mover->Shape().center;
        // Two separate demands: the centre is still on the side it started from, and the shapes do
        // not overlap by more than a millimetre. Separation alone would also hold for a mover that
        // had gone clean through.
        EXPECT_GT(engine::Dot(moverCenter - wallCenter, facing), 0.0f) << "step " << step;
        EXPECT_GE(engine::Separate(mover->Shape(), wall->Shape()).separation, -1e-3f) << "step " << step;
        EXPECT_TRUE(mover->LastMoveFlags() & CharacterMover::HitSides) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, MoverWalls, testing::ValuesIn(kWalls),
                         CaseName());

// The wall's near face is at x = 0.5 and the mover's radius is 0.5, so it starts touching. The
// part of each move into the wall is lost while the part along it is kept whole: 10 * 0.5 = 5 on
// z.
TEST(CharacterMovers, SlideAlongAWall) {
    World world;
    AddBox(world, "Wall", {1, 1, 0}, {1, 4, 40});
    CharacterMover* mover = AddMover(world, "M", {0, 0, 0});
    for (int i = 0; i < 10; ++i) mover->Move({0.5f, 0, 0.5f});
    Vec3 p = mover->transform()->Position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 5.0f, 1e-3f);
}

// The flag is read once, after the last of the moves; the earlier ones just set up the state it
// starts from.
struct GroundedCase {
    const char* name;
    float startHeight;
    std::vector<Vec3> moves;
    bool expected;
};

class MoverGrounded : public testing::TestWithParam<GroundedCase> {};

TEST_P(MoverGrounded, FlagFollowsTheLastMove) {
    World world;
    AddBox(world, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    CharacterMover* mover = AddMover(world, "M", {0, GetParam().startHeight, 0});
    for (Vec3 m : GetParam().moves) mover->Move(m);
    EXPECT_EQ(mover->IsGrounded(), GetParam().expected);
}

// A level move on the ground keeps the flag although nothing presses the mover down, and a small
// upward one clears it. The ground ends at x = 20, so the 25 m walk finishes past the edge, with
// nothing underfoot.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoverGrounded,
    testing::Values(GroundedCase{"FallingInTheAir", 3.0f, {{0, -0.1f, 0}}, false},
                    GroundedCase{"LandingOnTheGround", 0.5f, {{0, -2, 0}}, true},
                    GroundedCase{"JumpingOffTheGround", 0.0f, {{0, -0.1f, 0}, {0, 0.2f, 0}}, false},
                    GroundedCase{"WalkingFlatOnTheGround", 0.0f, {{0, -0.1f, 0}, {0.2f, 0, 0}}, true},
                    GroundedCase{"WalkingOffTheEdge", 0.0f, {{0, -0.1f, 0}, {25, 0, 0}}, false}),
    CaseName());

// The ledge's face is at x = 1, so a mover of radius 0.3 that cannot climb stops near 0.7, while
// one that climbs gets about 4 m along in 40 moves; 1.5 lies well between. The small downward part
// keeps the mover pressed to the ground. With an offset of 0.4, ledges of 0.1 and 0.35 are climbed
// and 0.6 is not.
TEST(CharacterMovers, ClimbLedgesUpToTheStepOffsetOnly) {
    for (float ledge : {0.1f, 0.35f, 0.6f}) {
        World world;
        AddBox(world, "Ground", {0, -0.5f, 0}, {40, 1, 40});
        AddBox(world, "Ledge", {6, ledge / 2, 0}, {10, ledge, 10});
        CharacterMover* mover = AddMover(world, "M", {0, 0, 0}, 0.3f);
        mover->stepOffset = 0.4f;
        for (int i = 0; i < 40; ++i) mover->Move({0.1f, -0.05f, 0});
        Vec3 p = mover->transform()->Position();
        bool climbs = ledge <= mover->stepOffset;
        EXPECT_EQ(p.x > 1.5f, climbs) << "ledge " << ledge;
        EXPECT_NEAR(p.y, climbs ? ledge : 0.0f, 1e-3f) << "ledge " << ledge;
        EXPECT_TRUE(mover->IsGrounded()) << "ledge " << ledge;
    }
}

TEST(CharacterMovers, IgnoreOwnSolidsAndEveryTrigger) {
    World world;
    CharacterMover* mover = AddMover(world, "M", {0, 0, 0});
    // Three things overlap the mover or stand in its way: a capsule on its own object, a solid box
    // on a child that sticks into it, and a trigger across its path. None may shorten the move or
    // set a hit flag.
    mover->gameObject()->AddComponent<CapsuleCollider>();
    SceneObject* held = world.CreateObject("Held", mover->gameObject());
    held->transform().localPosition = {0.6f, 1, 0};
    held->AddComponent<BoxCollider>();
    AddBox(world, "Zone", {2, 1, 0}, {1, 4, 4})->isTrigger = true;
    EXPECT_EQ(mover->Move({4, 0, 0}), CharacterMover::MovedFreely);
    ExpectNear(mover->transform()->Position(), {4, 0, 0}, 1e-5f);
}

// A move of 0.1 m in a frame of 1/60 s is 6 m/s. The mover moves from Update, once a frame, and
// after two frames the result is still 6: the velocity describes one frame's movement and is not a
// sum.
TEST(CharacterMovers, VelocityIsTheDistanceMovedOverTheFrameTime) {
    struct Walker : engine::Behaviour {
        void Update() override { GetComponent<CharacterMover>()->Move({0.1f, 0, 0}); }
    };
    World world;
    CharacterMover* mover = AddMover(world, "M", {0, 0, 0});
    mover->gameObject()->AddComponent<Walker>();
    world.Step();
    world.Step();
    ExpectNear(mover->Velocity(), {6, 0, 0}, 1e-3f);
}

// A disabled mover ignores the request but still returns a value, the same one as for a move that
// met nothing, so callers cannot tell the two apart by the flags.
TEST(CharacterMovers, DisabledMoverStaysPut) {
    World world;
    CharacterMover* mover = AddMover(world, "M", {0, 0, 0});
    mover->SetEnabled(false);
    EXPECT_EQ(mover->Move({1, 0, 0}), CharacterMover::MovedFreely);
    EXPECT_EQ(mover->transform()->Position(), Vec3{});
}

// ---------------------------------------------------------------- queries

// Five colliders around the origin on layers 0, 3 and 8, one of them a trigger, one far away.
struct QueryScene {
    World world;
    // A surrounds the origin, and B, C and D each come to within 1.0 of it: centres at 1.5, less
    // 0.5 of radius or half size. A query of radius 1.2 at the origin reaches these four, and the
    // layers and trigger flags then decide. E is far out of reach until a test moves it.
    QueryScene() {
        AddBox(world, "A", {0, 0, 0}, {1, 1, 1});
        SceneObject* b = world.CreateObject("B");
        b->transform().localPosition = {1.5f, 0, 0};
        b->layer = 3;
        b->AddComponent<SphereCollider>();
        SceneObject* c = world.CreateObject("C");
        c->transform().localPosition = {-1.5f, 0, 0};
        c->layer = 8;
        c->AddComponent<CapsuleCollider>();
        BoxCollider* d = AddBox(world, "D", {0, 0, 1.5f}, {1, 1, 1});
        d->isTrigger = true;
        d->gameObject()->layer = 3;
        AddBox(world, "E", {50, 0, 0}, {1, 1, 1});
    }
};

// Sorted by name, so comparing these lists says which colliders were found but nothing about their
// order.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->gameObject()->name);
    std::sort(out.begin(), out.end());
    return out;
}

struct OverlapCase {
    const char* name;
    uint32_t mask;
    bool includeTriggers;
    std::vector<std::string> expected;
};

class OverlapSphere : public testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapSphere, FindsTouchingCollidersOnTheMaskedLayersInAttachOrder) {
    QueryScene scene;
    // Re-enabling files the oldest collider last, so the result order must come from ids.
    auto* first = scene.world.Find("A")->GetComponent<BoxCollider>();
    first->SetEnabled(false);
    first->SetEnabled(true);
    std::vector<Collider*> found =
        engine::Physics::OverlapSphere({0, 0, 0}, 1.2f, GetParam().mask, GetParam().includeTriggers);
    EXPECT_EQ(Names(found), GetParam().expected);
    // Checked on the result itself, since Names has lost the order.
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                               [](auto* x, auto* y) { return x->AttachOrder() < y->AttachOrder(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, OverlapSphere,
    testing::Values(OverlapCase{"AllLayers", engine::kAllLayers, true, {"A", "B", "C", "D"}},
                    OverlapCase{"LayerThree", LayerBit(3), true, {"B", "D"}},
                    OverlapCase{"LayerThreeWithoutTriggers", LayerBit(3), false, {"B"}},
                    OverlapCase{"LayersZeroAndEight", LayerBit(0) | LayerBit(8), true, {"A", "C"}},
                    OverlapCase{"NoLayers", 0u, true, {}}),
    CaseName());

// No step runs between the changes and the query, so E must be found at its new place at once. D
// is a trigger and is expected as well: left to its defaults, the query covers all layers and
// includes triggers.
TEST(OverlapSphereQuery, SkipsDisabledAndHiddenCollidersAndSeesMovesAtOnce) {
    QueryScene scene;
    scene.world.Find("A")->GetComponent<BoxCollider>()->SetEnabled(false);
    scene.world.Find("B")->SetActive(false);
    scene.world.Find("E")->transform().localPosition = {0, 0, -1};
    EXPECT_EQ(Names(engine::Physics::OverlapSphere({0, 0, 0}, 1.2f)), (std::vector<std::string>{"C", "D", "E"}));
}

// The beam is 4 long on x; after the quarter turn it is 4 long on z and reaches z = 2. The sphere
// at z = 1.9 touches it, while the one at x = 1.9 comes no nearer than 1.7 to the axis, well
// outside the half width of 0.25.
TEST(OverlapSphereQuery, BoxTurnedAQuarterAboutUpSwapsItsExtents) {
    World world;
    BoxCollider* box = AddBox(world, "Beam", {}, {4, 1, 0.5f});
    box->transform()->SetEulerAngles({0, 90, 0});
    engine::Bounds b = box->WorldBounds();
    ExpectNear(b.Size(), {0.5f, 1, 4}, 1e-4f);
    EXPECT_TRUE(engine::Physics::CheckSphere({0, 0, 1.9f}, 0.2f));
    EXPECT_FALSE(engine::Physics::CheckSphere({1.9f, 0, 0}, 0.2f));
}

// `add` puts the collider on a child placed 1 m up inside a parent at x = 10, so parent scale and
// rotation act on the child's offset as well as on the shape.
struct BoundsCase {
    const char* name;
    std::function<Collider*(SceneObject*)> add;
    Vec3 parentScale;
    Vec3 parentEuler;
    Vec3 expectedCenter;
    Vec3 expectedSize;
};

class WorldBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(WorldBounds, FollowTheObjectsWorldPositionRotationAndScale) {
    World world;
    SceneObject* parent = world.CreateObject("Parent");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localScale = GetParam().parentScale;
    parent->transform().SetLocalEulerAngles(GetParam().parentEuler);
    SceneObject* child = world.CreateObject("Child", parent);
    child->transform().localPosition = {0, 1, 0};
    // Read straight after the collider is added, with no step run, so the bounds must come from
    // the current transforms.
    engine::Bounds b = GetParam().add(child)->WorldBounds();
    ExpectNear(b.Center(), GetParam().expectedCenter, 1e-4f);
    ExpectNear(b.Size(), GetParam().expectedSize, 1e-4f);
}

// Box: the centre offset of 1 is doubled by the scale, 10 + 2 = 12, and so is the width. Sphere:
// the child sits at y = 3, and the default diameter of 1 grows by the largest scale to 3 on all
// axes, since a sphere cannot stretch. Capsule: a turn of 90 degrees about z takes the child from
// (0, 1, 0) to (-1, 0, 0), so x is 9, and lays the height of 2 along x.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WorldBounds,
    testing::Values(
        BoundsCase{"BoxScaledWithOffsetCenter",
                   [](SceneObject* o) -> Collider* {
                       auto* c = o->AddComponent<BoxCollider>();
                       c->size = {1, 2, 3};
                       c->center = {1, 0, 0};
                       return c;
                   },
                   {2, 1, 1}, {}, {12, 1, 0}, {2, 2, 3}},
        BoundsCase{"SphereTakesTheLargestScale",
                   [](SceneObject* o) -> Collider* { return o->AddComponent<SphereCollider>(); }, {1, 3, 1}, {},
                   {10, 3, 0}, {3, 3, 3}},
        BoundsCase{"CapsuleTurnedOnItsSide",
                   [](SceneObject* o) -> Collider* { return o->AddComponent<CapsuleCollider>(); }, {1, 1, 1},
                   {0, 0, 90}, {9, 0, 0}, {2, 1, 1}},
        BoundsCase{"NegativeSizeCountsAsPositive",
                   [](SceneObject* o) -> Collider* {
                       auto* c = o->AddComponent<BoxCollider>();
                       c->size = {-2, 1, 1};
                       return c;
                   },
                   {1, 1, 1}, {}, {10, 1, 0}, {2, 1, 1}}),
    CaseName());

// A ray and the nearest hit it must report. The last two fields are not read when no hit is
// expected.
struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    uint32_t mask;
    bool includeTriggers;
    const char* expected;  // empty: no hit
    float distance;
    Vec3 normal;
};

class Raycast : public testing::TestWithParam<RayCase> {};

// Along z from the origin stand the trigger zone from 1.5 to 2.5, the ball from 4 to 6 and the box
// from 9 to 11, so the mask and the trigger switch choose which of them comes first. The post
// stands aside at x = 3.
TEST_P(Raycast, HitsTheNearestColliderOnTheMaskedLayers) {
    World world;
    SceneObject* ball = world.CreateObject("Ball");
    ball->transform().localPosition = {0, 0, 5};
    ball->layer = 2;
    ball->AddComponent<SphereCollider>()->radius = 1.0f;
    AddBox(world, "Box", {0, 0, 10}, {2, 2, 2});
    SceneObject* post = world.CreateObject("Post");
    post->transform().localPosition = {3, 0, 5};
    post->AddComponent<CapsuleCollider>();
    AddBox(world, "Zone", {0, 0, 2}, {2, 2, 1})->isTrigger = true;

    const RayCase& c = GetParam();
    auto hit = engine::Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.includeTriggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject()->name, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    ExpectNear(hit->normal, c.normal, 1e-4f);
    // The direction is brought to unit length here because the distance is in metres and not in
    // multiples of the direction given.
    ExpectNear(hit->point, c.origin + c.direction.Normalized() * c.distance, 1e-4f);
}

constexpr float kFar = 1000.0f;
constexpr uint32_t kAll = engine::kAllLayers;

INSTANTIATE_TEST_SUITE_P(
    Rays, Raycast,
    testing::Values(RayCase{"NearestSphereBehindIgnoredTrigger", {0, 0, 0}, {0, 0, 1}, kFar, kAll, false, "Ball", 4,
                            {0, 0, -1}},
                    RayCase{"TriggerWhenAsked", {0, 0, 0}, {0, 0, 1}, kFar, kAll, true, "Zone", 1.5f, {0, 0, -1}},
                    RayCase{"TooShort", {0, 0, 0}, {0, 0, 1}, 3.5f, kAll, false, "", 0, {}},
                    RayCase{"MaskedLayerSkipped", {0, 0, 0}, {0, 0, 1}, kFar, ~LayerBit(2), false, "Box", 9,
                            {0, 0, -1}},
                    RayCase{"StartingInsideSkipsThatCollider", {0, 0, 5}, {0, 0, 1}, kFar, kAll, false, "Box", 4,
                            {0, 0, -1}},
                    RayCase{"CapsuleTopFromAboveAnyDirectionLength", {3, 10, 5}, {0, -5, 0}, kFar, kAll, false,
                            "Post", 9, {0, 1, 0}},
                    RayCase{"CapsuleSide", {10, 0.2f, 5}, {-1, 0, 0}, kFar, kAll, false, "Post", 6.5f, {1, 0, 0}},
                    RayCase{"Miss", {0, 0, 0}, {0, 1, 0}, kFar, kAll, true, "", 0, {}}),
    CaseName());

}  // namespace

// ---------------------------------------------------------------- the broad-phase grid

// A box moved by Place is filed in exactly the cells a box placed there first would be: moves
// inside its cells, across a cell side by the smallest step, to negative coordinates, and to
// bounds that are not numbers.
TEST(PhysicsGrid, ABoxMovedIsInTheCellsOfWhereItIsNow) {
    // The largest float below 4. Cells are 4 wide, so this value and 4 itself lie in neighbouring
    // cells although they differ by the smallest possible step.
    const float justBelow4 = std::nextafter(4.0f, 0.0f);
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        engine::Bounds from, to;
    };
    // The negative case tells rounding down from rounding towards zero: -0.001 belongs to cell -1,
    // not 0, and -4.5 to -4.0 spans cells -2 and -1. The last two cases give no sensible range;
    // they ask just that moving there and being placed there first come out alike.
    const Case cases[] = {
        {"inside its cells", {{1, 0, 1}, {2, 1, 2}}, {{1.5f, 0, 1.5f}, {3, 1, 3}}},
        {"its high side onto the next cell", {{1, 0, 1}, {justBelow4, 1, 2}}, {{1, 0, 1}, {4, 1, 2}}},
        {"its low side onto the next cell", {{justBelow4, 0, 1}, {5, 1, 2}}, {{4, 0, 1}, {5, 1, 2}}},
        {"back below the side", {{4, 0, 1}, {5, 1, 2}}, {{justBelow4, 0, 1}, {5, 1, 2}}},
        {"to negative coordinates", {{1, 0, 1}, {2, 1, 2}}, {{-0.001f, 0, -4.5f}, {0.5f, 1, -4.0f}}},
        {"high side below the low side", {{1, 0, 1}, {2, 1, 2}}, {{6, 0, 1}, {2, 1, 2}}},
        {"to bounds that are not numbers", {{1, 0, 1}, {2, 1, 2}}, {{nan, 0, 1}, {2, 1, nan}}},
    };
    auto found = [](engine::Grid& grid) {
        std::vector<std::pair<int, int>> cells;  // (x, z) of each probe that meets the entry
        for (int x = -3; x <= 3; ++x)
            for (int z = -3; z <= 3; ++z) {
                // Each probe covers the middle of one cell, from 1 to 3 of its 4 metres, so it
                // stays clear of the sides and meets entries filed in that cell alone.
                const engine::Bounds probe{{x * 4.0f + 1, 0.5f, z * 4.0f + 1}, {x * 4.0f + 3, 0.5f, z * 4.0f + 3}};
                grid.Query(probe, [&](int) { cells.emplace_back(x, z); });
            }
        return cells;
    };
    // Both grids end with the same bounds and differ just in history. Comparing them with each
    // other, rather than with listed cells, ties a move to whatever a first placing does,
    // including for bounds that are not numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Grid moved, placed;
        moved.Reset(1);
        placed.Reset(1);
        moved.Place(0, c.from);
        moved.Place(0, c.to);
        placed.Place(0, c.to);
        EXPECT_EQ(found(moved), found(placed));
    }
}
