// Stand-in for the online services: start-up, anonymous sign-in and the remote configuration
// (fetch, completion event with the origin of the values, float read by key). Completion
// callbacks and the event run on the frame loop after the starting call has returned.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/Events.h"

namespace sdk {

struct ServiceError {
    std::string message;
};

/// Receives no error on success.
using ServiceCallback = std::function<void(std::optional<ServiceError> error)>;

class OnlineServices {
public:
    static void Initialize(ServiceCallback onDone);
};

class Authentication {
public:
    [[nodiscard]] static bool IsSignedIn();
    static void SignInAnonymously(ServiceCallback onDone);
};

/// Where the values of a finished fetch came from.
enum class ConfigOrigin { Default, Cached, Remote };

struct ConfigResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
};

class RemoteSettings {
public:
    /// Raised once per finished fetch, after the values can be read.
    static engine::Event<const ConfigResponse&> fetchCompleted;

    /// Whether the configuration backend can be reached now.
    [[nodiscard]] static bool IsInternetReachable();
    /// Fetches the values for these user and app attributes (any plain value types).
    template <class UserAttributes, class AppAttributes>
    static void Fetch(const UserAttributes&, const AppAttributes&, ServiceCallback onDone) {
        FetchValues(std::move(onDone));
    }
    /// The fetched float under `key`, or `fallback` when the configuration has none.
    [[nodiscard]] static float GetFloat(const std::string& key, float fallback);

private:
    static void FetchValues(ServiceCallback onDone);
};

}  // namespace sdk
