#pragma once

#include "pattern/AtomicFileWriter.h"

#include <filesystem>
#include <ostream>

namespace pattern {

// One run of the program: read "PATTERN.IN" from a folder, compute every
// pattern's probability under every profile, and only then replace
// "PATTERN.OUT" in the same folder. Any failure is reported on the error
// stream and leaves an existing "PATTERN.OUT" as it was.
class PatternProgram
{
public:
    static constexpr const char* kInputName = "PATTERN.IN";
    static constexpr const char* kOutputName = "PATTERN.OUT";
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 4;

    explicit PatternProgram(std::filesystem::path folder,
                            AtomicFileWriter writer = AtomicFileWriter());

    // Returns the exit status: kSuccess, or kFailure after a message on err.
    int Run(std::ostream& err) const;

private:
    int RunOrThrow(std::ostream& err) const;

    std::filesystem::path m_folder;
    AtomicFileWriter m_writer;
};

} // namespace pattern
