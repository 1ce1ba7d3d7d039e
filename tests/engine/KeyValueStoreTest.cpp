/*
 * Tests a typed key-value store in memory and on disk. Values are set in memory, marked dirty when
 * they really change, and written by an explicit Save or by an autosave that Tick starts and a
 * writer thread finishes. The disk tests each work in a fresh temporary directory and check bytes,
 * directory entries, counters and log lines. Many of them make something fail, through a hook that
 * returns an errno for a named system call, damaged bytes or a killed process, and then require
 * that the old data survives.
 */
#include "engine/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using namespace std::string_literals;

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or replaces its whole content, bypassing the store so that tests can plant
// damaged bytes.
void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a directory without write permission refuses, whoever the test runs as: new or
// removed names in it. Reading the files already there still works.
KeyValueStore::FaultHook DirectoryNotWritable(const fs::path& dir) {
    // The slash at the end of the prefix keeps a sibling directory whose name merely starts the
    // same from matching. Opens are refused just for the .tmp and .lock names, because those opens
    // create a name; opening the save file itself goes through.
    return [prefix = dir.string() + "/"](std::string_view call, const std::string& p) {
        bool creates = call == "link" || call == "rename" || call == "unlink" ||
                       (call == "open" && (p.ends_with(".tmp") || p.ends_with(".lock")));
        return creates && p.starts_with(prefix) ? EACCES : 0;
    };
}

// Level, tag and text must all match in one line, so a warning or another subsystem's error with
// the same words does not count.
bool HasStoreError(const LogCapture& log, std::string_view needle) {
    for (const engine::LogLine& line : log.Lines())
        if (line.level == LogLevel::Error && line.tag == "store" &&
            line.text.find(needle) != std::string::npos)
            return true;
    return false;
}

std::string AllByteValues() {
    std::string s;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

struct StringCase {
    std::string key, value;
};
// Keys and values that a text format or a C string would mangle. The s suffix matters: without it
// a literal ends at its first NUL, and both "nul" keys would shrink to the same three letters.
// Keys must stay distinct, since the round trip compares the store's size with the length of this
// list.
const std::vector<StringCase> kStrings = {
    {"", "value under the empty key"},
    {"empty value", ""},
    {"new\nline", "one\ntwo\r\nthree\n"},
    {"nul\0key"s, "\0"s},
    {"nul\0key\0"s, "a\0b\0\0"s},  // differs from the key above only after a NUL
    {"eq=key", "=x==y="},
    {"\"quoted\" 'key'", "\"\\\"\" '' `"},
    {"\xff\xfe key", "\xc3\x28 \x80 \xed\xa0\x80 \xf8\x88\x80\x80\x80"},
    {"[section]", "# not a comment"},
    {" padded ", "  "},
    {"every byte", AllByteValues()},
    {"long", std::string(200000, 'x') + AllByteValues()},
};
// Kept as bit patterns because float comparison cannot check them: a NaN is unequal to itself, and
// -0 equals +0.
const std::vector<uint32_t> kFloatBits = {
    0x00000000u, 0x80000000u,  // +0, -0
    0x7f800000u, 0xff800000u,  // +inf, -inf
    0x7fc00000u, 0xffc00000u,  // quiet NaNs
    0x7fc12345u, 0x7f800001u, 0xffbfffffu,  // payloads, signalling
    0x00000001u, 0x007fffffu, 0x807fffffu,  // denormals
    0x00800000u, 0x7f7fffffu, 0x3eaaaaabu, 0xbf800000u,
};
// Both ends of the range and the values around zero, plus one whose four bytes all differ, so that
// bytes read back in another order would show.
const std::vector<int32_t> kInts = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 0x01020304, INT32_MAX};

class KeyValueStoreDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the name needs a writable buffer of
        // its own, and templ holds the real name afterwards.
        std::string templ = (fs::path(::testing::TempDir()) / "kvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        file = dir / "prefs.kv";
    }
    void TearDown() override {
        std::error_code ec;
        // Owner permissions come back first, as a directory without them could not be emptied. The
        // error_code overloads keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string Path() const { return file.string(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before tests compare
        // them. A stray .tmp, .lock or .damaged file shows up here.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A small valid file at `p`; returns its bytes.
    static std::string WriteGoodFile(const fs::path& p) {
        KeyValueStore s(p.string());
        s.SetInt("coins", 1234);
        s.SetString("name", "harbour");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_TRUE(s.Save());
        return ReadBytes(p);
    }

    fs::path dir, file;
};

// Kills and reaps a forked child even when an assertion leaves the test early.
struct Child {
    pid_t pid = -1;
    ~Child() {
        // The guard is essential: kill with -1 signals every process the caller may signal, and
        // with 0 its whole process group. The pid is -1 before a fork, after a failed one and
        // after Wait, and 0 inside the child itself.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        // Forgets the reaped process, so that the destructor does not signal a pid the system may
        // have given to another process.
        pid = -1;
        return status;
    }
};

