#include "engine/KeyValueStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/Log.h"

// File layout, all integers little-endian:
//   magic "\x89KVS\r\n\x1a\n" | u32 version | u32 record count | u64 body length | body | u32 CRC32
// The CRC covers every byte before it. A record is: u8 type, u32 key length, key bytes, then
// 4 raw bytes for int / float (floats as their bit pattern) or u32 length + bytes for strings.
// Lengths everywhere mean keys and strings may hold any bytes, and the magic's CR/LF/EOF bytes
// catch a file that went through a text-mode copy.

namespace engine {

namespace {

constexpr std::string_view kTag = "store";
constexpr std::string_view kMagic{"\x89KVS\r\n\x1a\n", 8};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = kMagic.size() + 4 + 4 + 8;
constexpr size_t kTrailerSize = 4;
constexpr int kMaxDamagedCopies = 10000;
enum : uint8_t { kTypeInt = 1, kTypeFloat = 2, kTypeString = 3 };

using Map = std::map<std::string, KeyValueStore::Value, std::less<>>;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutUint(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

uint64_t GetUint(std::string_view in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{static_cast<uint8_t>(in[at + i])} << (8 * i);
    return v;
}

// Bounds-checked reads over the body; every failure means the file is damaged.
struct Cursor {
    std::string_view data;
    size_t pos = 0;

    bool Uint(uint64_t& v, int bytes) {
        if (data.size() - pos < static_cast<size_t>(bytes)) return false;
        v = GetUint(data, pos, bytes);
        pos += bytes;
        return true;
    }
    bool Bytes(std::string& out) {
        uint64_t len = 0;
        if (!Uint(len, 4) || data.size() - pos < len) return false;
        out.assign(data.substr(pos, len));
        pos += len;
        return true;
    }
};

int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads errno before building anything, so no allocation can disturb it.
std::string ErrnoText(std::string_view what, std::string_view subject = {}) {
    std::string reason = std::strerror(errno);
    return std::string(what).append(subject).append(": ").append(reason);
}

bool SameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
    if (a.index() != b.index()) return false;
    // Bit comparison so NaN equals itself and -0.0 differs from 0.0, matching what is written.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

void PutBytes(std::string& out, std::string_view bytes) {
    PutUint(out, bytes.size(), 4);
    out += bytes;
}

bool Serialize(const Map& values, std::string& out, std::string& why) {
    constexpr size_t kMaxLen = std::numeric_limits<uint32_t>::max();
    std::string body;
    for (const auto& [key, value] : values) {
        const std::string* text = std::get_if<std::string>(&value);
        if (key.size() > kMaxLen || (text != nullptr && text->size() > kMaxLen)) {
            why = "key or string longer than 4 GiB";
            return false;
        }
        uint8_t type = text != nullptr                        ? kTypeString
                       : std::holds_alternative<float>(value) ? kTypeFloat
                                                              : kTypeInt;
        body.push_back(static_cast<char>(type));
        PutBytes(body, key);
        if (type == kTypeString) PutBytes(body, *text);
        if (type == kTypeFloat) PutUint(body, std::bit_cast<uint32_t>(std::get<float>(value)), 4);
        if (type == kTypeInt) PutUint(body, static_cast<uint32_t>(std::get<int32_t>(value)), 4);
    }
    out.clear();
    out.reserve(kHeaderSize + body.size() + kTrailerSize);
    out += kMagic;
    PutUint(out, kVersion, 4);
    PutUint(out, values.size(), 4);
    PutUint(out, body.size(), 8);
    out += body;
    PutUint(out, Crc32(out), 4);
    if (out.size() > KeyValueStore::kMaxFileBytes) {
        why = "the store is larger than the " + std::to_string(KeyValueStore::kMaxFileBytes >> 20) + " MiB file limit";
        return false;
    }
    return true;
}

bool Parse(std::string_view data, Map& out, std::string& why) {
    auto bad = [&why](std::string reason) {
        why = std::move(reason);
        return false;
    };
    if (data.size() < kHeaderSize + kTrailerSize)
        return bad("too short (" + std::to_string(data.size()) + " bytes)");
    if (data.substr(0, kMagic.size()) != kMagic) return bad("not a store file");
    uint64_t count = GetUint(data, 12, 4);
    uint64_t bodyLen = GetUint(data, 16, 8);
    if (bodyLen != data.size() - kHeaderSize - kTrailerSize)
        return bad("length mismatch, truncated or extended");
    if (Crc32(data.substr(0, data.size() - kTrailerSize)) != GetUint(data, data.size() - 4, 4))
        return bad("checksum mismatch");
    if (uint64_t version = GetUint(data, 8, 4); version != kVersion)
        return bad("unknown version " + std::to_string(version));

    Cursor body{data.substr(kHeaderSize, bodyLen)};
    for (uint64_t i = 0; i < count; ++i) {
        std::string record = "record " + std::to_string(i);
        uint64_t type = 0, raw = 0;
        std::string key, text;
        if (!body.Uint(type, 1) || !body.Bytes(key)) return bad(record + " cut short");
        KeyValueStore::Value value;
        if (type == kTypeString) {
            if (!body.Bytes(text)) return bad(record + " cut short");
            value = std::move(text);
        } else if (type == kTypeInt || type == kTypeFloat) {
            if (!body.Uint(raw, 4)) return bad(record + " cut short");
            auto bits = static_cast<uint32_t>(raw);
            if (type == kTypeInt) value = static_cast<int32_t>(bits);
            else value = std::bit_cast<float>(bits);
        } else {
            return bad(record + " has unknown type " + std::to_string(type));
        }
        if (!out.emplace(std::move(key), std::move(value)).second)
            return bad(record + " repeats a key");
    }
    if (body.pos != body.data.size()) return bad("bytes after the last record");
    return true;
}

// Failure injection for the file-system calls below (the store's test seam).
struct Fs {
    const KeyValueStore::FaultHook* hook = nullptr;
    bool Fails(std::string_view call, const std::string& file) const {
        if (hook == nullptr || !*hook) return false;
        int code = (*hook)(call, file);
        if (code == 0) return false;
        errno = code;
        return true;
    }
};

std::string ParentDir(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// The file a save at `path` stands for: symbolic links are followed, so the link stays and the
// file it names is read, set aside or replaced, with the temporary file beside that file.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::array<char, 4096> buf;
        ssize_t n = readlink(current.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) == buf.size()) return current;
        std::string target(buf.data(), static_cast<size_t>(n));
        current = target.front() == '/' ? target : ParentDir(current) + "/" + target;
    }
    return current;  // a loop of links: stat reports it
}

std::string KindText(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

enum class ReadResult { Ok, Missing, NotAFile, Unreadable, Damaged };

// Reads up to `n` bytes; returns how many arrived (fewer at the end of the file), -1 on error.
ssize_t ReadFull(int fd, char* into, size_t n, const Fs& fs, const std::string& file) {
    size_t got = 0;
    while (got < n) {
        if (fs.Fails("read", file)) return -1;
        ssize_t r = read(fd, into + got, n - got);
        if (r == 0) break;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Reads a store file: what the path is comes first, then the header (signature and length
// against the file's size), and only then the rest, so an oversized or foreign file is never
// read in full and a FIFO swapped in never blocks.
ReadResult ReadStoreFile(const std::string& file, std::string& out, std::string& why, const Fs& fs) {
    int fd = fs.Fails("open", file) ? -1 : open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = ErrnoText("cannot be read (open") + ")";
        return ReadResult::Unreadable;
    }
    auto finish = [fd](ReadResult r) {
        close(fd);
        return r;
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        why = ErrnoText("cannot be read (fstat") + ")";
        return finish(ReadResult::Unreadable);
    }
    if (!S_ISREG(st.st_mode)) {
        why = KindText(st.st_mode);
        return finish(ReadResult::NotAFile);
    }
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size > KeyValueStore::kMaxFileBytes) {
        why = "larger than the " + std::to_string(KeyValueStore::kMaxFileBytes >> 20) + " MiB limit (" +
              std::to_string(size) + " bytes)";
        return finish(ReadResult::Damaged);
    }
    if (size < kHeaderSize + kTrailerSize) {
        why = "too short (" + std::to_string(size) + " bytes)";
        return finish(ReadResult::Damaged);
    }
    out.assign(size, '\0');
    auto readPart = [&](size_t from, size_t n) {
        ssize_t got = ReadFull(fd, out.data() + from, n, fs, file);
        if (got < 0) {
            why = ErrnoText("cannot be read (read") + ")";
            return ReadResult::Unreadable;
        }
        if (static_cast<size_t>(got) != n) {
            why = "cut short while it was read";
            return ReadResult::Damaged;
        }
        return ReadResult::Ok;
    };
    if (ReadResult r = readPart(0, kHeaderSize); r != ReadResult::Ok) return finish(r);
    if (std::string_view(out).substr(0, kMagic.size()) != kMagic) {
        why = "not a store file";
        return finish(ReadResult::Damaged);
    }
    if (GetUint(out, 16, 8) != size - kHeaderSize - kTrailerSize) {
        why = "length mismatch, truncated or extended";
        return finish(ReadResult::Damaged);
    }
    return finish(readPart(kHeaderSize, size - kHeaderSize));
}

// Writes `data` to a new `file` and through to the disk. There is no user-space buffer, so
// fsync is the flush. A stale file (or a link planted) at that name is replaced, never
// written through.
bool WriteSynced(const std::string& file, std::string_view data, std::optional<mode_t> mode, std::string& why,
                 const Fs& fs) {
    unlink(file.c_str());
    int fd = fs.Fails("open", file) ? -1 : open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = ErrnoText("open ", file);
        return false;
    }
    auto failed = [&](std::string_view what) {
        why = ErrnoText(what, file);
        return false;
    };
    bool ok = !mode || fchmod(fd, *mode) == 0 || failed("chmod ");
    while (ok && !data.empty()) {
        ssize_t n = fs.Fails("write", file) ? -1 : write(fd, data.data(), data.size());
        if (n >= 0) data.remove_prefix(static_cast<size_t>(n));
        else if (errno != EINTR) ok = failed("write ");
    }
    if (ok && (fs.Fails("fsync", file) || fsync(fd) != 0)) ok = failed("fsync ");
    if (close(fd) != 0 && ok) ok = failed("close ");
    return ok;
}

bool MakeDirs(const std::string& dir, std::string& why, const Fs& fs) {
    if (fs.Fails("mkdir", dir)) {
        why = ErrnoText("cannot create directory ", dir);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && std::filesystem::is_directory(dir, ec)) return true;
    why = "cannot create directory " + dir + (ec ? ": " + ec.message() : "");
    return false;
}

bool SyncDir(const std::string& dir, std::string& why, const Fs& fs) {
    int fd = fs.Fails("open", dir) ? -1 : open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = ErrnoText("open ", dir);
        return false;
    }
    // EINVAL: the filesystem cannot sync directories; the rename is as durable as it gets.
    bool ok = (!fs.Fails("fsync", dir) && fsync(fd) == 0) || errno == EINVAL;
    if (!ok) why = ErrnoText("fsync ", dir);
    close(fd);
    return ok;
}

// Moves the file at `path` to the first free "<path>.damaged-N". link() refuses to replace an
// existing name, so an earlier damaged copy can never be clobbered by a race.
bool SetAside(const std::string& path, std::string& keptAs, std::string& why, const Fs& fs) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        std::string candidate = path + ".damaged-" + std::to_string(n);
        if (!fs.Fails("link", candidate) && link(path.c_str(), candidate.c_str()) == 0) {
            if (fs.Fails("unlink", path) || unlink(path.c_str()) != 0) {
                why = ErrnoText("unlink");
                unlink(candidate.c_str());
                return false;
            }
            keptAs = candidate;
            return true;
        }
        if (errno == EEXIST) continue;
        // No hard links here: check the name, then rename.
        struct stat st {};
        if (lstat(candidate.c_str(), &st) == 0) continue;
        if (errno != ENOENT || fs.Fails("rename", candidate) || rename(path.c_str(), candidate.c_str()) != 0) {
            why = ErrnoText("move to ", candidate);
            return false;
        }
        keptAs = candidate;
        return true;
    }
    why = "no free name for the damaged copy";
    return false;
}

