/*
 * Defines the class's static handle and flag; the camera and panel calls have empty bodies.
 */
#include "park/CameraChangeController.h"

engine::Handle<CameraChangeController> CameraChangeController::instance;
// Static, so one value is shared by all instances and outlives each of them.
bool CameraChangeController::_doShowDeparturePanel = true;

void CameraChangeController::Start() {}

void CameraChangeController::EnableCamera() {}

void CameraChangeController::ShowDeparturePanel() {}

void CameraChangeController::ShowDeparturePanelInOnboarding() {}

void CameraChangeController::ShowShipStandCamOnce() {}

void CameraChangeController::DisableCamera() {}