TEST(KeyValueStore, MissingOrMistypedKeyReadsFallback) {
    KeyValueStore s;
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "text");
    struct Case {
        const char* key;
        int32_t i;
        float f;
        const char* s;
    };
    // Each key answers only to the type it was set with, without conversion: "f" holds 2.5, yet
    // GetInt returns the fallback -7 and not 2. The row "I" shows that keys are case-sensitive.
    for (const Case& c : std::vector<Case>{{"i", 5, 9.5f, "fb"},
                                           {"f", -7, 2.5f, "fb"},
                                           {"s", -7, 9.5f, "text"},
                                           {"missing", -7, 9.5f, "fb"},
                                           {"", -7, 9.5f, "fb"},
                                           {"I", -7, 9.5f, "fb"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.GetInt(c.key, -7), c.i);
        EXPECT_EQ(s.GetFloat(c.key, 9.5f), c.f);
        EXPECT_EQ(s.GetString(c.key, "fb"), c.s);
    }
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetString("missing"), "");
}

TEST(KeyValueStore, SetReplacesKeyHeldUnderAnotherTypeAndDeleteRemoves) {
    KeyValueStore s;
    s.SetInt("k", 3);
    s.SetFloat("k", 1.5f);
    // A key holds one value of one type. Setting a float discards the int, so GetInt falls back to
    // -1 instead of finding the old 3, and after four sets under "k" the size is still 1.
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetFloat("k"), 1.5f);
    s.SetString("k", "now text");
    EXPECT_EQ(s.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("k"), "now text");
    s.SetInt("k", 4);
    EXPECT_EQ(s.GetString("k", "fb"), "fb");
    EXPECT_EQ(s.GetInt("k"), 4);
    EXPECT_EQ(s.Size(), 1u);

    s.SetInt("other", 1);
    s.DeleteKey("k");
    // Deleting a key that does not exist is allowed and leaves the others alone.
    s.DeleteKey("never there");
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_TRUE(s.HasKey("other"));
    s.DeleteAll();
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_FALSE(s.HasKey("other"));
}

