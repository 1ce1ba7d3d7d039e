/*
 * Defines the segment, camera-pan and tutorial part of ParkManager. The void calls have empty
 * bodies and the sequences end without waiting, so no camera is moved and no segment is unlocked
 * here.
 */
#include "park/ParkManager.h"

void ParkManager::InitiatePark() {}

void ParkManager::UnlockSegment(bool) {}

engine::Sequence ParkManager::ShowcaseLandUnlocking() { co_return; }

void ParkManager::ShowPanningCamera() {}

engine::Sequence ParkManager::CheckForCameraPanForUnlockableSegment() { co_return; }

void ParkManager::CameraPanTowardsBuyableUnlockSegment() {}

void ParkManager::ResetCamFromPurchasableSegments() {}

void ParkManager::BackToPlayer() {}

void ParkManager::ShowCameraPanningTutorial(engine::Transform*) {}

// The co_return is what makes the function a coroutine; there is no wait before it, so no delay
// passes.
engine::Sequence ParkManager::DelayTutorialCamtoPlayer() { co_return; }

engine::Sequence ParkManager::HideTutorialCam(engine::Handle<engine::SceneObject>) { co_return; }

engine::Sequence ParkManager::DelayForChairSwingCamTransition() { co_return; }

engine::Sequence ParkManager::DelayForCottonCandyCamTransition() { co_return; }

void ParkManager::ShowCameraPanTowardsActivity() {}

void ParkManager::CallShowCamerapanTowardsActivityWithDelay() {}

void ParkManager::ShipStandPointingTutorial() {}

void ParkManager::EnableShipPointWithDelay() {}

void ParkManager::EnableSceneShiftingPoint() {}
