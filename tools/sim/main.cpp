// Plays the game headless, by the built-in bot or random input, and prints one line about the run.
#include "Simulation.h"

#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::cerr << "brinefall-sim: " << error << "\n" << Usage();
        return 2;
    }
    if (options.help) {
        std::cout << Usage();
        return 0;
    }
    const std::unique_ptr<CDriver> driver = MakeDriver(options);
    return RunSimulation(options, *driver, std::cout, std::cerr);
}