TEST(KeyValueStore, OnlyRealChangesMarkDirty) {
    KeyValueStore s;
    EXPECT_FALSE(s.IsDirty());
    struct Step {
        const char* what;
        std::function<void(KeyValueStore&)> apply;
        bool dirties;
    };
    // Changes are judged by bits. Comparing floats would call the same NaN a change each time, and
    // would miss the step from +0 to -0. A change of type counts too, as from int 1 to float 1.
    const float nan = std::bit_cast<float>(0x7fc12345u);
    // Each step starts from a clean store holding what the steps before it left.
    const std::vector<Step> steps = {
        {"new int", [](KeyValueStore& k) { k.SetInt("i", 1); }, true},
        {"same int", [](KeyValueStore& k) { k.SetInt("i", 1); }, false},
        {"int to float", [](KeyValueStore& k) { k.SetFloat("i", 1.0f); }, true},
        {"float to string", [](KeyValueStore& k) { k.SetString("i", "1"); }, true},
        {"same string", [](KeyValueStore& k) { k.SetString("i", "1"); }, false},
        {"nan", [&](KeyValueStore& k) { k.SetFloat("f", nan); }, true},
        {"same nan", [&](KeyValueStore& k) { k.SetFloat("f", nan); }, false},
        {"+0 over nan", [](KeyValueStore& k) { k.SetFloat("f", 0.0f); }, true},
        {"-0 over +0", [](KeyValueStore& k) { k.SetFloat("f", -0.0f); }, true},
        {"delete missing", [](KeyValueStore& k) { k.DeleteKey("none"); }, false},
        {"delete", [](KeyValueStore& k) { k.DeleteKey("f"); }, true},
        {"clear", [](KeyValueStore& k) { k.DeleteAll(); }, true},
        {"clear empty", [](KeyValueStore& k) { k.DeleteAll(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(s.Save());  // memory only: succeeds and clears the flag
        EXPECT_FALSE(s.IsDirty());
        step.apply(s);
        EXPECT_EQ(s.IsDirty(), step.dirties);
    }
    EXPECT_EQ(s.SaveCount(), 0);  // nothing was ever written
}

TEST(KeyValueStore, DefaultPathPrefersXdgThenHome) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        // Copied into a string because the setenv calls below may invalidate the pointer getenv
        // returned. nullopt remembers that the variable was not set, which is different from set
        // but empty.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty variable counts as unset: an empty XDG_DATA_HOME falls through to HOME, and an
    // empty HOME to a file in the current directory.
    for (const Case& c : std::vector<Case>{
             {"/data", "/home/p", "/data/parkgame/prefs.kv"},
             {"", "/home/p", "/home/p/.local/share/parkgame/prefs.kv"},
             {nullptr, "/home/p", "/home/p/.local/share/parkgame/prefs.kv"},
             {nullptr, "", "./parkgame-prefs.kv"},
             {nullptr, nullptr, "./parkgame-prefs.kv"},
         }) {
        SCOPED_TRACE(c.expected);
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(KeyValueStore::DefaultPath(), c.expected);
    }
    // Puts the environment back for later tests in this process. The checks above are EXPECTs, so
    // a failed one still gets here.
    for (const Saved& s : saved)
        s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
}

TEST_F(KeyValueStoreDisk, RoundTripsEveryKeyAndValueExactly) {
    KeyValueStore out(Path());
    // All values go through one file, so an entry whose length was written wrongly would upset its
    // neighbours as well.
    for (const StringCase& c : kStrings) out.SetString(c.key, c.value);
    for (uint32_t bits : kFloatBits)
        out.SetFloat("f" + std::to_string(bits), std::bit_cast<float>(bits));
    for (int32_t v : kInts) out.SetInt("i" + std::to_string(v), v);
    ASSERT_TRUE(out.Save());
    EXPECT_EQ(out.SaveCount(), 1);
    EXPECT_FALSE(out.IsDirty());

    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.Size(), kStrings.size() + kFloatBits.size() + kInts.size());
    for (const StringCase& c : kStrings) {
        SCOPED_TRACE(testing::PrintToString(c.key));
        // The fallbacks here and below occur in none of the tables, so a lost key cannot pass as
        // its expected value.
        EXPECT_EQ(in.GetString(c.key, "missing"), c.value);
    }
    for (uint32_t bits : kFloatBits)
        EXPECT_EQ(std::bit_cast<uint32_t>(in.GetFloat("f" + std::to_string(bits), 12.5f)), bits);
    for (int32_t v : kInts) EXPECT_EQ(in.GetInt("i" + std::to_string(v), 77), v);
    EXPECT_FALSE(in.IsDirty());

    // What was loaded writes back byte for byte; with nothing changed nothing is written.
    std::string first = ReadBytes(file);
    ASSERT_TRUE(in.Save());
    EXPECT_EQ(in.SaveCount(), 0);
    // Adding and removing a key marks the store dirty but leaves its contents as they were. That
    // forces a real write, whose bytes must equal the first file.
    in.SetInt("scratch", 1);
    in.DeleteKey("scratch");
    ASSERT_TRUE(in.Save());
    EXPECT_EQ(in.SaveCount(), 1);
    EXPECT_EQ(ReadBytes(file), first);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

TEST_F(KeyValueStoreDisk, ReplacedAndDeletedKeysPersistAsLastWritten) {
    KeyValueStore s(Path());
    s.SetInt("k", 1);
    s.SetString("k", "text");
    s.SetInt("gone", 2);
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Save());
    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.Size(), 1u);
    EXPECT_EQ(in.GetString("k"), "text");
    EXPECT_EQ(in.GetInt("k", -1), -1);

    // Clearing is a change like any other: the save writes a valid file with no entries, and that
    // is the store's second write.
    s.DeleteAll();
    ASSERT_TRUE(s.Save());
    in.SetInt("unsaved", 1);
    ASSERT_TRUE(in.Load());  // replaces memory with the file
    EXPECT_EQ(in.Size(), 0u);
    EXPECT_EQ(s.SaveCount(), 2);
}

TEST_F(KeyValueStoreDisk, MissingFileLoadsEmptyAndLeftoverTempIsDropped) {
    KeyValueStore s(Path());
    s.SetInt("unsaved", 1);
    // A missing file is a normal first start, not a failure. Load still empties memory, and it
    // creates nothing on disk.
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_FALSE(s.IsDirty());
    EXPECT_TRUE(Entries().empty());

    WriteGoodFile(file);
    // Stands for a save cut off before its rename. Load must read the real file, ignore this one
    // and remove it.
    WriteBytes(Path() + ".tmp", "half a save");
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetInt("coins"), 1234);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

TEST_F(KeyValueStoreDisk, SaveCreatesMissingParentDirectories) {
    fs::path nested = dir / "a" / "b" / "c" / "prefs.kv";
    KeyValueStore s(nested.string());
    s.SetFloat("volume", 0.25f);
    ASSERT_TRUE(s.Save());
    KeyValueStore in(nested.string());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.GetFloat("volume"), 0.25f);
}

