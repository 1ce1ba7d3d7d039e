// Stand-in for the push-messaging service: the device's registration token and incoming
// messages, raised as events of the current world. The service hands the token to the first
// token listener on a later frame, as a device does once it has registered. Listeners may be
// called on any thread; they must not touch scene objects.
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
    using TokenEvent = engine::Event<const void*, const PushTokenArgs&>;
    using MessageEvent = engine::Event<const void*, const PushMessageArgs&>;

    /// Adds a token listener; the first one in a world is sent the device's token on a later frame.
    static TokenEvent::Token SubscribeTokenReceived(std::function<void(const void*, const PushTokenArgs&)> listener);
    static MessageEvent::Token SubscribeMessageReceived(std::function<void(const void*, const PushMessageArgs&)> listener);
    [[nodiscard]] static size_t TokenListenerCount();
    [[nodiscard]] static size_t MessageListenerCount();

    // The stand-in's controls, per world: what the service would receive from the network.
    /// Raises the token event with `token` on a later frame.
    static void SendToken(std::string token);
    /// Raises the message event with `message` on a later frame.
    static void SendMessage(PushMessage message);
};

}  // namespace sdk
