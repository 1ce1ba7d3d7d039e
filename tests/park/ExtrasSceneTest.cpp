// The components no game scene places, on their own stage scene: the paper runner driven by the
// scripted pointer (run, take papers, drop them, bank loose bills), the plain runner, the office
// desk, the cube stack and the hoverboard on the keyboard-style axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/Animator.h"
#include "engine/Prefs.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/RigidBody.h"
#include "park/core/GameConstants.h"
#include "park/extras/CubeStack.h"
#include "park/extras/HoverboardController.h"
#include "park/extras/Movement.h"
#include "park/extras/PlayerManager.h"
#include "park/extras/workDesk.h"

namespace {

struct Stage {
    engine::World world;
    engine::ScriptedInput* pointer = nullptr;

    Stage() {
        RegisterScenes(world);
        world.LoadSceneNow(content::kExtrasScene);
        // Created after the load, because loading a scene destroys the objects of the scene before
        // it.
        pointer = world.CreateObject("ScriptedPointer")->AddComponent<engine::ScriptedInput>();
    }

    engine::SceneObject* Named(const char* name) const { return world.Find(name); }
    // Counts renderers by material name, which finds things made at run time, such as cubes and
    // bills, without knowing their object names. Renderers with no material are skipped.
    [[nodiscard]] int Rendered(const char* material) const {
        int n = 0;
        for (const engine::MeshRenderer* r : world.FindAll<engine::MeshRenderer>())
            if (r->material() != nullptr && r->material()->name == material) ++n;
        return n;
    }
    /// Holds the pointer over `point` (re-aimed every frame) until `done` or `seconds` pass.
    template <class Done>
    bool HoldPointerOver(engine::Vec3 point, double seconds, Done done) {
        // Turns seconds into frames at 60 a second, so 4.0 allows 240. The condition is tested
        // after each step, so at least one frame runs, and false means that time ran out.
        const int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            pointer->PressPointerAt(point);
            world.Step();
            if (done()) return true;
        }
        return false;
    }
    // Lets the world run on after the release, so that a runner has time to stand still before its
    // state is read.
    void ReleasePointer(double standSeconds = 0.5) {
        pointer->ReleasePointer();
        world.RunFor(standSeconds);
    }
};

bool AnimBool(const engine::SceneObject* o, const char* name) {
    return o->GetComponent<engine::Animator>()->GetBool(name);
}

TEST(ExtrasScene, TheGameNeverLoadsTheStageAndTheStagePlacesEveryComponent) {
    EXPECT_NE(content::kExtrasScene, content::kBootScene);
    EXPECT_NE(content::kExtrasScene, content::kParkScene);
    Stage s;
    EXPECT_NE(s.world.FindFirst<PlayerManager>(), nullptr);
    EXPECT_NE(s.world.FindFirst<Movement>(), nullptr);
    EXPECT_NE(s.world.FindFirst<workDesk>(), nullptr);
    EXPECT_NE(s.world.FindFirst<CubeStack>(), nullptr);
    EXPECT_NE(s.world.FindFirst<HoverboardController>(), nullptr);
}

TEST(ExtrasScene, TheCubeStackGrowsALayerOfSixteenCubesASecondEachLayerHigher) {
    Stage s;
    s.world.Step();
    EXPECT_EQ(s.Rendered("Cube"), 16);
    // The first frame builds one layer and two more seconds add two, making 3 * 16 = 48 cubes. The
    // extra 0.05 s keeps the check clear of the tick itself.
    s.world.RunFor(2.05);
    ASSERT_EQ(s.Rendered("Cube"), 48);
    // Dividing by the layer height of 0.15 and rounding gives a layer number: a cube at 0.30 is in
    // layer 2. The set folds the sixteen cubes of a layer into one entry.
    std::set<int> heights;
    for (const engine::MeshRenderer* r : s.world.FindAll<engine::MeshRenderer>())
        if (r->material() != nullptr && r->material()->name == "Cube")
            heights.insert(static_cast<int>(std::lround(r->transform()->Position().y / 0.15f)));
    EXPECT_EQ(heights, (std::set<int>{0, 1, 2}));
}

struct DeskRow {
    const char* name;
    // True clicks the button before the desk has had a frame, so work has to start properly even
    // when asked for that early.
    bool beforeFirstFrame;
    // With two clicks the timings below must stay the same, so a second request may not start a
    // second run of work beside the first.
    int workCalls;
};

class DeskWork : public ::testing::TestWithParam<DeskRow> {};