TEST_F(KeyValueStoreDisk, MemoryOnlyStoreWritesNothing) {
    fs::path cwd = fs::current_path();
    // Moves into the test directory so that a file written under a relative name would land where
    // Entries can see it. The old directory is restored before TearDown removes this one.
    fs::current_path(dir);
    KeyValueStore s;
    s.SetInt("coins", 5);
    // Ticks from 0 to 4.5 simulated seconds, well past the point where a store with a file would
    // autosave.
    for (double t = 0; t < 5; t += 0.5) s.Tick(t);
    EXPECT_TRUE(s.Save());
    // Without a file, Load succeeds and keeps memory, while a store with a path replaces memory
    // with what the file holds.
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.GetInt("coins"), 5);
    fs::current_path(cwd);
    EXPECT_EQ(s.SaveCount(), 0);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(KeyValueStoreDisk, DamagedFileIsKeptAsideAndNeverOverwritten) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Covers loss, change and addition. Even one byte too many counts as damage, although
    // everything before it is intact.
    const std::vector<Case> cases = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"lost last byte", [](std::string& b) { b.pop_back(); }},
        {"header only", [](std::string& b) { b.resize(24); }},
        {"flipped body byte", [](std::string& b) { b[b.size() / 2] ^= 0x20; }},
        {"flipped checksum", [](std::string& b) { b.back() ^= 0x01; }},
        {"extra byte", [](std::string& b) { b += '\0'; }},
        {"text garbage", [](std::string& b) { b = "coins=1234\nname=harbour\n"; }},
        {"binary garbage", [](std::string& b) { b = AllByteValues(); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A file name of its own for each case means that the first free kept name is .damaged-1
        // every time.
        fs::path p = dir / ("case" + std::to_string(i) + ".kv");
        std::string bytes = WriteGoodFile(p);
        cases[i].damage(bytes);
        WriteBytes(p, bytes);

        LogCapture log;
        KeyValueStore s(p.string());
        s.SetInt("unsaved", 1);
        EXPECT_FALSE(s.Load());
        EXPECT_EQ(s.Size(), 0u);
        EXPECT_FALSE(s.IsDirty());
        std::string kept = p.string() + ".damaged-1";
        EXPECT_TRUE(HasStoreError(log, "[" + p.string() + "] damaged, kept as " + kept));
        EXPECT_FALSE(fs::exists(p));
        EXPECT_EQ(ReadBytes(kept), bytes);

        s.SetInt("coins", 1);
        // The damaged file has been moved away, so this save creates a new one and must leave the
        // kept copy unchanged.
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(ReadBytes(kept), bytes);
        KeyValueStore in(p.string());
        EXPECT_TRUE(in.Load());
        EXPECT_EQ(in.GetInt("coins"), 1);
    }
}

TEST_F(KeyValueStoreDisk, EverySingleByteFlipAndTruncationIsDetected) {
    const std::string good = WriteGoodFile(file);
    const std::string kept = Path() + ".damaged-1";
    LogCapture log;
    std::vector<std::string> damaged;
    // A file of n bytes yields n shortened versions, from empty to one byte short, and 3n altered
    // ones, 4n in all.
    for (size_t len = 0; len < good.size(); ++len) damaged.push_back(good.substr(0, len));
    for (size_t at = 0; at < good.size(); ++at)
        for (uint8_t mask : {0x01, 0x80, 0xff}) {
            // The masks flip the lowest bit, the highest bit or all eight. None is zero, so each
            // copy really differs from the good file.
            damaged.push_back(good);
            damaged.back()[at] = static_cast<char>(damaged.back()[at] ^ mask);
        }
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        WriteBytes(file, damaged[i]);
        KeyValueStore s(Path());
        ASSERT_FALSE(s.Load());
        EXPECT_EQ(s.Size(), 0u);
        ASSERT_EQ(ReadBytes(kept), damaged[i]);
        // Frees the name again, so that the next round's copy is also kept as .damaged-1.
        fs::remove(kept);
    }
}

