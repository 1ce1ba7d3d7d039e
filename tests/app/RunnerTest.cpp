/*
 * Drives the command-line program through its entry point and judges it by exit status, its two
 * output streams and the save it leaves behind. Refused options and unusable save paths give 2, a
 * save that is locked or cannot be written gives 1, and an interrupted run gives 128 plus the
 * signal number. Runs that play the game keep their save in a temporary directory, often prepared
 * or read back through a key-value store of the test's own. Only the signal test needs a child
 * process; the others call the program directly.
 */
#include "app/Runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/KeyValueStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// The pointers lead into the caller's strings with their const cast away, so the program may read
// its arguments but must not write to them.
Outcome RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("parkgame")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    std::ostringstream out, err;
    Outcome o;
    o.status = RunMain(static_cast<int>(argv.size()), argv.data(), out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no fixed order, so the names are sorted to make two listings comparable.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts line ends, so a message without its final newline counts as 0 and a check for one line
// also proves that the line was finished.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(Runner, SameSeedPrintsTheSameOutputAndReachesThePark) {
    TempDir dir;
    auto run = [&](const std::string& name) {
        Outcome o = RunProgram({"--seconds", "30", "--seed", "7", "--save", dir.Path() + "/" + name});
        EXPECT_EQ(o.status, 0);
        // The save path differs between the two runs; drop the first line that names it.
        return o.out.substr(o.out.find('\n') + 1);
    };
    std::string first = run("a.kv");
    std::string second = run("b.kv");
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("first start: a new game begins (nothing saved before)"), std::string::npos);
    EXPECT_NE(first.find("loading 100%"), std::string::npos);
    EXPECT_NE(first.find("status: t=30.0s mode=boat level 1 scene=1 (Park)"), std::string::npos);
    EXPECT_NE(first.find("; save: ok\n"), std::string::npos);
}

