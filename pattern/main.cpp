/*
 * Entry point of the pattern program: it accepts only a help flag, prints usage and rejects any
 * other argument, then runs the program on the current working folder and returns its exit status,
 * with faults written to standard error.
 */
#include "pattern/PatternProgram.h"

#include <filesystem>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: pattern\n"
    "Reads PATTERN.IN in the current folder and writes PATTERN.OUT there: the\n"
    "probability of each listed response pattern under each covariate profile.\n"
    "Prints nothing on success; a fault in PATTERN.IN is reported here with its\n"
    "line and column, and the exit status is then 4.\n";

} // namespace

int main(int argc, char* argv[])
{
    // Only argv[1] is examined, so with the help flag any further arguments are ignored.
    if (argc > 1) {
        const std::string_view argument = argv[1];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage << std::flush;
            // Checking the stream after the flush catches a closed or full standard output, which
            // turns the help request into a failure.
            if (!std::cout) {
                std::cerr << "pattern: cannot write to standard output\n";
                return pattern::PatternProgram::kFailure;
            }
            return pattern::PatternProgram::kSuccess;
        }
        std::cerr << "pattern: takes no arguments (found \"" << argument << "\")\n" << kUsage;
        return pattern::PatternProgram::kFailure;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) {
        std::cerr << "pattern: cannot determine the current folder: " << error.message() << "\n";
        return pattern::PatternProgram::kFailure;
    }
    return pattern::PatternProgram(folder).Run(std::cerr);
}
