/*
 * Parses the command line, then plays one headless run and reports how it ended through text and
 * an exit status. RunMain passes on to RunGame only when parsing succeeds; RunGame builds the
 * world, gives up early if the store is refused, and otherwise steps frames until the tick target
 * or a signal. The signal handler talks to the loop only through gStopSignal, and log lines take
 * their time from the world through worldPtr. Quit must be raised before the summary, because the
 * save text and the exit status both read what the store looks like after it.
 */
#include "app/Runner.h"

#include <memory>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cmath>
#include <ostream>
#include <string_view>

#include "app/AutoPlayer.h"
#include "app/PlayChecks.h"
#include "content/Scenes.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "sdk/Analytics.h"
#include "sdk/OnlineServices.h"

namespace {

// An interrupt ends the run at the next frame, so quit is still raised and the store written.
volatile std::sig_atomic_t gStopSignal = 0;
// Storing to a volatile sig_atomic_t is one of the few things a signal handler may do, so printing
// and saving are left to RunGame once its loop has ended.
void RequestStop(int signal) { gStopSignal = signal; }

// The ranges given here are also enforced in ParseRunnerOptions and worded again in its option
// table, so a changed limit has to be changed in each place.
const char* kHelp =
    "parkgame: runs the park game headless with a fixed frame step and a seeded random source,\n"
    "so a run with the same options prints the same lines every time.\n"
    "\n"
    "Options (each takes one value, but --autoplay and --help):\n"
    "  --seconds N   simulated seconds to run: a finite number from 0 to 1000000000000\n"
    "                (default 120)\n"
    "  --seed S      seed of the engine-wide random source: a whole number from 0 to\n"
    "                18446744073709551615 (default 1)\n"
    "  --fps F       frames per simulated second: a number from 1 to 1000 (default 60)\n"
    "  --save PATH   the file of the saved progress (default: $XDG_DATA_HOME/parkgame/prefs.kv,\n"
    "                else ~/.local/share/parkgame/prefs.kv, else ./parkgame-prefs.kv when HOME\n"
    "                is unset). It must be a regular file or not exist yet; a symbolic link to\n"
    "                one is written through. A damaged file is kept as PATH.damaged-N and a new\n"
    "                game starts; PATH.lock keeps a second game off the same file.\n"
    "  --events FILE appends every analytics event the game sends, once its analytics service\n"
    "                is up, to FILE: one JSON line each, {\"t\": simulated seconds, \"event\": name}\n"
    "  --remote-config FILE\n"
    "                answers the remote configuration from FILE, a JSON object of named values\n"
    "                such as {\"timedelay\": 45}; a missing, unreadable or malformed file is\n"
    "                reported and the default answer is used (default: the default answer)\n"
    "  --autoplay    a scripted player plays: it follows the guidance arrow and the onboarding,\n"
    "                serves, collects, buys, hires, sails and takes some offers (seeded), using\n"
    "                only the touch stick, the drive control and the buttons on screen; the status\n"
    "                line adds the segments bought and the boat levels finished, the summary the\n"
    "                economy (when each segment was bought and each level finished, the money\n"
    "                earned by source), and every frame is checked: a visitor out of place or money\n"
    "                that appears or vanishes is an error line\n"
    "  --help        this text\n"
    "\n"
    "Without saved progress a new game starts (in the first boat level); nothing else is touched.\n"
    "A status line (mode, scene, money, visitors) is printed every 10 simulated seconds and a\n"
    "summary at the end, which says whether the progress was saved.\n"
    "\n"
    "Exit status: 0 done; 1 a save failed, or the save cannot be read or is in use by another\n"
    "running game; 2 a bad option, or a save path that is a directory, device, FIFO or socket;\n"
    "130 or 143 stopped by SIGINT or SIGTERM (the progress is saved first).\n";

// A decimal number, nothing before or after it (no spaces, no hex, no "inf" or "nan").
bool ParseDecimal(std::string_view text, double& out) {
    // strtod by itself would take leading spaces, hex, "inf" and "nan", so the character set is
    // checked first: "1e3" goes through, "0x10" stops at the x.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // The end pointer catches text that is only partly a number, such as "1-2", where strtod stops
    // after the 1; errno catches "1e999". `out` is written even on failure, so it means something
    // only when this returns true.
    return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

// strtoull accepts a sign and wraps "-1" to a huge value, hence the digits-only test. The largest
// 64-bit value has 20 digits, but so does 18446744073709551616, one more than it; that one passes
// the length test and is refused through errno. `out` stays untouched on failure.
bool ParseWhole(std::string_view text, uint64_t& out) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    std::string s(text);
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno != 0) return false;
    out = v;
    return true;
}

