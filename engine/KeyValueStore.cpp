#include "engine/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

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

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string& why) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = ErrnoText("open");
        return ReadResult::Failed;
    }
    std::array<char, 65536> buf;
    ssize_t n = 0;
    while ((n = read(fd, buf.data(), buf.size())) != 0) {
        if (n > 0) out.append(buf.data(), static_cast<size_t>(n));
        else if (errno != EINTR) break;
    }
    if (n < 0) why = ErrnoText("read");
    close(fd);
    return n < 0 ? ReadResult::Failed : ReadResult::Ok;
}

// Writes `data` to a new `file` and through to the disk. There is no user-space buffer, so
// fsync is the flush. A stale file (or a link planted) at that name is replaced, never
// written through.
bool WriteSynced(const std::string& file, std::string_view data, std::string& why) {
    unlink(file.c_str());
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = ErrnoText("open ", file);
        return false;
    }
    auto failed = [&](std::string_view what) {
        why = ErrnoText(what, file);
        return false;
    };
    bool ok = true;
    while (ok && !data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n >= 0) data.remove_prefix(static_cast<size_t>(n));
        else if (errno != EINTR) ok = failed("write ");
    }
    if (ok && fsync(fd) != 0) ok = failed("fsync ");
    if (close(fd) != 0 && ok) ok = failed("close ");
    return ok;
}

std::string ParentDir(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

bool MakeDirs(const std::string& dir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && std::filesystem::is_directory(dir, ec)) return true;
    why = "cannot create directory " + dir + (ec ? ": " + ec.message() : "");
    return false;
}

bool SyncDir(const std::string& dir, std::string& why) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = ErrnoText("open ", dir);
        return false;
    }
    // EINVAL: the filesystem cannot sync directories; the rename is as durable as it gets.
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    if (!ok) why = ErrnoText("fsync ", dir);
    close(fd);
    return ok;
}

// Moves the file at `path` to the first free "<path>.damaged-N". link() refuses to replace an
// existing name, so an earlier damaged copy can never be clobbered by a race.
bool SetAside(const std::string& path, std::string& keptAs, std::string& why) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        std::string candidate = path + ".damaged-" + std::to_string(n);
        if (link(path.c_str(), candidate.c_str()) == 0) {
            if (unlink(path.c_str()) != 0) {
                why = ErrnoText("unlink");
                unlink(candidate.c_str());
                return false;
            }
            keptAs = candidate;
            return true;
        }
        if (errno == EEXIST) continue;
        // No hard links here (or the path is a directory): check the name, then rename.
        struct stat st {};
        if (lstat(candidate.c_str(), &st) == 0) continue;
        if (errno != ENOENT || rename(path.c_str(), candidate.c_str()) != 0) {
            why = ErrnoText("move to ", candidate);
            return false;
        }
        keptAs = candidate;
        return true;
    }
    why = "no free name for the damaged copy";
    return false;
}

template <class T, class Fallback>
T Read(const Map& values, std::string_view key, Fallback fallback) {
    auto it = values.find(key);
    const T* v = it == values.end() ? nullptr : std::get_if<T>(&it->second);
    return v != nullptr ? *v : T(fallback);
}

}  // namespace

KeyValueStore::KeyValueStore(std::string filePath) : path(std::move(filePath)) {}

bool KeyValueStore::Load() {
    if (path.empty()) return true;  // memory only: nothing to read, keep what is held
    // A temporary file means a save was cut off before its rename; the target is still whole.
    unlink((path + ".tmp").c_str());
    values.clear();
    dirty = false;
    damagedInPlace = false;

    std::string data, why;
    ReadResult read = ReadWholeFile(path, data, why);
    if (read == ReadResult::Missing) return true;
    Map parsed;
    if (read == ReadResult::Ok && Parse(data, parsed, why)) {
        values = std::move(parsed);
        return true;
    }
    std::string keptAs, asideWhy;
    if (SetAside(path, keptAs, asideWhy)) {
        Log::Error(kTag, "[" + path + "] damaged, kept as " + keptAs + " (" + why + ")");
    } else {
        damagedInPlace = true;
        Log::Error(kTag, "[" + path + "] damaged (" + why + ") and could not be moved aside (" +
                             asideWhy + "); saves wait until it can be");
    }
    return false;
}

bool KeyValueStore::Save() {
    if (path.empty()) {
        dirty = false;
        return true;
    }
    std::string why;
    auto fail = [&]() {
        Log::Error(kTag, "[" + path + "] save failed: " + why);
        return false;
    };
    if (damagedInPlace) {
        std::string keptAs;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && !SetAside(path, keptAs, why)) return fail();
        damagedInPlace = false;
        if (!keptAs.empty()) Log::Warning(kTag, "[" + path + "] damaged file kept as " + keptAs);
    }
    std::string data;
    std::string dir = ParentDir(path);
    if (!Serialize(values, data, why) || !MakeDirs(dir, why)) return fail();

    std::string tmp = path + ".tmp";
    bool written = WriteSynced(tmp, data, why);
    if (written && rename(tmp.c_str(), path.c_str()) != 0) {
        why = ErrnoText("rename ", tmp);
        written = false;
    }
    if (!written) {
        unlink(tmp.c_str());  // whatever part of the new file made it; the old one is untouched
        return fail();
    }
    // The new file is in place; if its directory entry is not durable yet, stay dirty so the
    // next autosave repeats the write.
    if (!SyncDir(dir, why)) return fail();
    dirty = false;
    ++saveCount;
    return true;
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
        values.emplace(std::string(key), std::move(value));
    } else if (SameValue(it->second, value)) {
        return;  // rewriting the same value every frame must not keep the disk busy
    } else {
        it->second = std::move(value);
    }
    MarkDirty();
}

bool KeyValueStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    MarkDirty();
}

void KeyValueStore::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    MarkDirty();
}

void KeyValueStore::MarkDirty() {
    if (dirty) return;
    dirty = true;
    dirtySinceReal = lastTickReal;
    dirtySinceWallMs = WallMs();
}

void KeyValueStore::Tick(double realSeconds) {
    lastTickReal = realSeconds;
    if (!dirty) return;
    if (realSeconds - dirtySinceReal < 1.0 && WallMs() - dirtySinceWallMs < 500) return;
    if (!Save()) {
        // Retry a second later instead of hitting a failing disk (and the log) every frame.
        dirtySinceReal = realSeconds;
        dirtySinceWallMs = WallMs();
    }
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