// Takes the advisory lock of `file` for as long as the returned descriptor stays open.
// Returns -1 with `why` set when another holder has it; -2 when no lock can be taken here
// (the store then runs unlocked and its saves report what is wrong with the directory).
int TakeLock(const std::string& file, std::string& why, const Fs& fs) {
    const std::string lockFile = file + ".lock";
    std::string dirWhy;
    if (!MakeDirs(ParentDir(file), dirWhy, fs)) return -2;
    int fd = fs.Fails("open", lockFile) ? -1 : open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -2;
    if (!fs.Fails("lock", lockFile) && flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    bool held = errno == EWOULDBLOCK;
    close(fd);
    if (!held) return -2;
    why = "is in use by another running game (it holds " + lockFile + ")";
    return -1;
}

template <class T, class Fallback>
T Read(const Map& values, std::string_view key, Fallback fallback) {
    auto it = values.find(key);
    const T* v = it == values.end() ? nullptr : std::get_if<T>(&it->second);
    return v != nullptr ? *v : T(fallback);
}

}  // namespace

KeyValueStore::KeyValueStore(std::string filePath, bool exclusiveLock)
    : path(std::move(filePath)), exclusive(exclusiveLock) {}

KeyValueStore::~KeyValueStore() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (writer.joinable()) writer.join();
    if (lockFd >= 0) close(lockFd);
}

