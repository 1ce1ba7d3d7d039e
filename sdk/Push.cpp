/*
 * Keeps one token event and one message event per world and raises them through calls posted to
 * ServiceQueue, so listeners run after the send has returned. The state is looked up again when
 * the posted call runs, which means a message reaches whoever is subscribed at delivery rather
 * than at sending.
 */
#include "sdk/Push.h"

#include <utility>

#include "engine/WorldLocal.h"
#include "sdk/ServiceQueue.h"

namespace sdk {

namespace {

constexpr const char* kDeviceToken = "standin-device-token";

struct PushState {
    Push::TokenEvent tokenReceived;
    Push::MessageEvent messageReceived;
    bool tokenSent = false;  // the device's own token goes out once per run
};

engine::WorldLocal<PushState> state;
PushState& State() { return state.Value(); }

// The opaque sender handed to listeners.
const int kService = 0;

}  // namespace

Push::TokenEvent::Token Push::SubscribeTokenReceived(std::function<void(const void*, const PushTokenArgs&)> listener) {
    PushState& s = State();
    Push::TokenEvent::Token token = s.tokenReceived.Subscribe(std::move(listener));
    // The flag belongs to the world, not to a listener: removing the first listener and adding
    // another does not send the device's token again.
    if (!s.tokenSent) {
        s.tokenSent = true;
        SendToken(kDeviceToken);
    }
    return token;
}

Push::MessageEvent::Token Push::SubscribeMessageReceived(std::function<void(const void*, const PushMessageArgs&)> listener) {
    return State().messageReceived.Subscribe(std::move(listener));
}

size_t Push::TokenListenerCount() { return State().tokenReceived.ListenerCount(); }

size_t Push::MessageListenerCount() { return State().messageReceived.ListenerCount(); }

void Push::SendToken(std::string token) {
    ServiceQueue::Post([args = PushTokenArgs{std::move(token)}] { State().tokenReceived.Raise(&kService, args); });
}

void Push::SendMessage(PushMessage message) {
    ServiceQueue::Post([args = PushMessageArgs{std::move(message)}] { State().messageReceived.Raise(&kService, args); });
}

}  // namespace sdk
