// Two kinds of events. Event<Args...>: a static multicast that code subscribes to and leaves by
// token. EventAsset: an editor-made event object carrying a scene object, with listeners wired
// by the scene builder. Both call every listener synchronously, in order, before Raise returns.
// A raise calls the listeners there were when it began: one added during it waits for the next
// raise, one removed during it is still called in it. Nothing is copied to keep that.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;

template <class... Args>
class Event {
public:
    using Token = uint64_t;

    Event() = default;
    /// A copy takes the listeners subscribed now, none of them inside a raise.
    Event(const Event& other) { CopyListeners(other); }
    Event& operator=(const Event& other) {
        if (this != &other) CopyListeners(other);
        return *this;
    }

    /// Adds a listener; keep the token to leave again.
    Token Subscribe(std::function<void(Args...)> listener) {
        listeners.push_back(std::make_unique<Entry>(Entry{nextToken, std::move(listener), raises, kLive}));
        return nextToken++;
    }
    void Unsubscribe(Token token) {
        for (auto& l : listeners)
            if (l->token == token && l->removedAt == kLive) Remove(*l);
        Compact();
    }
    /// Listeners added or removed during a raise take effect from the next raise. The event must
    /// outlive its own raise.
    void Raise(Args... args) const {
        // Raise serials order the raises: a listener belongs to raise s when it was added before
        // s began and not removed before s began, nested raises included.
        const uint64_t serial = ++raises;
        const size_t count = listeners.size();
        struct Depth {
            const Event& e;
            explicit Depth(const Event& event) : e(event) { ++e.depth; }
            ~Depth() {
                if (--e.depth == 0) e.Compact();
            }
        } inRaise(*this);
        // Entries are held by pointer: one subscribed during a call may move the list, never
        // the listener being called.
        for (size_t i = 0; i < count; ++i) {
            const Entry& l = *listeners[i];
            if (l.addedAt < serial && l.removedAt >= serial) l.call(args...);
        }
    }
    [[nodiscard]] size_t ListenerCount() const {
        size_t live = 0;
        for (const auto& l : listeners) live += l->removedAt == kLive ? 1 : 0;
        return live;
    }
    void Clear() {
        for (auto& l : listeners)
            if (l->removedAt == kLive) Remove(*l);
        Compact();
    }

private:
    static constexpr uint64_t kLive = std::numeric_limits<uint64_t>::max();
    struct Entry {
        Token token = 0;
        std::function<void(Args...)> call;
        uint64_t addedAt = 0;     // the raise serial when subscribed
        uint64_t removedAt = kLive;  // the raise serial when unsubscribed
    };

    void Remove(Entry& l) {
        l.removedAt = raises;
        hasRemoved = true;
    }
    // Removed entries leave the list once no raise is walking it.
    void Compact() const {
        if (depth != 0 || !hasRemoved) return;
        std::erase_if(listeners, [](const auto& l) { return l->removedAt != kLive; });
        hasRemoved = false;
    }
    void CopyListeners(const Event& other) {
        listeners.clear();
        for (const auto& l : other.listeners)
            if (l->removedAt == kLive) listeners.push_back(std::make_unique<Entry>(Entry{l->token, l->call, 0, kLive}));
        nextToken = other.nextToken;
        raises = 0;
        hasRemoved = false;
    }

    mutable std::vector<std::unique_ptr<Entry>> listeners;
    Token nextToken = 1;
    mutable uint64_t raises = 0;
    mutable int depth = 0;
    mutable bool hasRemoved = false;
};

/// An event object shared by the components that the editor wired to it.
class EventAsset {
public:
    explicit EventAsset(std::string assetName = "Event") : name(std::move(assetName)) {}
    std::string name;
    void AddListener(std::function<void(SceneObject*)> listener) { event.Subscribe(std::move(listener)); }
    /// Listeners added during a raise are first called by the next one.
    void Raise(SceneObject* argument) const { event.Raise(argument); }
    [[nodiscard]] size_t ListenerCount() const { return event.ListenerCount(); }

private:
    Event<SceneObject*> event;
};

}  // namespace engine
