// Plays the game headless with the built-in bot and prints one line about the run.
#include "Bot.h"
#include "Simulation.h"

#include <iostream>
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
    CBot bot;
    return RunSimulation(options, bot, std::cout, std::cerr);
}