void KeyValueStore::SetFaultHook(FaultHook hook) {
    WaitForWrites();
    faultHook = std::move(hook);
}

bool KeyValueStore::IsRefused() const {
    return lastLoad == LoadResult::NotAFile || lastLoad == LoadResult::Unreadable || lastLoad == LoadResult::Locked;
}

bool KeyValueStore::Load() {
    if (path.empty()) return true;  // memory only: nothing to read, keep what is held
    WaitForWrites();
    values.clear();
    submittedGeneration = savedGeneration = changeGeneration;
    damagedInPlace = false;
    loadError.clear();

    const Fs fs{&faultHook};
    const std::string file = ResolveLinks(path);
    auto refuse = [&](LoadResult result, std::string why, std::string_view consequence) {
        lastLoad = result;
        loadError = path + " " + why;
        Log::Error(kTag, "[" + path + "] " + why + "; " + std::string(consequence));
        return false;
    };
    // What the path is comes before any lock, read or move.
    struct stat st {};
    bool missing = false;
    if (fs.Fails("stat", file) || stat(file.c_str(), &st) != 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        if (!missing) return refuse(LoadResult::Unreadable, ErrnoText("cannot be checked (stat") + ")", "it is left as it is and nothing is saved");
    } else if (!S_ISREG(st.st_mode)) {
        return refuse(LoadResult::NotAFile, KindText(st.st_mode) + ", not a save file",
                      "nothing was read or moved and nothing is saved");
    }
    if (exclusive && lockFd < 0) {
        std::string why;
        lockFd = TakeLock(file, why, fs);
        if (lockFd == -1) return refuse(LoadResult::Locked, why, "nothing is saved by this one");
        if (lockFd < 0) Log::Warning(kTag, "[" + path + "] cannot take the lock beside it; running unlocked");
    }
    // A temporary file means a save was cut off before its rename; the target is still whole.
    unlink((file + ".tmp").c_str());
    lastLoad = LoadResult::Missing;
    if (missing) return true;

    std::string data, why;
    ReadResult read = ReadStoreFile(file, data, why, fs);
    if (read == ReadResult::Missing) return true;
    if (read == ReadResult::NotAFile)
        return refuse(LoadResult::NotAFile, why + ", not a save file", "nothing was read or moved and nothing is saved");
    if (read == ReadResult::Unreadable) return refuse(LoadResult::Unreadable, why, "it is left as it is and nothing is saved");
    Map parsed;
    if (read == ReadResult::Ok && Parse(data, parsed, why)) {
        values = std::move(parsed);
        lastLoad = LoadResult::Loaded;
        return true;
    }
    lastLoad = LoadResult::Damaged;
    loadError = path + " damaged (" + why + ")";
    std::string keptAs, asideWhy;
    if (SetAside(file, keptAs, asideWhy, fs)) {
        Log::Error(kTag, "[" + path + "] damaged, kept as " + keptAs + " (" + why + ")");
    } else {
        damagedInPlace = true;
        Log::Error(kTag, "[" + path + "] damaged (" + why + ") and could not be moved aside (" + asideWhy +
                             "); saves wait until it can be");
    }
    return false;
}