// Follows three papers through the work. After 2.1 s there is one bill, at 3.1 s two papers are
// left, at 4.1 s one, and by 9.1 s none, with a second bill paid on the way. The worker then stops
// and the lamp is lit.
TEST_P(DeskWork, PapersLeaveOneASecondAndBillsComeEveryThreeSecondsWhilePapersRemain) {
    Stage s;
    engine::SceneObject* desk = s.Named("Desk");
    auto* button = s.Named("WorkButton")->GetComponent<engine::Button>();
    if (!GetParam().beforeFirstFrame) s.world.Step();
    for (int i = 0; i < GetParam().workCalls; ++i) button->Click();
    s.world.Step();
    const engine::SceneObject* worker = s.Named("Worker");
    EXPECT_TRUE(AnimBool(worker, "work"));
    const int papers = desk->transform().ChildCount();
    ASSERT_EQ(papers, 3);

    s.world.RunFor(2.1);
    EXPECT_EQ(s.Rendered("DeskBill"), 1);
    s.world.RunFor(1.0);
    EXPECT_EQ(desk->transform().ChildCount(), papers - 1);
    s.world.RunFor(1.0);
    EXPECT_EQ(desk->transform().ChildCount(), papers - 2);
    s.world.RunFor(5.0);
    EXPECT_EQ(desk->transform().ChildCount(), 0);
    EXPECT_EQ(s.Rendered("DeskBill"), 2);
    EXPECT_FALSE(AnimBool(worker, "work"));
    EXPECT_TRUE(s.Named("DoneLamp")->GetComponent<engine::MeshRenderer>()->IsEnabled());
    // Two more bill intervals pass, and an empty desk must not pay again.
    s.world.RunFor(6.0);
    EXPECT_EQ(s.Rendered("DeskBill"), 2);
}

