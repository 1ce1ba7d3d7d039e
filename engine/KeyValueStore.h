// The persistent key-value store that holds the player's progress: typed int32 / float32 /
// string values under string keys, kept in memory and written to one regular file atomically
// (temporary file, sync, rename) by one writer thread, so a frame never waits on the disk.
// A damaged file is set aside, never overwritten in place; a path that is not a regular file,
// a file that may not be read and a file another exclusive store holds are refused untouched.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    enum class LoadResult {
        Loaded,      // the file was read
        Missing,     // no file yet: an empty store
        Damaged,     // set aside (or left in place when it could not be moved); an empty store
        NotAFile,    // a directory, device, FIFO or socket: refused, nothing read or moved
        Unreadable,  // the file may not be read: refused, never moved aside
        Locked,      // another exclusive store holds the file: refused
    };

    /// Test seam, called before each file-system call with the call's name ("stat", "open",
    /// "read", "write", "fsync", "rename", "link", "unlink", "mkdir", "lock") and its path; a
    /// nonzero return fails that call with that errno. Called on the writer thread too.
    using FaultHook = std::function<int(std::string_view call, const std::string& path)>;

    /// Diagnostics seam, called in the writing thread after each change of a value: the key and
    /// its new value, or a null value when the key was deleted (an empty key: every key was).
    /// Rewriting a value it already holds is no change.
    using ChangeHook = std::function<void(std::string_view key, const Value* value)>;

    /// Files larger than this are never read (damaged) and never written.
    static constexpr uint64_t kMaxFileBytes = 4u << 20;

    /// A store backed by `path`; an empty path keeps it in memory only. Nothing is read until
    /// Load. An `exclusive` store holds an advisory lock on "<file>.lock" from Load until it is
    /// destroyed, so a second exclusive store on the same file refuses to load.
    explicit KeyValueStore(std::string path = "", bool exclusive = false);
    /// Waits for the write in flight; unsaved changes are not written.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Reads the file, replacing what memory holds. Returns true for Loaded and Missing; a
    /// damaged file is logged, renamed to "<file>.damaged-N" (first free N) and the store starts
    /// empty. A refused store (NotAFile, Unreadable, Locked) stays empty and never writes.
    bool Load();
    [[nodiscard]] LoadResult LastLoad() const { return lastLoad; }
    /// Why the last Load did not read the file; empty after Loaded and Missing.
    [[nodiscard]] const std::string& LoadError() const { return loadError; }
    [[nodiscard]] bool IsRefused() const;

    /// Writes every key now and waits for the write; a store with nothing unsaved writes nothing.
    /// Returns false (logged) if the write failed; the old file is then untouched.
    bool Save();
    /// Blocks until the writer thread has finished the write in flight, if any.
    void WaitForWrites();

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
    /// Hands a snapshot to the writer when there are unsaved changes older than one second (or
    /// half a second of wall clock, so a slow run still loses at most a second of progress to a
    /// crash). A failing write is retried a second later; its log line repeats at most once a
    /// minute.
    void Tick(double realSeconds);
    /// True while some change is not yet on disk (also while its write is in flight).
    [[nodiscard]] bool IsDirty() const { return savedGeneration != changeGeneration; }
    [[nodiscard]] const std::string& Path() const { return path; }
    [[nodiscard]] size_t Size() const { return values.size(); }
    /// Writes that reached the disk, and writes that failed, since the store was made.
    [[nodiscard]] int SaveCount() const { return saveCount; }
    [[nodiscard]] int FailedSaveCount() const { return failedSaveCount; }
    void SetFaultHook(FaultHook hook);
    void SetChangeHook(ChangeHook hook) { changeHook = std::move(hook); }

    /// "$XDG_DATA_HOME/parkgame/prefs.kv", else "$HOME/.local/share/parkgame/prefs.kv",
    /// else "./parkgame-prefs.kv".
    static std::string DefaultPath();

private:
    struct Job {
        std::string bytes;
        uint64_t generation = 0;
        bool forced = false;  // an explicit Save: its failure is always logged
    };
    struct Done {
        uint64_t generation = 0;
        bool ok = false;
        std::string why;   // the failure
        std::string note;  // a damaged file moved aside before the write
        bool forced = false;
    };

    void MarkDirty();
    void Put(std::string_view key, Value value);
    bool Submit(bool forced);
    void WriterLoop();
    Done Write(const std::string& bytes, uint64_t generation);
    void CollectDone();
    void Report(const Done& done);

    std::string path;
    bool exclusive = false;
    std::map<std::string, Value, std::less<>> values;
    LoadResult lastLoad = LoadResult::Missing;
    std::string loadError;

    // Every change raises changeGeneration; a snapshot carries the generation it holds.
    uint64_t changeGeneration = 0;
    uint64_t submittedGeneration = 0;
    uint64_t savedGeneration = 0;
    double dirtySinceReal = 0.0;
    double lastTickReal = 0.0;
    int64_t dirtySinceWallMs = 0;
    int saveCount = 0;
    int failedSaveCount = 0;
    int failuresInARow = 0;
    int unreportedFailures = 0;
    double lastFailureReportReal = 0.0;
    int lockFd = -1;

    // Shared with the writer thread, under `mutex`.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> job;
    std::vector<Done> done;
    bool busy = false;
    bool stopping = false;
    // A damaged file sits at the path but could not be renamed aside: writes must not replace it.
    bool damagedInPlace = false;
    FaultHook faultHook;
    ChangeHook changeHook;
    std::thread writer;
};

}  // namespace engine
