// Stand-in for the online services: start-up, anonymous sign-in and the remote configuration
// (fetch, completion event with the origin of the values, float read by key). Completion
// callbacks and the event run on the frame loop on a later frame, never inside the call.
// Everything is per world; the runnable game answers fetches from a local file when given one.
#pragma once
#include <functional>
#include <map>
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

/// Where the values of a finished fetch came from.
enum class ConfigOrigin { Default, Cached, Remote };

struct ConfigResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
};

/// How the stand-in behaves in the current world. Tests set it before the calls.
struct OnlineScript {
    double serviceSeconds = 0.2;  // real seconds the start-up and a sign-in take
    bool initializeFails = false;
    bool signedIn = false;        // a player is signed in already
    bool signInFails = false;
    bool backendUnreachable = false;  // the connection test fails even on a connected device
    double fetchSeconds = 0.5;    // real seconds until a fetch is answered; negative: held until AnswerFetches
    bool fetchFails = false;      // the fetch ends with an error and raises no event
    ConfigOrigin origin = ConfigOrigin::Default;  // the origin of each answer
    std::map<std::string, float, std::less<>> values;  // the configuration of a cached or remote answer
};

class OnlineServices {
public:
    static void Initialize(ServiceCallback onDone);

    // The stand-in's controls, per world.
    [[nodiscard]] static OnlineScript& Script();
    /// Answers fetches from the JSON object in the file at `path` (names to numbers): remote
    /// answers with those values. A missing, unreadable or malformed file is logged and leaves
    /// the answer as it was; returns whether the file was taken.
    static bool AnswerFromFile(const std::string& path);
    /// Reads a flat JSON object of named values; numbers become floats, other values are kept
    /// out. Null with `error` filled when the text is not such an object.
    [[nodiscard]] static std::optional<std::map<std::string, float, std::less<>>> ParseValues(std::string_view text,
                                                                                              std::string& error);
};

class Authentication {
public:
    [[nodiscard]] static bool IsSignedIn();
    static void SignInAnonymously(ServiceCallback onDone);
};

class RemoteSettings {
public:
    /// Raised once per finished fetch, after the values can be read; this world's event.
    [[nodiscard]] static engine::Event<const ConfigResponse&>& FetchCompleted();

    /// Whether the configuration backend can be reached now.
    [[nodiscard]] static bool IsInternetReachable();
    /// Fetches the values for these user and app attributes (any plain value types).
    template <class UserAttributes, class AppAttributes>
    static void Fetch(const UserAttributes&, const AppAttributes&, ServiceCallback onDone) {
        FetchValues(std::move(onDone));
    }
    /// The fetched float under `key`, or `fallback` when the configuration has none.
    [[nodiscard]] static float GetFloat(const std::string& key, float fallback);

    /// Answers every fetch not answered yet, now; returns how many.
    static int AnswerFetches();
    [[nodiscard]] static int PendingFetches();

private:
    static void FetchValues(ServiceCallback onDone);
};

}  // namespace sdk
