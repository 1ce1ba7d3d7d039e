/*
 * Defines the visitor's movement, queue and buffer calls together with one static flag. The bodies
 * are empty, so no call leads to another and no target, place in line or rotation is stored; the
 * ride part of the class is in NpcControllerRides.cpp.
 */
#include "park/NpcController.h"

// Static, so it is shared by all visitors and is not reset when a new one is created.
bool NpcController::isOnceForTutorial = false;

void NpcController::Awake() {}

void NpcController::Start() {}

void NpcController::Update() {}

void NpcController::FixedUpdate() {}

void NpcController::EnableAiComponents() {}

void NpcController::SetTarget(engine::Transform*) {}

void NpcController::BeforeEnterParkCheckGateCounter() {}

void NpcController::BeforeEnterParkCheckGateCounter(int, TicketCounter*) {}

void NpcController::GetAvailablePosition(int) {}

void NpcController::StandInParkLine() {}

void NpcController::StandInLine() {}

void NpcController::StandInLine(int) {}

void NpcController::GoToRide() {}

void NpcController::GoToRide(int) {}

void NpcController::MoveNpcToBuffer() {}

void NpcController::GoToRideFromBuffer() {}

void NpcController::MoveNpcFromBufferToRide() {}

void NpcController::MoveNpcFromBufferToRide(int) {}

void NpcController::OnNpcReachTarget() {}

void NpcController::ChangeRotation(engine::Transform*) {}

void NpcController::DisableAiComponents(engine::Transform*) {}

void NpcController::DisableAi() {}

void NpcController::DelayedInActivate() {}

void NpcController::InactiveAI() {}

// A plain function returning a default-made Sequence, so there is no coroutine body to run.
engine::Sequence NpcController::DisableAiPathForAMoment() { return {}; }

void NpcController::EnableNpcDestinationSetter() {}

void NpcController::RunBufferAnimation() {}