TEST(Runner, EachBadOptionIsRefusedWithOneLineNamingItAndNothingIsWritten) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;  // all of these are in the one line
    };
    const std::string seconds = "from 0 to 1000000000000", fps = "from 1 to 1000",
                      seed = "from 0 to 18446744073709551615";
    // Several rows lie just past a bound: 1000000000001 is one above the limit for seconds, and
    // 18446744073709551616 is one above the largest 64-bit seed. Not-a-number needs its own rows
    // because it compares false with both bounds. A leading space and hexadecimal are forms the
    // standard number parsers can accept, yet here they must be refused.
    const std::vector<Case> cases = {
        {{"--seconds", "abc"}, {"--seconds 'abc'", seconds}},
        {{"--seconds", "-1"}, {"--seconds '-1'", seconds}},
        {{"--seconds", "inf"}, {"'inf'", seconds}},
        {{"--seconds", "nan"}, {"'nan'", seconds}},
        {{"--seconds", "1e300"}, {"'1e300'", seconds}},
        {{"--seconds", "1e12.5"}, {"'1e12.5'", seconds}},
        {{"--seconds", "1000000000001"}, {"'1000000000001'", seconds}},
        {{"--seconds", " 5"}, {"' 5'", seconds}},
        {{"--seconds", "0x10"}, {"'0x10'", seconds}},
        {{"--seconds", ""}, {"--seconds ''", seconds}},
        {{"--fps", "0"}, {"--fps '0'", fps}},
        {{"--fps", "1000.5"}, {"'1000.5'", fps}},
        {{"--fps", "-60"}, {"'-60'", fps}},
        {{"--fps", "nan"}, {"'nan'", fps}},
        {{"--seed", "-1"}, {"--seed '-1'", seed}},
        {{"--seed", "1.5"}, {"'1.5'", seed}},
        {{"--seed", "1e3"}, {"'1e3'", seed}},
        {{"--seed", "18446744073709551616"}, {"'18446744073709551616'", seed}},
        {{"--seed", "99999999999999999999999"}, {"'99999999999999999999999'", seed}},
        {{"--save", ""}, {"--save ''", "not empty"}},
        {{"--bogus", "1"}, {"unknown option '--bogus'", "--seconds, --seed, --fps, --save"}},
        {{"--seconds=5"}, {"unknown option '--seconds=5'"}},
        {{"stray"}, {"unexpected argument 'stray'"}},
        {{"--seconds", "5", "extra"}, {"unexpected argument 'extra'"}},
        {{"--seconds"}, {"--seconds needs a value", seconds}},
        {{"--seed"}, {"--seed needs a value", seed}},
    };
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.kv";
    for (const Case& c : cases) {
        // The save path goes first, so that an option without its value is still the last
        // argument. It also points into the empty directory, where a file written despite the
        // refusal would show up.
        std::vector<std::string> args{"--save", save};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(c.args));
        Outcome o = RunProgram(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(Lines(o.err), 1u) << o.err;
        EXPECT_TRUE(o.err.starts_with("parkgame: ")) << o.err;
        for (const std::string& part : c.said) EXPECT_NE(o.err.find(part), std::string::npos) << o.err;
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

TEST(Runner, BoundsOfEachRangeAreAcceptedAndTheHelpStatesThem) {
    struct Case {
        std::vector<std::string> args;
        double seconds, fps;
        uint64_t seed;
    };
    // Options a row does not name must come out at their defaults: 120 seconds, 60 frames per
    // second and seed 1. The numbers are exact in a double, so plain equality is enough.
    const std::vector<Case> cases = {
        {{"--seconds", "0"}, 0.0, 60.0, 1},
        {{"--seconds", "1e12"}, 1e12, 60.0, 1},
        {{"--seconds", "2.5", "--fps", "1"}, 2.5, 1.0, 1},
        {{"--fps", "1000", "--seed", "0"}, 120.0, 1000.0, 0},
        {{"--seed", "18446744073709551615"}, 120.0, 60.0, UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<char*> argv{const_cast<char*>("parkgame")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        RunnerOptions options;
        std::ostringstream out, err;
        // Starts at a value the parser should not leave, so the 0 expected below proves that it
        // was set.
        int exitCode = -1;
        // Only the parser is called here; a real run of 1e12 simulated seconds would not end in
        // any useful time.
        ASSERT_TRUE(ParseRunnerOptions(static_cast<int>(argv.size()), argv.data(), options, out, err, exitCode));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(options.seconds, c.seconds);
        EXPECT_EQ(options.fps, c.fps);
        EXPECT_EQ(options.seed, c.seed);
    }
    Outcome help = RunProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* range : {"from 0 to 1000000000000", "from 1 to 1000", "18446744073709551615",
                              "./parkgame-prefs.kv when HOME", "130 or 143"})
        EXPECT_NE(help.out.find(range), std::string::npos) << range;
}

TEST(Runner, StatusLineNamesTheMode) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> saved;
        const char* status;
        bool waitsInTheBoatLevel;
    };
    // An empty list means no save file at all, not an empty one. In the last row the saved LevelNo
    // of 2 counts finished levels, so the status names level 3; that row has no Gameplay key,
    // unlike the park row.
    const std::vector<Case> cases = {
        {"fresh start", {}, "mode=boat level 1 scene=1 (Park) money=0", true},
        {"past the tutorial", {{"isFirstStart", 1}, {"Tutorial", 1}, {"Gameplay", 1}, {"dollar", 40}},
         "mode=park scene=1 (Park) money=40 visitors=", false},
        {"two boat levels done", {{"isFirstStart", 1}, {"Tutorial", 1}, {"LevelNo", 2}}, "mode=boat level 3 scene=1 (Park)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string save = dir.Path() + "/prefs.kv";
        if (!c.saved.empty()) {
            // The store lives in this block only, so it is closed before the run opens the same
            // file.
            engine::KeyValueStore store(save);
            for (const auto& [key, value] : c.saved) store.SetInt(key, value);
            ASSERT_TRUE(store.Save());
        }
        Outcome o = RunProgram({"--seconds", "20", "--save", save});
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.out.find(std::string("status: t=20.0s ") + c.status), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.saved.empty() ? "no save there yet; a new game starts" : "saved progress loaded"),
                  std::string::npos);
        // Compares presence with the flag, so the waiting message must also be absent when the run
        // is in the park.
        EXPECT_EQ(o.out.find("the run waited in boat level") != std::string::npos, c.waitsInTheBoatLevel) << o.out;
    }
}

TEST(Runner, SavePathThatIsNotARegularFileIsRefusedWithStatusTwo) {
    struct Case {
        const char* name;
        void (*make)(const std::string&);
    };
    // A plain open of a fifo for reading blocks until a writer comes, so that row would hang if
    // the kind of file were not checked first. The link to the null device shows that the link's
    // target is judged, and needs no rights to create a device.
    const std::vector<Case> cases = {
        {"directory", [](const std::string& p) { fs::create_directories(p + "/keep"); }},
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string save = dir.Path() + "/save";
        c.make(save);
        const auto before = Entries(dir.Path());
        Outcome o = RunProgram({"--seconds", "5", "--save", save});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(Lines(o.err), 1u) << o.err;
        EXPECT_NE(o.err.find("cannot use the save: " + save + " is a"), std::string::npos) << o.err;
        EXPECT_EQ(o.out.find("summary"), std::string::npos);
        // The directory row holds a child entry, so this comparison would also notice a refusal
        // that emptied or replaced what was there.
        EXPECT_EQ(Entries(dir.Path()), before);
    }
}

