#pragma once

#include <string>

namespace engine {

// The engine's file operations, passed in so that tests can make any of
// them fail as a full disk or a locked folder would.
class FileAccess
{
public:
    virtual ~FileAccess() = default;

    // The whole file; false with the reason when it cannot be read.
    virtual bool Read(const std::string& path, std::string& bytes, std::string& reason) = 0;

    // Replaces the file with exactly these bytes, all at once: on failure
    // the old file is left as it was and no temporary file remains.
    virtual bool Replace(const std::string& path, const std::string& bytes,
                         std::string& reason) = 0;

    // Removes the file if it exists; a file that cannot be removed stays.
    virtual void Remove(const std::string& path) = 0;
};

// The real files, through the shared safe-file library (fileio/): Replace
// writes a temporary file beside the target and renames it over the target;
// a target that is not a regular file (a device, a pipe, a link to one) is
// refused and left as it is.
class DiskFiles final : public FileAccess
{
public:
    bool Read(const std::string& path, std::string& bytes, std::string& reason) override;
    bool Replace(const std::string& path, const std::string& bytes, std::string& reason) override;
    void Remove(const std::string& path) override;
};

} // namespace engine
