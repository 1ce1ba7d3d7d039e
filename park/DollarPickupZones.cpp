// Vehicle offers and grants, and the hoverboard.
#include "park/DollarPickup.h"

// The four pop-up calls have empty bodies, so an offer shows nothing and records nothing.
void DollarPickup::ShowCarPopUp() {}

void DollarPickup::ShowPlanePopUp() {}

void DollarPickup::ShowBikePopUp() {}

void DollarPickup::ShowHovercraftPopUp() {}

void DollarPickup::EnableRidePowerUp() {}

// Enabling has no effect, and neither have the matching hide and disable calls below, so their
// order does not matter.
void DollarPickup::EnableCar() {}

void DollarPickup::EnablePlane() {}

void DollarPickup::EnableBike() {}

void DollarPickup::EnableHovercraft() {}

void DollarPickup::HideCarForTask() {}

void DollarPickup::HidePlaneForTask() {}

void DollarPickup::HideBikeForTask() {}

void DollarPickup::HideHovercraftForTask() {}

void DollarPickup::DisableCar() {}

void DollarPickup::DisablePlane() {}

void DollarPickup::DisableBike() {}

void DollarPickup::DisableHovercraft() {}

// Like the vehicle calls, this pair leaves no state behind.
void DollarPickup::EnableHoverboard() {}

void DollarPickup::DisableHoverboard() {}