TEST_F(KeyValueStoreDisk, RepeatedDamagePicksNextFreeName) {
    WriteBytes(file, "first damage");
    // Number 2 is taken beforehand: the first damage gets 1, and the second must step over 1 and 2
    // to reach 3 without overwriting either.
    WriteBytes(Path() + ".damaged-2", "someone else's copy");
    LogCapture log;
    KeyValueStore s(Path());
    EXPECT_FALSE(s.Load());
    WriteBytes(file, "second damage");
    EXPECT_FALSE(s.Load());
    EXPECT_TRUE(HasStoreError(log, "kept as " + Path() + ".damaged-3"));
    EXPECT_EQ(ReadBytes(Path() + ".damaged-1"), "first damage");
    EXPECT_EQ(ReadBytes(Path() + ".damaged-2"), "someone else's copy");
    EXPECT_EQ(ReadBytes(Path() + ".damaged-3"), "second damage");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(KeyValueStoreDisk, DamagedFileThatCannotBeMovedIsNeverReplaced) {
    WriteBytes(file, "damaged");
    LogCapture log;
    KeyValueStore s(Path());
    // The hook refuses link, rename and unlink in this directory, so the damaged file can be read
    // but not set aside.
    s.SetFaultHook(DirectoryNotWritable(dir));
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(s.LastLoad(), KeyValueStore::LoadResult::Damaged);
    EXPECT_TRUE(HasStoreError(log, "could not be moved aside"));
    s.SetInt("coins", 1);
    // Saving now would destroy the only copy of the damaged data, so the save is refused. The new
    // value stays in memory and is written by the later save.
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(ReadBytes(file), "damaged");

    // Once the directory is writable again the damaged copy moves aside before the save.
    s.SetFaultHook(nullptr);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(ReadBytes(Path() + ".damaged-1"), "damaged");
    KeyValueStore in(Path());
    EXPECT_TRUE(in.Load());
    EXPECT_EQ(in.GetInt("coins"), 1);
}

// A failed save keeps the old file byte for byte, leaves no temporary file and stays dirty.
class KeyValueStoreSaveFailure : public KeyValueStoreDisk {
protected:
    // The target must load first, either as a good file or as a missing one. Pass empty oldBytes
    // when there is no old file to compare. The hook is installed after Load, so it acts on the
    // save alone.
    void ExpectFailedSave(const fs::path& target, const std::string& oldBytes, KeyValueStore::FaultHook hook = nullptr) {
        LogCapture log;
        KeyValueStore s(target.string());
        ASSERT_TRUE(s.Load());
        s.SetFaultHook(std::move(hook));
        s.SetString("name", "changed");
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(HasStoreError(log, "save failed"));
        EXPECT_TRUE(s.IsDirty());
        EXPECT_EQ(s.SaveCount(), 0);
        EXPECT_EQ(s.FailedSaveCount(), 1);
        EXPECT_EQ(s.GetString("name"), "changed");
        if (!oldBytes.empty()) {
            EXPECT_EQ(ReadBytes(target), oldBytes);
        }
        // Asks for a regular file because one test deliberately puts a directory under the .tmp
        // name.
        EXPECT_FALSE(fs::is_regular_file(target.string() + ".tmp"));
    }
};

TEST_F(KeyValueStoreSaveFailure, ParentIsARegularFile) {
    WriteBytes(dir / "blocker", "not a directory");
    // Load treats a path below a regular file as missing and succeeds; the save then fails because
    // it cannot create the directories.
    ExpectFailedSave(dir / "blocker" / "sub" / "prefs.kv", "");
    EXPECT_EQ(ReadBytes(dir / "blocker"), "not a directory");
}

TEST_F(KeyValueStoreSaveFailure, TempNameTakenByADirectory) {
    std::string old = WriteGoodFile(file);
    // A directory with something in it can be neither opened for writing nor removed as a leftover
    // file.
    fs::create_directories(Path() + ".tmp/inside");
    ExpectFailedSave(file, old);
}

TEST_F(KeyValueStoreSaveFailure, DirectoryNotWritable) {
    std::string old = WriteGoodFile(file);
    ExpectFailedSave(file, old, DirectoryNotWritable(dir));
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

TEST_F(KeyValueStoreSaveFailure, FileIsReadOnly) {
    std::string old = WriteGoodFile(file);
    // A rename needs write permission on the directory, not on the file it replaces. The store
    // must therefore honour the read-only mode itself, or the save would succeed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectFailedSave(file, old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

TEST_F(KeyValueStoreSaveFailure, EveryStepOfTheWriteCanFail) {
    for (const char* call : {"open", "write", "fsync", "rename", "mkdir"}) {
        SCOPED_TRACE(call);
        // Each round starts from a good file written by a store without a hook, so one failure
        // cannot influence the next. "mkdir" belongs in the list although the directory already
        // exists.
        std::string old = WriteGoodFile(file);
        ExpectFailedSave(file, old, [call](std::string_view c, const std::string&) { return c == call ? EIO : 0; });
    }
}

TEST_F(KeyValueStoreSaveFailure, DiskFullMidWrite) {
    std::string old = WriteGoodFile(file);
    Child child;
    // The size limit applies to a whole process, so it is set in a child to keep it away from the
    // rest of the test run.
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        // A file size limit makes write() fail part way, the way a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is 4096 bytes and the value below has 1048576, so the write has to run into
        // it. Ignoring SIGXFSZ above makes write return an error instead of killing the child.
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
        LogCapture log;
        KeyValueStore s(Path());
        if (!s.Load()) _exit(11);
        s.SetString("name", std::string(1 << 20, 'n'));
        if (s.Save()) _exit(12);
        // The child leaves through _exit, so no destructors or test-framework code run in it. Each
        // exit code from 10 to 13 names the step that went wrong.
        _exit(HasStoreError(log, "write") && s.IsDirty() ? 0 : 13);
    }
    int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

TEST_F(KeyValueStoreDisk, AutosaveWaitsOneSimulatedSecond) {
    KeyValueStore s(Path());
    s.Tick(10.0);
    // Taken before the change, so the measured time is never shorter than what the store has
    // counted since then.
    auto changed = std::chrono::steady_clock::now();
    s.SetInt("coins", 5);
    s.Tick(10.5);
    // The half-second wall clock rule may fire on a slow machine; only a fast run can show
    // that half a simulated second is not enough.
    if (std::chrono::steady_clock::now() - changed < std::chrono::milliseconds(450)) {
        EXPECT_EQ(s.SaveCount(), 0);
        EXPECT_TRUE(s.IsDirty());
        EXPECT_FALSE(fs::exists(file));
    }
    // One simulated second after the change at 10.0. The write happens on another thread, so the
    // counters are read only after WaitForWrites. If the wall clock rule saved earlier, nothing is
    // dirty here and the count is still 1.
    s.Tick(11.0);
    s.WaitForWrites();
    EXPECT_EQ(s.SaveCount(), 1);
    EXPECT_FALSE(s.IsDirty());
    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.GetInt("coins"), 5);

    // Nine more simulated seconds without a change.
    for (double t = 11.0; t < 20.0; t += 0.25) s.Tick(t);
    s.WaitForWrites();
    EXPECT_EQ(s.SaveCount(), 1);  // nothing changed, nothing written
}

TEST_F(KeyValueStoreDisk, LaterChangesDoNotPostponeAutosave) {
    KeyValueStore s(Path());
    s.Tick(0.0);
    s.SetInt("coins", 1);
    s.Tick(0.6);
    s.WaitForWrites();
    if (s.SaveCount() != 0) GTEST_SKIP() << "the wall clock rule saved first";
    s.SetInt("coins", 2);
    // One second after the first change but only 0.4 after the second. If each change restarted
    // the delay, the save would not be due until 1.6. It writes the newest value, 2.
    s.Tick(1.0);
    s.WaitForWrites();
    EXPECT_EQ(s.SaveCount(), 1);
    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.GetInt("coins"), 2);
}

TEST_F(KeyValueStoreDisk, WallClockSavesWhenSimulatedTimeStalls) {
    KeyValueStore s(Path());
    s.Tick(3.0);
    s.SetInt("coins", 1);
    // Longer than the half second of real time after which a change is saved, while simulated time
    // stays at 3.0.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    s.Tick(3.0);
    s.WaitForWrites();
    EXPECT_EQ(s.SaveCount(), 1);
    EXPECT_FALSE(s.IsDirty());
}

TEST_F(KeyValueStoreDisk, FailingAutosaveRetriesEverySecondAndLogsOnceAMinute) {
    // A regular file where the parent directory should be makes every save fail until it is
    // removed.
    WriteBytes(dir / "blocker", "");
    LogCapture log;
    KeyValueStore s((dir / "blocker" / "prefs.kv").string());
    s.Tick(0.0);
    s.SetInt("coins", 1);
    // Simulated time runs far ahead of the wall clock here, so only the one-second rule fires.
    for (int frame = 1; frame <= 150 * 60; ++frame) {
        s.Tick(frame / 60.0);
        // Waiting in each frame lets one attempt finish, and its failure be counted, before the
        // next tick.
        s.WaitForWrites();
    }
    // 9000 frames are 150 simulated seconds with about one attempt in each. The reports come at
    // roughly 1, 61 and 121 seconds, which makes three.
    EXPECT_GE(s.FailedSaveCount(), 140);
    EXPECT_LE(s.FailedSaveCount(), 200);  // a slow machine adds wall-clock retries
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);  // the first failure, then one a minute
    EXPECT_TRUE(HasStoreError(log, "times since the last report"));
    EXPECT_TRUE(s.IsDirty());

    fs::remove(dir / "blocker");
    // More than a second after the last possible attempt at 150, so a retry is due. It creates the
    // missing directory and succeeds.
    s.Tick(151.5);
    s.WaitForWrites();
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(s.SaveCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);  // saved again after the failures
}

