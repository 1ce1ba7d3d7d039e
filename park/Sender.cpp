/*
 * Defines the static message event; adding, removing and sending leave it untouched.
 */
#include "park/Sender.h"

engine::Event<const std::string&> Sender::OnMessageSent;

// Each handler gets the same token, 0.
engine::Event<const std::string&>::Token Sender::AddMessageHandler(MessageHandler) { return 0; }

void Sender::RemoveMessageHandler(engine::Event<const std::string&>::Token) {}

void Sender::SendMessageToReceiver(const std::string&) {}