TEST(Runner, SecondGameOnOneSaveIsRefusedAtStart) {
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.kv";
    // Plays the part of the other game. It is opened with the extra argument that the other stores
    // in these tests leave out, and must stay in scope until the run has been refused.
    engine::KeyValueStore running(save, true);
    ASSERT_TRUE(running.Load());
    Outcome o = RunProgram({"--seconds", "5", "--save", save});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("in use by another running game"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(save));
}

TEST(Runner, SaveThatFailsMakesTheSummarySaySoAndStatusOne) {
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.kv";
    // This run leaves a valid save, so the later failure comes from writing and not from loading.
    ASSERT_EQ(RunProgram({"--seconds", "5", "--save", save}).status, 0);
    // Two boat levels more than the save says: the run has progress to write and cannot.
    {
        engine::KeyValueStore store(save);
        ASSERT_TRUE(store.Load());
        store.SetInt("LevelNo", 2);
        ASSERT_TRUE(store.Save());
    }
    // Kept to show at the end that a failed save leaves the old progress byte for byte, neither
    // cut short nor half replaced.
    const std::string before = ReadBytes(save);
    fs::permissions(save, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Outcome o = RunProgram({"--seconds", "5", "--save", save, "--seed", "3"});
    fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write);
    // A fresh boat level writes its keys; none of that can reach the read-only file.
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_NE(o.out.find("; save: FAILED"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("save: ok"), std::string::npos);
    EXPECT_EQ(ReadBytes(save), before);
}

TEST(Runner, RunWithNothingToSaveSaysSo) {
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.kv";
    Outcome first = RunProgram({"--seconds", "5", "--save", save});
    EXPECT_NE(first.out.find("; save: ok\n"), std::string::npos) << first.out;
    // The save already exists and zero seconds give the game no time to change it, so the summary
    // must use other words than after a successful write.
    Outcome second = RunProgram({"--seconds", "0", "--save", save});
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.out.find("; save: nothing needed saving"), std::string::npos) << second.out;
}

TEST(Runner, SymlinkedSaveIsWrittenThroughAndTheLinkStays) {
    TempDir dir;
    fs::create_directories(dir.Path() + "/real");
    const std::string link = dir.Path() + "/prefs.kv";
    // The target is relative to the link's own directory and does not exist yet, so the run has to
    // create it through the link. Renaming a finished temporary file onto the link's path would
    // instead replace the link with a regular file.
    fs::create_symlink("real/game.kv", link);
    ASSERT_EQ(RunProgram({"--seconds", "5", "--save", link}).status, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    engine::KeyValueStore real(dir.Path() + "/real/game.kv");
    ASSERT_TRUE(real.Load());
    EXPECT_EQ(real.GetInt("isFirstStart"), 1);
}

TEST(Runner, InterruptedRunSavesAndExitsWithTheSignalsStatus) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const std::string save = dir.Path() + "/prefs.kv";
        // The signal goes to a child, so the test process is not interrupted. With 1e9 simulated
        // seconds to play, the child is not expected to finish by itself.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::ostringstream sink;
            std::vector<std::string> args{"parkgame", "--seconds", "1e9", "--save", save};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            // Leaves without running the exit handlers or flushing the stream buffers that the
            // child inherited from the test process.
            _exit(RunMain(static_cast<int>(argv.size()), argv.data(), sink, sink));
        }
        // The first autosave shows the frame loop (and its signal handlers) is running.
        for (int i = 0; i < 3000 && !fs::exists(save); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The wait above ends after at most 3000 steps of 10 ms, about 30 seconds, and the signal
        // is sent even if no save has appeared.
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        // Tells a normal exit from death by the signal itself, which is what an unhandled signal
        // would cause.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // SIGINT is 2 and SIGTERM 15, which gives the 130 and 143 named in the help.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        engine::KeyValueStore store(save);
        ASSERT_TRUE(store.Load());
        EXPECT_EQ(store.LastLoad(), engine::KeyValueStore::LoadResult::Loaded);
        EXPECT_FALSE(fs::exists(save + ".tmp"));
    }
}

}  // namespace
