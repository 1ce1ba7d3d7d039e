// Stand-in for the push-messaging service: the device's registration token and incoming
// messages, raised as events. Listeners may be called on any thread; they must not touch
// scene objects.
#pragma once
#include <string>

#include "engine/Events.h"

namespace sdk {

struct PushTokenArgs {
    std::string token;
};

struct PushMessage {
    std::string from;  // the sender's address
    std::string body;
};

struct PushMessageArgs {
    PushMessage message;
};

class Push {
public:
    /// The sender argument is the raising service, opaque to listeners.
    static engine::Event<const void*, const PushTokenArgs&> tokenReceived;
    static engine::Event<const void*, const PushMessageArgs&> messageReceived;
};

}  // namespace sdk