bool KeyValueStore::Save() {
    WaitForWrites();
    if (path.empty()) {
        submittedGeneration = savedGeneration = changeGeneration;
        return true;
    }
    if (IsRefused()) {
        ++failedSaveCount;
        Log::Error(kTag, "[" + path + "] not saved: " + loadError);
        return false;
    }
    if (!IsDirty()) return true;
    const uint64_t generation = changeGeneration;
    Submit(true);
    WaitForWrites();
    return savedGeneration >= generation;
}

bool KeyValueStore::Submit(bool forced) {
    const uint64_t generation = changeGeneration;
    submittedGeneration = generation;
    std::string bytes, why;
    if (!Serialize(values, bytes, why)) {
        Report({.generation = generation, .why = why, .forced = forced});
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!writer.joinable()) writer = std::thread([this] { WriterLoop(); });
        job = Job{std::move(bytes), generation, forced};
        busy = true;
    }
    wake.notify_all();
    return true;
}

void KeyValueStore::WriterLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return job.has_value() || stopping; });
        if (!job) return;  // a job handed over before the stop is still written
        Job next = std::move(*job);
        job.reset();
        lock.unlock();
        Done result = Write(next.bytes, next.generation);
        result.forced = next.forced;
        lock.lock();
        done.push_back(std::move(result));
        busy = false;
        wake.notify_all();
    }
}