std::string Payload(int32_t n) {
    // Sizes vary so that a kill can land inside a long write as well as a short one.
    auto fill = static_cast<char>('a' + n % 26);
    // Fully determined by n, so the counter in a file tells which payload belongs to it. For n = 8
    // it is "8" followed by 9000 times 'i'; the longest filler is 54000 bytes. n must not be
    // negative, as a negative remainder would turn into an enormous size.
    return std::to_string(n) + std::string(static_cast<size_t>(n % 7) * 9000, fill);
}

TEST_F(KeyValueStoreDisk, SurvivesBeingKilledWhileSaving) {
    int32_t last = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        // The child sends one byte through this pipe once it has saved twice, so the parent never
        // kills it before there is something to find.
        ASSERT_EQ(pipe(ready), 0);
        Child child;
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(ready[0]);
            LogCapture quiet;
            KeyValueStore s(Path());
            if (!s.Load()) _exit(2);
            // Continues from the previous round's counter, which is what lets the parent demand
            // that it grows.
            int32_t n = s.GetInt("counter");
            bool told = false;
            // Autosave only: the frame loop hands snapshots to the writer and never waits.
            for (int i = 0;; ++i) {
                s.SetInt("counter", ++n);
                s.SetString("payload", Payload(n));
                // Simulated time advances 0.3 seconds per turn, so an autosave falls due about
                // every fourth turn.
                s.Tick(i * 0.3);
                if (s.FailedSaveCount() != 0) _exit(3);
                if (!told && s.SaveCount() >= 2) {
                    told = true;
                    if (write(ready[1], "r", 1) != 1) _exit(4);
                }
            }
        }
        // The parent must close its own write end before reading. Otherwise a child that exits
        // early would leave the read waiting for ever instead of returning 0.
        close(ready[1]);
        char c = 0;
        ssize_t got = read(ready[0], &c, 1);
        close(ready[0]);
        ASSERT_EQ(got, 1) << "the writer stopped before saving";
        // Waits 10, 40, 70 and 100 milliseconds in turn, so the kills land at different moments of
        // the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + 30 * round));
        kill(child.pid, SIGKILL);
        int status = child.Wait();
        // A child that gave up by itself has an exit status instead of a signal, and its code says
        // at which step.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited on its own: " << status;

        KeyValueStore s(Path());
        // The file must be whole after any kill. This Load also clears a .tmp left by the
        // interrupted write, which the final check on the directory relies on.
        ASSERT_TRUE(s.Load());
        int32_t counter = s.GetInt("counter", -1);
        EXPECT_GT(counter, last);
        EXPECT_EQ(s.GetString("payload"), Payload(counter));  // both keys from the same save
        last = counter;
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}


