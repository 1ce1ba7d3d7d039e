// The current world's key-value store, for game code: the saved progress.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::Prefs {
[[nodiscard]] int32_t GetInt(std::string_view key, int32_t fallback = 0);
[[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f);
[[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = "");
void SetInt(std::string_view key, int32_t value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
[[nodiscard]] bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
/// Writes the store to its file now.
bool Save();
}  // namespace engine::Prefs