// Runs on the writer thread; `damagedInPlace` and the hook are only changed while it is idle.
KeyValueStore::Done KeyValueStore::Write(const std::string& bytes, uint64_t generation) {
    Done result{.generation = generation};
    const Fs fs{&faultHook};
    const std::string file = ResolveLinks(path);
    if (damagedInPlace) {
        std::string keptAs;
        struct stat st {};
        if (lstat(file.c_str(), &st) == 0 && !SetAside(file, keptAs, result.why, fs)) return result;
        damagedInPlace = false;
        if (!keptAs.empty()) result.note = "damaged file kept as " + keptAs;
    }
    const std::string dir = ParentDir(file);
    if (!MakeDirs(dir, result.why, fs)) return result;
    // The new file keeps the old one's permissions; a read-only file is never replaced,
    // whoever the game runs as.
    std::optional<mode_t> mode;
    if (struct stat old {}; stat(file.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            result.why = file + " " + KindText(old.st_mode);
            return result;
        }
        if ((old.st_mode & 0222) == 0) {
            result.why = file + " is read-only";
            return result;
        }
        mode = old.st_mode & 07777;
    }
    const std::string tmp = file + ".tmp";
    bool written = WriteSynced(tmp, bytes, mode, result.why, fs);
    if (written && (fs.Fails("rename", tmp) || rename(tmp.c_str(), file.c_str()) != 0)) {
        result.why = ErrnoText("rename ", tmp);
        written = false;
    }
    if (!written) {
        unlink(tmp.c_str());  // whatever part of the new file made it; the old one is untouched
        return result;
    }
    // The new file is in place; if its directory entry is not durable yet, the write counts as
    // failed so the next autosave repeats it.
    result.ok = SyncDir(dir, result.why, fs);
    return result;
}