// Pads to eight characters so log lines align: 12.5 becomes "  12.500". Longer times widen the
// column; the largest allowed run needs 17 characters, well within the buffer.
std::string FormatTime(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8.3f", seconds);
    return buf;
}

// "boot" before the park scene, then "park" or the boat level being played (counted from 1).
// The boat root is shown for as long as a boat level runs (the flag alone covers only the
// first-run tutorial).
std::string Mode() {
    const ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return "boot";
    const engine::SceneObject* boat = park->BoatScene.Get();
    // The level number is part of the text, so going from one boat level to the next also counts
    // as a mode change in RunGame, which compares these strings.
    if (static_cast<bool>(ParkManager::isBoatScene) || (boat != nullptr && boat->activeInHierarchy()))
        return "boat level " + std::to_string(GameConstants::GetLevelNoUnlock() + 1);
    return "park";
}

std::string StatusLine(engine::World& world, const AutoPlayer* player) {
    char buf[240];
    int n = std::snprintf(buf, sizeof buf, "status: t=%.1fs mode=%s scene=%d (%s) money=%d",
                          engine::Clock::ToSeconds(world.clock.realTicks), Mode().c_str(), world.ActiveSceneIndex(),
                          world.ActiveSceneName().c_str(), GameConstants::GetMoney());
    // snprintf returns the length it wanted, not what it wrote, so n at or past the buffer size
    // means the first part was cut. Appending then would start outside the buffer and make the
    // remaining size wrap around.
    if (const ParkManager* park = ParkManager::instance.Get(); park != nullptr && n > 0 && n < static_cast<int>(sizeof buf))
        std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " visitors=%zu outside=%zu inside=%zu",
                      park->TotalNPCListInPark.size(), park->OutsideParkBuffer.size(), park->InsideParkBuffer.size());
    std::string line = buf;
    if (player != nullptr)
        line += " segment=" + std::to_string(GameConstants::GetUnlockedSegments()) +
                " boat-level=" + std::to_string(GameConstants::GetLevelNoUnlock() + 1) + " doing=" + player->Doing();
    return line;
}

// RunGame asks for this only after a refused store has been turned away, so the default text does
// not have to cover refusals.
std::string LoadedText(const engine::KeyValueStore& store) {
    switch (store.LastLoad()) {
        case engine::KeyValueStore::LoadResult::Loaded:
            return "saved progress loaded (" + std::to_string(store.Size()) + " keys)";
        case engine::KeyValueStore::LoadResult::Damaged:
            return "the save was damaged and is kept aside; a new game starts";
        default:
            return "no save there yet; a new game starts";
    }
}

// No counts: how many autosaves ran depends on the wall clock as well, and the text of one
// seed's runs stays the same.
std::string SaveText(const engine::KeyValueStore& store) {
    // Failure is tested before success, so earlier good saves cannot hide a later bad one. Called
    // after quit, a store that is still dirty holds changes that did not reach the file. RunGame
    // sets exit status 1 on the same condition, and the two must stay alike.
    if (store.FailedSaveCount() > 0 || store.IsDirty()) return "FAILED (see the store errors above)";
    if (store.SaveCount() == 0) return "nothing needed saving";
    return "ok";
}

// Holds the SIGINT and SIGTERM handlers for the length of the frame loop and puts the previous
// ones back on leaving it. The flag is cleared before the handlers go in: clearing it afterwards
// could lose a signal that had just arrived.
struct StopSignals {
    struct sigaction previousInt {}, previousTerm {};
    StopSignals() {
        gStopSignal = 0;
        struct sigaction stop {};
        stop.sa_handler = RequestStop;
        sigemptyset(&stop.sa_mask);
        sigaction(SIGINT, &stop, &previousInt);
        sigaction(SIGTERM, &stop, &previousTerm);
    }
    // gStopSignal is left as it is, since RunGame reads it after this object is gone.
    ~StopSignals() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
};

}  // namespace

