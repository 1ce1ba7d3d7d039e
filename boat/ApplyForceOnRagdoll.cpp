#include "boat/ApplyForceOnRagdoll.h"

void ApplyForceOnRagdoll::ApplyForce() {}
