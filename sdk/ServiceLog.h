// The record of what the game asked of the service stand-ins and what they answered, in the
// order it happened, stamped with real time and the frame. Tests read it; one record per world,
// holding at least the latest 10,000 entries.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

struct ServiceCall {
    std::string what;       // "consent update", "interstitial load", "banner show", ...
    std::string placement;  // the advert's placement identifier, empty where none applies
    double at = 0.0;        // real seconds since the world started
    int64_t frame = 0;
};

namespace ServiceLog {

/// Appends one entry stamped with the current world's clock; nothing outside any world.
void Add(std::string_view what, std::string_view placement = {});
/// Every entry of the current world, oldest first.
[[nodiscard]] const std::vector<ServiceCall>& Calls();
/// The entries named `what`, oldest first.
[[nodiscard]] std::vector<ServiceCall> Find(std::string_view what);
[[nodiscard]] size_t Count(std::string_view what);
void Clear();

}  // namespace ServiceLog

}  // namespace sdk
