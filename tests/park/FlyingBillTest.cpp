// Flying bills and the message relay: a bill rises to its hover point, flies to its target and
// vanishes there, and ends quietly when its target is gone; the relay reaches every handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/World.h"
#include "park/money/MoveAndRotate.h"
#include "park/counters/Sender.h"

namespace {
// The world is declared first because the members below are created in it, in declaration order.
// The handle reads null once the bill is destroyed, which is how the tests ask whether it still
// exists; the raw pointers cannot tell.
struct BillFixture {
    engine::World world{engine::WorldOptions{.seed = 7}};
    engine::SceneObject* parent = world.CreateObject("Spot");
    engine::SceneObject* bill = world.CreateObject("Bill", parent);
    MoveAndRotate* motion = bill->AddComponent<MoveAndRotate>();
    engine::SceneObject* target = world.CreateObject("Target");
    engine::Handle<engine::SceneObject> billHandle{bill};
};
}  // namespace

TEST(FlyingBill, RisesTowardAHoverPointWithinItsRadiusAtFiveUnitsPerSecond) {
    BillFixture f;
    f.world.Step();
    f.motion->hoverHeight = 0.0f;  // the rise alone
    f.motion->MoveToRandomPosition();
    f.world.RunFor(0.5);
    const engine::Vec3 p = f.bill->transform().localPosition;
    EXPECT_LE(p.Length(), 0.5f * 5.0f + 1e-3f);
    // 3.5 s in all allow 17.5 units of travel, so a hover point further away than that would not
    // be reached yet.
    f.world.RunFor(3.0);
    const engine::Vec3 settled = f.bill->transform().localPosition;
    EXPECT_NEAR(settled.y, 5.0f, 1e-3f);
    const engine::Vec2 flat{settled.x, settled.z};
    EXPECT_LE(flat.Length(), f.motion->moveRadius + 1e-3f);
}

TEST(FlyingBill, FliesToItsTargetAndIsDestroyedOnArrival) {
    BillFixture f;
    f.target->transform().SetPosition({6.0f, 0.0f, 0.0f});
    f.world.Step();
    f.motion->StartMoving(&f.target->transform());
    f.world.RunFor(0.1);
    EXPECT_NE(f.billHandle.Get(), nullptr);  // 30 units per second: 3 of the 6 covered
    // 0.6 s in all would cover 18 units, well past the 6 needed.
    f.world.RunFor(0.5);
    EXPECT_EQ(f.billHandle.Get(), nullptr);
}

TEST(FlyingBill, ATargetDestroyedMidFlightEndsTheBillWithoutHarm) {
    BillFixture f;
    // At 30 units per second 60 units take 2 s, so a bill gone after about 0.2 s cannot have ended
    // by arriving.
    f.target->transform().SetPosition({60.0f, 0.0f, 0.0f});
    f.world.Step();
    f.motion->StartMoving(&f.target->transform());
    f.world.Step();
    f.world.Destroy(f.target);
    f.world.RunFor(0.2);
    EXPECT_EQ(f.billHandle.Get(), nullptr);
}

TEST(FlyingBill, ResetReturnsToTheFirstFramePlacement) {
    BillFixture f;
    f.bill->transform().SetPosition({1.0f, 2.0f, 3.0f});
    f.world.Step();
    // Moved only after the first frame, so the reset has to bring back the placement of that frame
    // and not the latest one.
    f.bill->transform().SetPosition({9.0f, 9.0f, 9.0f});
    f.motion->ResetPositionAndRotation();
    const engine::Vec3 p = f.bill->transform().Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

TEST(Relay, MessagesReachEveryHandlerInSubscriptionOrderAndNoneAfterLeaving) {
    engine::World world;
    Sender* sender = world.CreateObject("Relay")->AddComponent<Sender>();
    sender->SendMessageToReceiver("nobody listens");
    std::vector<std::string> heard;
    // Both handlers hold a reference to the local vector, so they must be removed before the test
    // ends.
    auto first = Sender::AddMessageHandler([&](const std::string& m) { heard.push_back("a:" + m); });
    auto second = Sender::AddMessageHandler([&](const std::string& m) { heard.push_back("b:" + m); });
    sender->SendMessageToReceiver("candy");
    Sender::RemoveMessageHandler(first);
    sender->SendMessageToReceiver("more");
    Sender::RemoveMessageHandler(second);
    // Removing a number that belongs to neither handler must do no harm.
    Sender::RemoveMessageHandler(12345);
    sender->SendMessageToReceiver("gone");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:candy", "b:candy", "b:more"}));
}
