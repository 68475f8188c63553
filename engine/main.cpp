/*
 * Command-line entry of the engine. It accepts exactly one argument, or --help and -h, which print
 * the usage and exit with the status of a completed fit. A path given with its ".brv" ending is
 * turned into the base name, and the run is handed to RunEngine with the real disk files, whose
 * exit status is returned.
 */
#include "engine/EngineRun.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: BREVOL BASE\n"
    "Fits the multivariate probit model with latent factors to the engine input\n"
    "file BASE.brv and writes BASE.out (the report), BASE.sum, BASE.prm, BASE.pri\n"
    "and BASE.tab beside it. Exit status 0 after a fit (BASE.sum says whether it\n"
    "converged), 2 when the input cannot be analysed (BASE.out says why), 3 when a\n"
    "result file cannot be written.\n";

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return engine::kFitted;
    }
    if (argc != 2) {
        std::cerr << "BREVOL: expects one argument, the input file's path without \".brv\"\n"
                  << kUsage;
        return engine::kBadInput;
    }
    std::string base = argv[1];
    // Given the input file itself, use its base.
    std::error_code ignored;
    // For example "study.brv" becomes "study" unless a file "study.brv.brv" exists, in which case
    // the argument is already a base.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".brv") == 0 &&
        !std::filesystem::exists(base + ".brv", ignored)) {
        base.resize(base.size() - 4);
    }
    engine::DiskFiles files;
    return engine::RunEngine(base, files, std::cerr);
}