// Options are stored as they are read, so `options` may be partly filled when this returns false.
// A repeated option keeps its last value. Reading stops at the first help request or error, so
// whichever comes first decides the result.
bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, std::ostream& out, std::ostream& err,
                        int& exitCode) {
    struct Option {
        std::string_view name;
        const char* allowed;
    };
    static constexpr Option kOptions[] = {
        {"--seconds", "a finite number of seconds from 0 to 1000000000000"},
        {"--seed", "a whole number from 0 to 18446744073709551615"},
        {"--fps", "a number of frames per second from 1 to 1000"},
        {"--save", "a file path, not empty"},
        {"--events", "a file path, not empty"},
        {"--remote-config", "a file path, not empty"},
    };
    // Set to 2 up front so that every error return below can leave it alone; only help and a
    // complete parse change it to 0.
    exitCode = 2;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << kHelp;
            exitCode = 0;
            return false;
        }
        if (arg == "--autoplay") {
            options.autoplay = true;
            continue;
        }
        const Option* option = nullptr;
        for (const Option& o : kOptions)
            if (o.name == arg) option = &o;
        if (option == nullptr) {
            err << "parkgame: " << (arg.starts_with("-") ? "unknown option '" : "unexpected argument '") << arg
                << "'; the options are --seconds, --seed, --fps, --save, --events, --remote-config, --autoplay and --help\n";
            return false;
        }
        if (i + 1 >= argc) {
            err << "parkgame: " << arg << " needs a value: " << option->allowed << "\n";
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--save --autoplay"
        // names a file "--autoplay" and does not turn the player on.
        std::string_view value = argv[++i];
        double number = 0.0;
        uint64_t whole = 0;
        bool ok = false;
        if (arg == "--seconds") {
            ok = ParseDecimal(value, number) && number >= 0.0 && number <= kMaxRunSeconds;
            if (ok) options.seconds = number;
        } else if (arg == "--fps") {
            ok = ParseDecimal(value, number) && number >= 1.0 && number <= 1000.0;
            if (ok) options.fps = number;
        } else if (arg == "--seed") {
            ok = ParseWhole(value, whole);
            if (ok) options.seed = whole;
        } else {
            // Every table entry without a branch of its own lands here, and the last choice is the
            // remote configuration path. A new option therefore needs its own case as well as a
            // table row.
            ok = !value.empty();
            std::string& path = arg == "--save"     ? options.savePath
                                : arg == "--events" ? options.eventsPath
                                                    : options.remoteConfigPath;
            if (ok) path = std::string(value);
        }
        if (!ok) {
            err << "parkgame: " << arg << " '" << value << "' is not allowed: " << option->allowed << "\n";
            return false;
        }
    }
    exitCode = 0;
    return true;
}

