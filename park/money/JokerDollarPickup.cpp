#include "park/money/JokerDollarPickup.h"

void JokerDollarPickup::Start() {}

void JokerDollarPickup::FixedUpdate() {}

void JokerDollarPickup::OnTriggerEnter(engine::Collider*) {}

void JokerDollarPickup::GiveDollarsToJokerAtStart() {}

void JokerDollarPickup::GenerateDollar() {}

void JokerDollarPickup::GiveDollarsToJokerNewest() {}

void JokerDollarPickup::GiveAllDollarsToPlayer(engine::Transform*) {}
