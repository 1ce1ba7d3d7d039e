/*
 * Relays text through one static event, so a subscribed handler receives what any Sender instance
 * sends until its token is unsubscribed.
 */
#include "park/counters/Sender.h"

engine::Event<const std::string&> Sender::OnMessageSent;

engine::Event<const std::string&>::Token Sender::AddMessageHandler(MessageHandler handler) {
    return OnMessageSent.Subscribe(std::move(handler));
}

void Sender::RemoveMessageHandler(engine::Event<const std::string&>::Token token) { OnMessageSent.Unsubscribe(token); }

void Sender::SendMessageToReceiver(const std::string& message) { OnMessageSent.Raise(message); }
