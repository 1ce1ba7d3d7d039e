/*
 * Searches straight into the kept path, then hands that path to the callback.
 */
#include "engine/nav/Seeker.h"

#include "engine/nav/NavSystem.h"

namespace engine {

void Seeker::StartPath(Vec3 from, Vec3 to, const Callback& callback) {
    NavSystem::Current().FindPath(from, to, last);
    if (callback) callback(last);
}

}  // namespace engine
