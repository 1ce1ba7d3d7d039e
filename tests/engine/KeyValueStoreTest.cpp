#include "engine/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool HasStoreError(const LogCapture& log, std::string_view needle) {
    for (const engine::LogLine& line : log.Lines())
        if (line.level == LogLevel::Error && line.tag == "store" &&
            line.text.find(needle) != std::string::npos)
            return true;
    return false;
}

std::string AllByteValues() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

struct StringCase {
    std::string key, value;
};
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
const std::vector<uint32_t> kFloatBits = {
    0x00000000u, 0x80000000u,  // +0, -0
    0x7f800000u, 0xff800000u,  // +inf, -inf
    0x7fc00000u, 0xffc00000u,  // quiet NaNs
    0x7fc12345u, 0x7f800001u, 0xffbfffffu,  // payloads, signalling
    0x00000001u, 0x007fffffu, 0x807fffffu,  // denormals
    0x00800000u, 0x7f7fffffu, 0x3eaaaaabu, 0xbf800000u,
};
const std::vector<int32_t> kInts = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 0x01020304, INT32_MAX};

class KeyValueStoreDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::path(::testing::TempDir()) / "kvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        file = dir / "prefs.kv";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string Path() const { return file.string(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A small valid file at `p`; returns its bytes.
    static std::string WriteGoodFile(const fs::path& p) {
        KeyValueStore s(p.string());
        s.SetInt("coins", 1234);
        s.SetString("name", "harbour");
        EXPECT_TRUE(s.Save());
        return ReadBytes(p);
    }

    fs::path dir, file;
};

// Kills and reaps a forked child even when an assertion leaves the test early.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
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
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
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
    for (const Saved& s : saved)
        s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
}

TEST_F(KeyValueStoreDisk, RoundTripsEveryKeyAndValueExactly) {
    KeyValueStore out(Path());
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
        EXPECT_EQ(in.GetString(c.key, "missing"), c.value);
    }
    for (uint32_t bits : kFloatBits)
        EXPECT_EQ(std::bit_cast<uint32_t>(in.GetFloat("f" + std::to_string(bits), 12.5f)), bits);
    for (int32_t v : kInts) EXPECT_EQ(in.GetInt("i" + std::to_string(v), 77), v);
    EXPECT_FALSE(in.IsDirty());

    // What was loaded writes back byte for byte.
    std::string first = ReadBytes(file);
    ASSERT_TRUE(in.Save());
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
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_FALSE(s.IsDirty());
    EXPECT_TRUE(Entries().empty());

    WriteGoodFile(file);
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
    fs::current_path(dir);
    KeyValueStore s;
    s.SetInt("coins", 5);
    for (double t = 0; t < 5; t += 0.5) s.Tick(t);
    EXPECT_TRUE(s.Save());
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
    for (size_t len = 0; len < good.size(); ++len) damaged.push_back(good.substr(0, len));
    for (size_t at = 0; at < good.size(); ++at)
        for (uint8_t mask : {0x01, 0x80, 0xff}) {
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
        fs::remove(kept);
    }
}

