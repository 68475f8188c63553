#pragma once

namespace brevol {

// The steps of the file operations that can fail: those of the guarded file
// helpers (support/FileUtils.h) and those of an atomic write (AtomicFile.h).
enum class FileStep
{
    Exists,  // the existence test
    Delete,  // removing the file
    Copy,    // writing the copy beside the destination
    Replace, // renaming the copy over the destination
    Create,  // creating the temporary file of an atomic write
    Write,   // writing its bytes
    Flush,   // flushing them to the disk
    Rename,  // renaming it over the target
};

// Where a test makes file operations fail the way a read-only folder, a full
// disk or a file in use would; permission bits alone cannot, as the tests run
// as root. The file helpers and the atomic writer ask before each step and
// take it as failed with the error number returned. The real file system is
// NoFileFaults(); tests pass test::InjectedFileFaults.
class FileFaults
{
public:
    virtual ~FileFaults() = default;

    // The error number (an errno value) with which this attempt of `step`
    // fails, or 0 to let it run.
    virtual int take(FileStep step)
    {
        (void)step;
        return 0;
    }
};

// No injected faults: what every caller outside the tests passes.
FileFaults& NoFileFaults();

} // namespace brevol