int RunGame(const RunnerOptions& options, std::ostream& out, std::ostream& err) {
    std::string savePath = options.savePath.empty() ? engine::KeyValueStore::DefaultPath() : options.savePath;
    // Declared before the sink, which captures it by reference. It is null until the world is
    // built, so lines logged during construction show time 0.
    engine::World* worldPtr = nullptr;
    // Log lines carry simulated time, so two runs with one seed print the same text.
    engine::Log::SetSink([&out, &worldPtr](const engine::LogLine& line) {
        double t = worldPtr ? engine::Clock::ToSeconds(worldPtr->clock.realTicks) : 0.0;
        const char* level = line.level == engine::LogLevel::Info ? "" : (line.level == engine::LogLevel::Warning ? "warning: " : "error: ");
        out << "[" << FormatTime(t) << "] " << level << line.tag << ": " << line.text << "\n";
    });
    int exitCode = 0;
    {
        engine::World world({.seed = options.seed, .fps = options.fps, .storePath = savePath, .storeExclusive = true});
        worldPtr = &world;
        engine::KeyValueStore& store = world.Store();
        // Nothing has been loaded or stepped yet, so a refused store ends the run without a
        // summary. The sink refers to locals of this call and has to be removed on this return
        // too.
        if (store.IsRefused()) {
            err << "parkgame: cannot use the save: " << store.LoadError() << "\n";
            worldPtr = nullptr;
            engine::Log::SetSink(nullptr);
            return store.LastLoad() == engine::KeyValueStore::LoadResult::NotAFile ? 2 : 1;
        }
        out << "parkgame: seed " << options.seed << ", " << options.fps << " fps, " << options.seconds
            << " s, save " << savePath << ": " << LoadedText(store) << "\n";
        if (!options.eventsPath.empty()) sdk::Analytics::WriteEventsTo(options.eventsPath);
        if (!options.remoteConfigPath.empty()) sdk::OnlineServices::AnswerFromFile(options.remoteConfigPath);
        RegisterScenes(world);
        world.LoadSceneNow(0);

        // Time is compared in whole ticks, which do not drift as added fractions of a second
        // would. The loop tests before each step, so a run can pass `end` by less than one frame.
        const int64_t end = engine::Clock::ToTicks(options.seconds);
        const int64_t statusEvery = engine::Clock::ToTicks(10.0);
        int64_t nextStatus = statusEvery;
        std::string mode = Mode();
        std::string firstBoatMode;
        std::unique_ptr<AutoPlayer> player;
        if (options.autoplay) player = std::make_unique<AutoPlayer>(world);
        MoneyLedger ledger;
        int64_t brokenFrames = 0;
        int shownProblems = 0;
        std::string lastProblems;
        {
            StopSignals signals;
            while (world.clock.realTicks < end && gStopSignal == 0) {
                // The player acts before the step so that its input is there for that frame, and
                // observes after it, when the results can be seen. The checks also need the
                // finished frame.
                if (player) player->Act();
                world.Step();
                if (player) {
                    player->Observe();
                    std::string problems;
                    if (const ParkManager* park = ParkManager::instance.Get()) {
                        problems = VisitorPlaceProblems(world, *park);
                        problems += ledger.Check(world);
                    }
                    // A problem is shown when it starts or changes (the first 20); the summary counts
                    // every frame that had one.
                    if (!problems.empty()) ++brokenFrames;
                    // With problems A, A, B, none, B over five frames, four frames count as broken
                    // and three lines are logged: the clean frame resets lastProblems, so the
                    // second B counts as new.
                    if (problems != lastProblems && !problems.empty() && ++shownProblems <= 20)
                        engine::Log::Error("autoplay", "frame " + std::to_string(world.clock.frameCount) + ": " + problems);
                    lastProblems = std::move(problems);
                }
                if (std::string now = Mode(); now != mode) {
                    mode = now;
                    if (firstBoatMode.empty() && mode.starts_with("boat")) {
                        firstBoatMode = mode;
                        out << "parkgame: the game starts in " << mode << " (no saved progress past it)\n";
                    }
                }
                if (world.clock.realTicks >= nextStatus) {
                    out << StatusLine(world, player.get()) << "\n";
                    // Moves on from the due time, not from the current one, so a line printed
                    // slightly after 10 s leaves the next one due at 20 s.
                    nextStatus += statusEvery;
                }
            }
        }
        // Copied once so that the message and the exit status speak of the same signal.
        const int stopSignal = gStopSignal;
        if (stopSignal != 0) out << "parkgame: interrupted by " << (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") << "; saving\n";
        world.RaiseQuit();
        out << "summary: ran " << FormatTime(engine::Clock::ToSeconds(world.clock.realTicks)) << " s in "
            << world.clock.frameCount << " frames; mode " << mode << "; scene " << world.ActiveSceneIndex() << " ("
            << world.ActiveSceneName() << "); money " << GameConstants::GetMoney() << "; save: " << SaveText(store)
            << "\n";
        if (player) {
            for (const std::string& line : player->SummaryLines()) out << line << "\n";
            out << "checks: " << brokenFrames << " frames broke an invariant\n";
        }
        if (!firstBoatMode.empty() && mode == firstBoatMode)
            out << "parkgame: the run waited in " << mode << " throughout; the park opens once a boat level is finished\n";
        if (store.FailedSaveCount() > 0 || store.IsDirty()) exitCode = 1;
        // Comes last so that an interrupt outranks a failed save: SIGINT is 2 and gives 130,
        // SIGTERM is 15 and gives 143. The summary still tells whether saving failed.
        if (stopSignal != 0) exitCode = 128 + stopSignal;
        // The world is destroyed at the end of this block while the sink is still in place.
        // Clearing the pointer first keeps a line logged during that teardown from reading the
        // clock of a dying world.
        worldPtr = nullptr;
    }
    engine::Log::SetSink(nullptr);
    return exitCode;
}

// A false from the parser is not necessarily an error: help also stops here, with status 0.
int RunMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    RunnerOptions options;
    int exitCode = 0;
    if (!ParseRunnerOptions(argc, argv, options, out, err, exitCode)) return exitCode;
    return RunGame(options, out, err);
}
