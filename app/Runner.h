// The headless runner: parses the command line, registers the scenes, boots build index 0 and
// steps the frame loop with a fixed frame step, printing a status line every 10 simulated
// seconds and a summary at the end. Quit is raised at the end (and on SIGINT / SIGTERM), so the
// store writes the last state before the program exits.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

struct RunnerOptions {
    double seconds = 120.0;  // simulated seconds to run
    uint64_t seed = 1;
    std::string savePath;    // empty: the user's data directory
    double fps = 60.0;
    std::string eventsPath;        // empty: analytics events are not written out
    std::string remoteConfigPath;  // empty: remote-configuration fetches get the default answer
    bool autoplay = false;         // the scripted player plays, and the run checks itself every frame
};

/// The largest --seconds: its tick count (and one more frame) still fits the tick clock.
inline constexpr double kMaxRunSeconds = 1e12;

/// Parses the command line. On --help writes the help to `out`; on a bad option writes one line
/// to `err`. Returns false in both cases, with `exitCode` set (0 for help, 2 for a bad option).
bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, std::ostream& out, std::ostream& err,
                        int& exitCode);

/// Runs the game headless for `options.seconds`; raises quit at the end so the store is written.
/// Returns the exit status: 0, 1 when a save failed or the save cannot be used, 2 when the save
/// path is not a regular file, 128 + the signal when interrupted.
int RunGame(const RunnerOptions& options, std::ostream& out, std::ostream& err);

/// The whole program: options, then the run.
int RunMain(int argc, char** argv, std::ostream& out, std::ostream& err);
