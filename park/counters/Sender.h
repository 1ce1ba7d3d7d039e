// The message relay: scene bindings send a text message, every handler subscribed to the static
// event receives it in subscription order. The park manager listens while it is enabled.
#pragma once
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Events.h"

class Sender : public engine::Behaviour {
public:
    /// Receives the message text.
    using MessageHandler = std::function<void(const std::string& message)>;

    static engine::Event<const std::string&> OnMessageSent;

    /// Subscribes `handler` to OnMessageSent; keep the token to unsubscribe.
    static engine::Event<const std::string&>::Token AddMessageHandler(MessageHandler handler);
    /// Unsubscribes the handler of `token`; an unknown token changes nothing.
    static void RemoveMessageHandler(engine::Event<const std::string&>::Token token);

    /// Calls every subscribed handler with `message`; nothing when none is subscribed.
    void SendMessageToReceiver(const std::string& message);
};
