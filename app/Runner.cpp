#include "app/Runner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "content/Scenes.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"

namespace {

// An interrupt ends the run at the next frame, so quit is still raised and the store written.
volatile std::sig_atomic_t gStopRequested = 0;
void RequestStop(int) { gStopRequested = 1; }

const char* kHelp =
    "parkgame: runs the park game headless with a fixed frame step.\n"
    "\n"
    "Options:\n"
    "  --seconds N   simulated seconds to run (default 120)\n"
    "  --seed S      seed of the engine-wide random source (default 1)\n"
    "  --save PATH   file of the saved progress (default: the user's data directory,\n"
    "                $XDG_DATA_HOME/parkgame/prefs.kv or ~/.local/share/parkgame/prefs.kv)\n"
    "  --fps F       frames per simulated second (default 60)\n"
    "  --help        this text\n"
    "\n"
    "A status line is printed every 10 simulated seconds and a summary at the end.\n";

bool ParseNumber(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0';
}

std::string FormatTime(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8.3f", seconds);
    return buf;
}

std::string StatusLine(engine::World& world) {
    char buf[200];
    int n = std::snprintf(buf, sizeof buf, "status: t=%.1fs scene=%d (%s) money=%d",
                          engine::Clock::ToSeconds(world.clock.realTicks), world.ActiveSceneIndex(),
                          world.ActiveSceneName().c_str(), GameConstants::GetMoney());
    if (const ParkManager* park = ParkManager::instance.Get(); park != nullptr && n > 0 && n < static_cast<int>(sizeof buf))
        std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " visitors=%zu outside=%zu inside=%zu",
                      park->TotalNPCListInPark.size(), park->OutsideParkBuffer.size(), park->InsideParkBuffer.size());
    return buf;
}

}  // namespace

bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, std::ostream& out, int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << kHelp;
            exitCode = 0;
            return false;
        }
        bool hasValue = i + 1 < argc;
        std::string_view value = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
        double number = 0.0;
        if (arg == "--seconds" && hasValue && ParseNumber(value, number) && number >= 0.0) {
            options.seconds = number;
        } else if (arg == "--seed" && hasValue && ParseNumber(value, number) && number >= 0.0) {
            options.seed = static_cast<uint64_t>(number);
        } else if (arg == "--fps" && hasValue && ParseNumber(value, number) && number >= 1.0 && number <= 1000.0) {
            options.fps = number;
        } else if (arg == "--save" && hasValue && !value.empty()) {
            options.savePath = std::string(value);
        } else {
            out << "parkgame: bad or incomplete option '" << arg << "'\n\n" << kHelp;
            exitCode = 2;
            return false;
        }
        ++i;
    }
    return true;
}

int RunGame(const RunnerOptions& options, std::ostream& out) {
    std::string savePath = options.savePath.empty() ? engine::KeyValueStore::DefaultPath() : options.savePath;
    engine::World* worldPtr = nullptr;
    // Log lines carry simulated time, so two runs with one seed print the same text.
    engine::Log::SetSink([&out, &worldPtr](const engine::LogLine& line) {
        double t = worldPtr ? engine::Clock::ToSeconds(worldPtr->clock.realTicks) : 0.0;
        const char* level = line.level == engine::LogLevel::Info ? "" : (line.level == engine::LogLevel::Warning ? "warning: " : "error: ");
        out << "[" << FormatTime(t) << "] " << level << line.tag << ": " << line.text << "\n";
    });
    int exitCode = 0;
    {
        engine::World world({.seed = options.seed, .fps = options.fps, .storePath = savePath});
        worldPtr = &world;
        out << "parkgame: seed " << options.seed << ", " << options.fps << " fps, " << options.seconds
            << " s, save " << savePath << "\n";
        RegisterScenes(world);
        world.LoadSceneNow(0);

        const int64_t end = engine::Clock::ToTicks(options.seconds);
        const int64_t statusEvery = engine::Clock::ToTicks(10.0);
        int64_t nextStatus = statusEvery;
        gStopRequested = 0;
        auto previousInt = std::signal(SIGINT, RequestStop);
        auto previousTerm = std::signal(SIGTERM, RequestStop);
        while (world.clock.realTicks < end && gStopRequested == 0) {
            world.Step();
            if (world.clock.realTicks >= nextStatus) {
                out << StatusLine(world) << "\n";
                nextStatus += statusEvery;
            }
        }
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
        if (gStopRequested != 0) out << "parkgame: interrupted\n";
        world.RaiseQuit();
        out << "summary: ran " << FormatTime(engine::Clock::ToSeconds(world.clock.realTicks)) << " s in "
            << world.clock.frameCount << " frames; scene " << world.ActiveSceneIndex() << " ("
            << world.ActiveSceneName() << "); money " << GameConstants::GetMoney() << "; saved "
            << (world.Store().IsDirty() ? "FAILED" : "ok") << "\n";
        if (world.Store().IsDirty()) exitCode = 1;
        worldPtr = nullptr;
    }
    engine::Log::SetSink(nullptr);
    return exitCode;
}