INSTANTIATE_TEST_SUITE_P(ExtrasScene, DeskWork,
                         ::testing::Values(DeskRow{"Once", false, 1}, DeskRow{"Twice", false, 2},
                                           DeskRow{"BeforeItsFirstFrame", true, 1},
                                           DeskRow{"BeforeItsFirstFrameTwice", true, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

struct TableRow {
    const char* name;
    int papersOnTable;
    // Papers are taken while at least three lie there, so two stay behind: 8 gives 6 and 2 gives
    // none. With 33 the limit of 20 stops the runner first and 13 remain.
    int taken;
};

class PaperTable : public ::testing::TestWithParam<TableRow> {};

TEST_P(PaperTable, TheRunnerTakesPapersWhileThreeAreLeftUpToTwenty) {
    Stage s;
    engine::SceneObject* table = s.Named("PaperTable");
    // Bring the pile to the row's size before the runner starts.
    while (table->transform().ChildCount() > GetParam().papersOnTable) {
        engine::Transform* paper = table->transform().GetChild(table->transform().ChildCount() - 1);
        // Detaching comes first because destruction is not immediate. Otherwise the child count
        // would not drop and this loop would not end.
        paper->SetParent(nullptr);
        engine::Destroy(paper->gameObject());
    }
    for (int i = table->transform().ChildCount(); i < GetParam().papersOnTable; ++i)
        s.world.CreateObject("MorePaper", table)->transform().SetPosition(table->transform().Position());
    s.world.Step();
    engine::SceneObject* runner = s.Named("PaperRunner");
    const engine::Vec3 goal = table->transform().Position();
    // Ends the walk within 0.3 of the table. The release that follows adds half a second for the
    // taking to finish.
    s.HoldPointerOver(goal, 4.0, [&] { return engine::Distance(runner->transform().Position(), goal) < 0.3f; });
    s.ReleasePointer();
    EXPECT_EQ(table->transform().ChildCount(), GetParam().papersOnTable - GetParam().taken);
    EXPECT_EQ(AnimBool(runner, "carry"), GetParam().taken > 0);
    EXPECT_FALSE(AnimBool(runner, "run"));
}

INSTANTIATE_TEST_SUITE_P(ExtrasScene, PaperTable,
                         ::testing::Values(TableRow{"APile", 8, 6}, TableRow{"TwoPapers", 2, 0},
                                           TableRow{"ABigPile", 33, 20}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ExtrasScene, DroppedPapersStackOnTheDeliveryPointSeventeenCentimetresApart) {
    Stage s;
    s.world.Step();
    engine::SceneObject* runner = s.Named("PaperRunner");
    engine::SceneObject* table = s.Named("PaperTable");
    engine::SceneObject* drop = s.Named("PaperDrop");
    const engine::Vec3 tableAt = table->transform().Position();
    s.HoldPointerOver(tableAt, 4.0, [&] { return engine::Distance(runner->transform().Position(), tableAt) < 0.3f; });
    // The scene's own pile is used as it stands. Two papers left means the runner carries the six
    // expected at the drop.
    ASSERT_EQ(table->transform().ChildCount(), 2);
    const engine::Vec3 dropAt = drop->transform().Position();
    // Stops at the first frame with a paper on the drop, and the count is already six, so the
    // whole load is handed over within one frame.
    s.HoldPointerOver(dropAt, 6.0, [&] { return drop->transform().ChildCount() > 0; });
    EXPECT_EQ(drop->transform().ChildCount(), 6);
    EXPECT_TRUE(AnimBool(runner, "idle"));
    EXPECT_FALSE(AnimBool(runner, "RunWithPapers"));
    EXPECT_FALSE(s.Named("DropSign")->GetComponent<engine::MeshRenderer>()->IsEnabled());
    // The papers get another second before their places are measured.
    s.ReleasePointer(1.0);
    for (int i = 0; i < 6; ++i) {
        const engine::Vec3 at = drop->transform().GetChild(i)->Position();
        // The first paper lies at the height of the drop point and the sixth 5 * 0.17 = 0.85 above
        // it.
        EXPECT_NEAR(at.y, dropAt.y + 0.17f * static_cast<float>(i), 1e-4f) << "paper " << i;
        EXPECT_NEAR(at.x, dropAt.x, 1e-4f);
        EXPECT_NEAR(at.z, dropAt.z, 1e-4f);
    }
}

TEST(ExtrasScene, ALooseBillTheRunnerWalksIntoIsBankedAsOneBill) {
    Stage s;
    s.world.Step();
    const int money = GameConstants::GetMoney();
    engine::SceneObject* bill = s.Named("LooseBill");
    // Position and balance are taken before the walk, since the bill is destroyed on contact and
    // only the handle may be asked about it afterwards.
    const engine::Vec3 at = bill->transform().Position();
    engine::Handle<engine::SceneObject> handle(bill);
    s.HoldPointerOver(at, 4.0, [&] { return !handle; });
    EXPECT_FALSE(handle);
    EXPECT_EQ(GameConstants::GetMoney(), money + GameConstants::DollarPrice);
}

TEST(ExtrasScene, BothRunnersSteerTowardTheGroundWhileThePointerIsHeld) {
    Stage s;
    engine::SceneObject* walker = s.Named("Walker");
    // Raised by two units, the walker has its goal below it, so steering straight at the ground
    // point must lower it.
    walker->transform().SetPosition(walker->transform().Position() + engine::Vec3{0.0f, 2.0f, 0.0f});
    s.world.Step();
    const engine::Vec3 from = walker->transform().Position();
    // The condition stays false, so the pointer is held for the full 30 frames. At 3 units a
    // second the walker can cover at most 1.5.
    s.HoldPointerOver({4.0f, 0.0f, -10.0f}, 0.5, [] { return false; });
    const engine::Vec3 moved = walker->transform().Position();
    EXPECT_LT(moved.y, from.y);
    EXPECT_LE(engine::Distance(moved, from), 3.0f * 0.5f + 1e-3f);
    // Let go: it stands.
    s.ReleasePointer(0.1);
    const engine::Vec3 standing = walker->transform().Position();
    s.world.RunFor(0.5);
    EXPECT_LT(engine::Distance(walker->transform().Position(), standing), 1e-5f);
}

// Runs the same drive with a mass of 1 and of 40 and expects equal speeds, so the push has to act
// as an acceleration and not as a force divided by mass. Each mass gets its own stage, which keeps
// the second run free of the first one's motion.
TEST(ExtrasScene, TheHoverboardTurnsOnHorizontalAndAcceleratesOnVerticalWhateverItsMass) {
    std::vector<float> speeds;
    for (float mass : {1.0f, 40.0f}) {
        Stage s;
        engine::SceneObject* board = s.Named("Hoverboard");
        auto* body = board->GetComponent<engine::RigidBody>();
        body->mass = mass;
        s.world.Step();
        // The board sets this itself in its first frame, one unit below its origin.
        EXPECT_EQ(body->centerOfMass, (engine::Vec3{0.0f, -1.0f, 0.0f}));
        auto& input = s.world.System<engine::InputSystem>();
        input.SetDeviceAxis("Vertical", 1.0f);
        s.world.RunFor(1.0);
        EXPECT_GT(body->velocity.z, 4.0f);
        EXPECT_NEAR(body->velocity.x, 0.0f, 1e-4f);
        speeds.push_back(body->velocity.z);

        // Thrust is released before turning, so the second part measures the horizontal axis
        // alone: 3 degrees a second for 2 s gives 6.
        input.SetDeviceAxis("Vertical", 0.0f);
        input.SetDeviceAxis("Horizontal", 1.0f);
        const float yaw = board->transform().Rotation().Yaw();
        s.world.RunFor(2.0);
        EXPECT_NEAR(board->transform().Rotation().Yaw() - yaw, 2.0f * 3.0f, 0.2f);
    }
    EXPECT_FLOAT_EQ(speeds[0], speeds[1]);
}

}  // namespace
