/*
 * Hands the arguments and standard streams to run_cli, whose result becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    return zefa::run_cli(args, std::cout, std::cerr);
}
