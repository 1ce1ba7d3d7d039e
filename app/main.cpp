#include <iostream>

#include "app/Runner.h"

int main(int argc, char** argv) {
    RunnerOptions options;
    int exitCode = 0;
    if (!ParseRunnerOptions(argc, argv, options, std::cout, exitCode)) return exitCode;
    return RunGame(options, std::cout);
}
