// The persistent key-value store that holds the player's progress: typed int32 / float32 /
// string values under string keys, kept in memory and written to one file atomically
// (temporary file, flush, rename). A damaged file is set aside, never overwritten in place.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class KeyValueStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    /// A store backed by `path`; an empty path keeps it in memory only. Nothing is read until Load.
    explicit KeyValueStore(std::string path = "");

    /// Reads the file. A missing file gives an empty store; a damaged one is logged, renamed to
    /// "<path>.damaged-N" (first free N) and the store starts empty. Returns false if damaged.
    bool Load();
    /// Writes every key atomically now. Returns false (logged) if the write failed; the old file
    /// is then untouched.
    bool Save();

    /// A missing key, or one stored under another type, reads as `fallback`.
    [[nodiscard]] int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = "") const;
    /// Writes change memory at once (a key stored under another type is replaced).
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Autosave: call once per frame with the real seconds since start (simulated, unscaled).
    /// Writes when there are unsaved changes older than one second (or half a second of wall
    /// clock, so a slow run still loses at most a second of progress to a crash).
    void Tick(double realSeconds);
    [[nodiscard]] bool IsDirty() const { return dirty; }
    [[nodiscard]] const std::string& Path() const { return path; }
    [[nodiscard]] size_t Size() const { return values.size(); }
    [[nodiscard]] int SaveCount() const { return saveCount; }

    /// "$XDG_DATA_HOME/parkgame/prefs.kv", else "$HOME/.local/share/parkgame/prefs.kv",
    /// else "./parkgame-prefs.kv".
    static std::string DefaultPath();

private:
    void MarkDirty();
    void Put(std::string_view key, Value value);

    std::string path;
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
    double dirtySinceReal = 0.0;
    double lastTickReal = 0.0;
    int64_t dirtySinceWallMs = 0;
    int saveCount = 0;
    // A damaged file sits at `path` but could not be renamed aside: Save must not replace it.
    bool damagedInPlace = false;
};

}  // namespace engine
