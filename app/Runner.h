// The headless runner: registers the scenes, boots build index 0 and steps the frame loop
// with a fixed frame step, printing a status line every 10 simulated seconds.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

struct RunnerOptions {
    double seconds = 120.0;  // simulated seconds to run
    uint64_t seed = 1;
    std::string savePath;    // empty: the user's data directory
    double fps = 60.0;
};

/// Parses the command line; on a bad or help request writes to `err` and returns false with
/// `exitCode` set.
bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, std::ostream& out, int& exitCode);

/// Runs the game headless for `options.seconds`; raises quit at the end so the store is written.
int RunGame(const RunnerOptions& options, std::ostream& out);