void KeyValueStore::WaitForWrites() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return !busy; });
    }
    CollectDone();
}

void KeyValueStore::CollectDone() {
    std::vector<Done> finished;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (done.empty()) return;
        finished.swap(done);
    }
    for (const Done& d : finished) Report(d);
}

// Runs on the frame loop's thread, so every log line comes from there in order.
void KeyValueStore::Report(const Done& d) {
    if (!d.note.empty()) Log::Warning(kTag, "[" + path + "] " + d.note);
    if (d.ok) {
        savedGeneration = std::max(savedGeneration, d.generation);
        ++saveCount;
        if (failuresInARow > 0)
            Log::Info(kTag, "[" + path + "] saved again after " + std::to_string(failuresInARow) + " failed attempts");
        failuresInARow = 0;
        unreportedFailures = 0;
        return;
    }
    ++failedSaveCount;
    // Those changes count as unsubmitted again: the next try comes a second from now.
    submittedGeneration = savedGeneration;
    dirtySinceReal = lastTickReal;
    dirtySinceWallMs = WallMs();
    const bool first = failuresInARow++ == 0;
    if (!d.forced && !first && lastTickReal - lastFailureReportReal < 60.0) {
        ++unreportedFailures;
        return;
    }
    std::string text = "[" + path + "] save failed: " + d.why;
    if (unreportedFailures > 0) text += " (and " + std::to_string(unreportedFailures) + " times since the last report)";
    Log::Error(kTag, text);
    lastFailureReportReal = lastTickReal;
    unreportedFailures = 0;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
    return Read<int32_t>(values, key, fallback);
}
float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    return Read<float>(values, key, fallback);
}
std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    return Read<std::string>(values, key, fallback);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void KeyValueStore::Put(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it == values.end()) {
        it = values.emplace(std::string(key), std::move(value)).first;
    } else if (SameValue(it->second, value)) {
        return;  // rewriting the same value every frame must not keep the disk busy
    } else {
        it->second = std::move(value);
    }
    MarkDirty();
    if (changeHook) changeHook(key, &it->second);
}

bool KeyValueStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    MarkDirty();
    if (changeHook) changeHook(key, nullptr);
}

void KeyValueStore::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    MarkDirty();
    if (changeHook) changeHook("", nullptr);
}

void KeyValueStore::MarkDirty() {
    // The autosave clock runs from the oldest change no snapshot holds yet.
    if (submittedGeneration == changeGeneration) {
        dirtySinceReal = lastTickReal;
        dirtySinceWallMs = WallMs();
    }
    ++changeGeneration;
}

void KeyValueStore::Tick(double realSeconds) {
    lastTickReal = realSeconds;
    CollectDone();
    if (submittedGeneration == changeGeneration) return;
    if (path.empty()) {
        submittedGeneration = savedGeneration = changeGeneration;
        return;
    }
    if (IsRefused()) return;
    if (realSeconds - dirtySinceReal < 1.0 && WallMs() - dirtySinceWallMs < 500) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (busy) return;  // the write in flight finishes first; the next frame hands this one over
    }
    Submit(false);
}

std::string KeyValueStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/parkgame/prefs.kv";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/parkgame/prefs.kv";
    return "./parkgame-prefs.kv";
}

}  // namespace engine
