/*
 * Hands arguments and standard streams to RunMain, returning its status.
 */
#include <iostream>

#include "app/Runner.h"

int main(int argc, char** argv) { return RunMain(argc, argv, std::cout, std::cerr); }