TEST_F(KeyValueStoreDisk, PathThatIsNotARegularFileIsRefusedUntouched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Kinds of path that reading or renaming would mishandle. Opening a FIFO for reading, for
    // instance, normally blocks until a writer appears.
    const std::vector<Case> cases = {
        {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"socket",
         [](const fs::path& p) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // strcpy checks no length and sun_path is a short fixed array, so an overlong
             // temporary path has to stop the case here.
             ASSERT_LT(p.string().size(), sizeof addr.sun_path);
             std::strcpy(addr.sun_path, p.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             // Closing the descriptor does not remove the name that bind created, so the path
             // stays a socket.
             close(fd);
         }},
        // Through a link, so nothing could ever move the device itself.
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        fs::path p = dir / ("s" + std::to_string(i));
        cases[i].make(p);
        const auto before = Entries();
        LogCapture log;
        KeyValueStore s(p.string(), true);
        EXPECT_FALSE(s.Load());
        EXPECT_EQ(s.LastLoad(), KeyValueStore::LoadResult::NotAFile);
        EXPECT_TRUE(s.IsRefused());
        EXPECT_TRUE(HasStoreError(log, "not a save file"));
        s.SetInt("coins", 1);
        // Runs past the autosave delay, to show that ticking does not write to a refused path
        // either.
        for (double t = 0; t < 3; t += 0.5) s.Tick(t);
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(s.SaveCount(), 0);
        // The store was opened as exclusive, yet no lock, temporary or damaged file may have
        // appeared beside the path.
        EXPECT_EQ(Entries(), before);
        if (cases[i].name == std::string("directory")) {
            EXPECT_TRUE(fs::exists(p / "inside"));
        }
    }
}

TEST_F(KeyValueStoreDisk, FileThatMayNotBeReadIsAnErrorNotDamage) {
    const std::string good = WriteGoodFile(file);
    LogCapture log;
    KeyValueStore s(Path());
    // Only the exact save path is refused, so the .tmp name could still be opened.
    s.SetFaultHook([this](std::string_view call, const std::string& p) { return call == "open" && p == Path() ? EACCES : 0; });
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(s.LastLoad(), KeyValueStore::LoadResult::Unreadable);
    EXPECT_TRUE(HasStoreError(log, "cannot be read"));
    s.SetInt("coins", 1);
    // The contents are unknown but may be good, so the store neither replaces the file nor sets it
    // aside as damaged.
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(ReadBytes(file), good);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

TEST_F(KeyValueStoreDisk, HeaderIsCheckedBeforeTheRestIsRead) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t readsAtMost;
    };
    std::string good = WriteGoodFile(file);
    std::string foreign(3u << 20, 'x');
    std::string longer = good;
    // Inserted at offset 30, past the 24 bytes that the damage table calls the header. The header
    // therefore stays valid but promises a much shorter file.
    longer.insert(30, std::string(1u << 20, '\0'));
    const std::vector<Case> cases = {
        {"oversized", std::string(KeyValueStore::kMaxFileBytes + 1, '\0'), 0},
        {"foreign", foreign, 1},
        {"length does not match the size", longer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file, c.bytes);
        size_t reads = 0;
        LogCapture log;
        KeyValueStore s(Path());
        s.SetFaultHook([&reads](std::string_view call, const std::string&) {
            // The comparison adds 1 for a read and 0 for other calls, and returning 0 lets each
            // call proceed. The oversized file must be rejected by its size alone, without any
            // read.
            reads += call == "read";
            return 0;
        });
        EXPECT_FALSE(s.Load());
        EXPECT_EQ(s.LastLoad(), KeyValueStore::LoadResult::Damaged);
        EXPECT_LE(reads, c.readsAtMost);
        EXPECT_EQ(fs::file_size(Path() + ".damaged-1"), c.bytes.size());
        fs::remove(Path() + ".damaged-1");
    }
}

