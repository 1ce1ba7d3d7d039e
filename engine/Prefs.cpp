/*
 * Forwards every call to the key-value store of the current world, so the store's own rules on
 * types, fallbacks and saving apply unchanged.
 */
#include "engine/Prefs.h"

#include "engine/World.h"

namespace engine::Prefs {
namespace {
// Looked up afresh on each call rather than cached, so calls follow whichever world is current at
// that moment.
KeyValueStore& S() { return World::Current().Store(); }
}  // namespace

int32_t GetInt(std::string_view key, int32_t fallback) { return S().GetInt(key, fallback); }
float GetFloat(std::string_view key, float fallback) { return S().GetFloat(key, fallback); }
std::string GetString(std::string_view key, std::string_view fallback) { return S().GetString(key, fallback); }
void SetInt(std::string_view key, int32_t value) { S().SetInt(key, value); }
void SetFloat(std::string_view key, float value) { S().SetFloat(key, value); }
void SetString(std::string_view key, std::string_view value) { S().SetString(key, value); }
bool HasKey(std::string_view key) { return S().HasKey(key); }
void DeleteKey(std::string_view key) { S().DeleteKey(key); }
void DeleteAll() { S().DeleteAll(); }
bool Save() { return S().Save(); }
}  // namespace engine::Prefs
