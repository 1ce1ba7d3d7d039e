// Two kinds of events. Event<Args...>: a static multicast that code subscribes to and leaves by
// token. EventAsset: an editor-made event object carrying a scene object, with listeners wired
// by the scene builder. Both call every listener synchronously, in order, before Raise returns.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;

template <class... Args>
class Event {
public:
    using Token = uint64_t;
    /// Adds a listener; keep the token to leave again.
    Token Subscribe(std::function<void(Args...)> listener) {
        listeners.push_back({nextToken, std::move(listener)});
        return nextToken++;
    }
    void Unsubscribe(Token token) {
        std::erase_if(listeners, [token](const auto& l) { return l.first == token; });
    }
    /// Listeners added or removed during a raise take effect from the next raise.
    void Raise(Args... args) const {
        auto snapshot = listeners;
        for (auto& l : snapshot) l.second(args...);
    }
    [[nodiscard]] size_t ListenerCount() const { return listeners.size(); }
    void Clear() { listeners.clear(); }

private:
    std::vector<std::pair<Token, std::function<void(Args...)>>> listeners;
    Token nextToken = 1;
};

/// An event object shared by the components that the editor wired to it.
class EventAsset {
public:
    explicit EventAsset(std::string assetName = "Event") : name(std::move(assetName)) {}
    std::string name;
    void AddListener(std::function<void(SceneObject*)> listener) { listeners.push_back(std::move(listener)); }
    void Raise(SceneObject* argument) const {
        auto snapshot = listeners;
        for (auto& l : snapshot) l(argument);
    }
    [[nodiscard]] size_t ListenerCount() const { return listeners.size(); }

private:
    std::vector<std::function<void(SceneObject*)>> listeners;
};

}  // namespace engine
