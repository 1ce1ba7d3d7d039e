#include "sdk/Push.h"

namespace sdk {

engine::Event<const void*, const PushTokenArgs&> Push::tokenReceived;
engine::Event<const void*, const PushMessageArgs&> Push::messageReceived;

}  // namespace sdk