TEST_F(KeyValueStoreDisk, SymbolicLinkIsWrittenThroughAndStays) {
    fs::create_directories(dir / "real");
    const fs::path real = dir / "real" / "prefs.kv";
    WriteGoodFile(real);
    // A relative link target is resolved from the directory that holds the link, so this names the
    // file in "real".
    fs::create_symlink("real/prefs.kv", file);

    KeyValueStore s(Path());
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetInt("coins"), 1234);
    s.SetInt("coins", 7);
    ASSERT_TRUE(s.Save());
    // Renaming a new file onto the link's own name would replace the link and leave the real file
    // stale. The save has to resolve the link first.
    EXPECT_TRUE(fs::is_symlink(file));
    KeyValueStore direct(real.string());
    ASSERT_TRUE(direct.Load());
    EXPECT_EQ(direct.GetInt("coins"), 7);

    // A damaged file behind the link is set aside beside itself; the link stays and the next
    // save recreates the file it names.
    WriteBytes(real, "damaged");
    LogCapture log;
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(ReadBytes(real.string() + ".damaged-1"), "damaged");
    s.SetInt("coins", 8);
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(direct.Load());
    EXPECT_EQ(direct.GetInt("coins"), 8);
}

TEST_F(KeyValueStoreDisk, SecondExclusiveStoreOnOneFileIsRefused) {
    WriteGoodFile(file);
    // Held by pointer so that it can be destroyed in mid-test, which gives up its hold on the
    // file.
    auto first = std::make_unique<KeyValueStore>(Path(), true);
    ASSERT_TRUE(first->Load());
    WriteBytes(Path() + ".tmp", "the first one's write in progress");
    {
        LogCapture log;
        KeyValueStore second(Path(), true);
        // The refused store must not treat the .tmp file as a leftover to remove, because the
        // first store may still be writing it.
        EXPECT_FALSE(second.Load());
        EXPECT_EQ(second.LastLoad(), KeyValueStore::LoadResult::Locked);
        EXPECT_TRUE(HasStoreError(log, "in use by another running game"));
        second.SetInt("coins", 1);
        EXPECT_FALSE(second.Save());
        EXPECT_EQ(ReadBytes(Path() + ".tmp"), "the first one's write in progress");
    }
    first->SetInt("coins", 99);
    ASSERT_TRUE(first->Save());
    first.reset();
    // With the first store gone, the path can be held exclusively again, and its last save is what
    // gets loaded.
    KeyValueStore third(Path(), true);
    ASSERT_TRUE(third.Load());
    EXPECT_EQ(third.GetInt("coins"), 99);
}

// Holds the writer inside its fsync until released, the way a loaded disk does.
class StalledDisk {
public:
    KeyValueStore::FaultHook Hook() {
        // Runs on the writer thread. The lambda keeps a pointer to this object, so the object must
        // outlive the store that uses the hook.
        return [this](std::string_view call, const std::string&) {
            if (call != "fsync") return 0;
            std::unique_lock<std::mutex> lock(m);
            stalled = true;
            cv.notify_all();
            // Both flags stay true once set. The predicates cope with a notification sent before
            // the wait began, and later fsync calls pass without stopping.
            cv.wait(lock, [this] { return released; });
            return 0;
        };
    }
    void WaitUntilStalled() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return stalled; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m);
        released = true;
        cv.notify_all();
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool stalled = false, released = false;
};

TEST_F(KeyValueStoreDisk, FramesGoOnWhileTheWriterWaitsForTheDisk) {
    // Declared before the store and so destroyed after it, because the store's writer may still be
    // using the hook.
    StalledDisk disk;
    KeyValueStore s(Path());
    s.SetFaultHook(disk.Hook());
    s.Tick(0.0);
    s.SetInt("coins", 1);
    s.Tick(1.0);
    // From here on the writer is known to hold the snapshot with coins at 1 and to be stuck in
    // fsync.
    disk.WaitUntilStalled();
    // The write is in flight; frames keep running and keep changing memory.
    for (int frame = 0; frame < 120; ++frame) {
        s.SetInt("coins", 2 + frame);
        // The 120 frames cover almost two simulated seconds, so another autosave falls due while
        // the first is still in flight. Tick must return all the same; if it waited, the test
        // would hang, because Release comes later.
        s.Tick(1.0 + frame / 60.0);
    }
    EXPECT_TRUE(s.IsDirty());
    EXPECT_EQ(s.SaveCount(), 0);
    disk.Release();
    // Quit waits for the write in flight and then writes the newest state.
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.IsDirty());
    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    // The last frame, number 119, set 2 + 119 = 121. Finding 1 here would mean that Save settled
    // for the write already under way.
    EXPECT_EQ(in.GetInt("coins"), 121);
}

TEST_F(KeyValueStoreDisk, DestroyingTheStoreFinishesTheWriteInFlight) {
    {
        KeyValueStore s(Path());
        s.Tick(0.0);
        s.SetInt("coins", 5);
        // Hands the snapshot to the writer, and the store is destroyed right after, with no Save
        // or WaitForWrites. The destructor has to let the write finish, including its rename, so
        // that no .tmp remains.
        s.Tick(1.0);
    }
    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.GetInt("coins"), 5);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

}  // namespace