TEST_F(KeyValueStoreDisk, RepeatedDamagePicksNextFreeName) {
    WriteBytes(file, "first damage");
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
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
    WriteBytes(file, "damaged");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    KeyValueStore s(Path());
    EXPECT_FALSE(s.Load());
    EXPECT_TRUE(HasStoreError(log, "could not be moved aside"));
    s.SetInt("coins", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(ReadBytes(file), "damaged");

    // Once the directory is writable again the damaged copy moves aside before the save.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(ReadBytes(Path() + ".damaged-1"), "damaged");
    KeyValueStore in(Path());
    EXPECT_TRUE(in.Load());
    EXPECT_EQ(in.GetInt("coins"), 1);
}

// A failed save keeps the old file byte for byte, leaves no temporary file and stays dirty.
class KeyValueStoreSaveFailure : public KeyValueStoreDisk {
protected:
    void ExpectFailedSave(const fs::path& target, const std::string& oldBytes) {
        LogCapture log;
        KeyValueStore s(target.string());
        ASSERT_TRUE(s.Load());
        s.SetString("name", "changed");
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(HasStoreError(log, "save failed"));
        EXPECT_TRUE(s.IsDirty());
        EXPECT_EQ(s.SaveCount(), 0);
        EXPECT_EQ(s.GetString("name"), "changed");
        if (!oldBytes.empty()) {
            EXPECT_EQ(ReadBytes(target), oldBytes);
        }
        EXPECT_FALSE(fs::is_regular_file(target.string() + ".tmp"));
    }
};

TEST_F(KeyValueStoreSaveFailure, ParentIsARegularFile) {
    WriteBytes(dir / "blocker", "not a directory");
    ExpectFailedSave(dir / "blocker" / "sub" / "prefs.kv", "");
    EXPECT_EQ(ReadBytes(dir / "blocker"), "not a directory");
}

TEST_F(KeyValueStoreSaveFailure, TempNameTakenByADirectory) {
    std::string old = WriteGoodFile(file);
    fs::create_directories(Path() + ".tmp/inside");
    ExpectFailedSave(file, old);
}

TEST_F(KeyValueStoreSaveFailure, DirectoryNotWritable) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
    std::string old = WriteGoodFile(file);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    ExpectFailedSave(file, old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

TEST_F(KeyValueStoreSaveFailure, DiskFullMidWrite) {
    std::string old = WriteGoodFile(file);
    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        // A file size limit makes write() fail part way, the way a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
        LogCapture log;
        KeyValueStore s(Path());
        if (!s.Load()) _exit(11);
        s.SetString("name", std::string(1 << 20, 'n'));
        if (s.Save()) _exit(12);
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
    s.Tick(11.0);
    EXPECT_EQ(s.SaveCount(), 1);
    EXPECT_FALSE(s.IsDirty());
    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.GetInt("coins"), 5);

    for (double t = 11.0; t < 20.0; t += 0.25) s.Tick(t);
    EXPECT_EQ(s.SaveCount(), 1);  // nothing changed, nothing written
}

TEST_F(KeyValueStoreDisk, LaterChangesDoNotPostponeAutosave) {
    KeyValueStore s(Path());
    s.Tick(0.0);
    s.SetInt("coins", 1);
    s.Tick(0.6);
    if (s.SaveCount() != 0) GTEST_SKIP() << "the wall clock rule saved first";
    s.SetInt("coins", 2);
    s.Tick(1.0);
    EXPECT_EQ(s.SaveCount(), 1);
    KeyValueStore in(Path());
    ASSERT_TRUE(in.Load());
    EXPECT_EQ(in.GetInt("coins"), 2);
}

TEST_F(KeyValueStoreDisk, WallClockSavesWhenSimulatedTimeStalls) {
    KeyValueStore s(Path());
    s.Tick(3.0);
    s.SetInt("coins", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    s.Tick(3.0);
    EXPECT_EQ(s.SaveCount(), 1);
    EXPECT_FALSE(s.IsDirty());
}

TEST_F(KeyValueStoreDisk, FailingAutosaveRetriesOncePerSecond) {
    WriteBytes(dir / "blocker", "");
    LogCapture log;
    KeyValueStore s((dir / "blocker" / "prefs.kv").string());
    s.Tick(0.0);
    s.SetInt("coins", 1);
    auto start = std::chrono::steady_clock::now();
    s.Tick(1.0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    s.Tick(1.5);
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(450)) {
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    s.Tick(2.0);
    EXPECT_GE(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(s.IsDirty());
}

std::string Payload(int32_t n) {
    // Sizes vary so that a kill can land inside a long write as well as a short one.
    auto fill = static_cast<char>('a' + n % 26);
    return std::to_string(n) + std::string(static_cast<size_t>(n % 7) * 9000, fill);
}

TEST_F(KeyValueStoreDisk, SurvivesBeingKilledWhileSaving) {
    int32_t last = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        Child child;
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(ready[0]);
            LogCapture quiet;
            KeyValueStore s(Path());
            if (!s.Load()) _exit(2);
            int32_t n = s.GetInt("counter");
            for (int i = 0;; ++i) {
                s.SetInt("counter", ++n);
                s.SetString("payload", Payload(n));
                s.Tick(i * 0.3);
                if (i % 2 == 1 && !s.Save()) _exit(3);
                if (i == 4 && write(ready[1], "r", 1) != 1) _exit(4);
            }
        }
        close(ready[1]);
        char c = 0;
        ssize_t got = read(ready[0], &c, 1);
        close(ready[0]);
        ASSERT_EQ(got, 1) << "the writer stopped before saving";
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + 30 * round));
        kill(child.pid, SIGKILL);
        int status = child.Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited on its own: " << status;

        KeyValueStore s(Path());
        ASSERT_TRUE(s.Load());
        int32_t counter = s.GetInt("counter", -1);
        EXPECT_GT(counter, last);
        EXPECT_EQ(s.GetString("payload"), Payload(counter));  // both keys from the same save
        last = counter;
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.kv"});
}

}  // namespace
