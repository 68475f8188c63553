#pragma once

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace brevol::test {

// Names of the entries in a folder, sorted; shows stray temporary files.
inline std::vector<std::string> EntriesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh, empty folder for one test, removed with everything in it (even
// after a test took away its permissions).
class ScratchFolder
{
public:
    ScratchFolder()
    {
        static const unsigned run = std::random_device{}();
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("brevol-test-" + std::to_string(::getpid()) + "-" + std::to_string(run) + "-" +
                  std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder with its trailing separator, as a program directory is given.
    std::string dir() const { return (m_path / "").string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    // Names of the entries in the folder, sorted; shows stray temporary files.
    std::vector<std::string> entries() const { return EntriesIn(m_path); }

private:
    std::filesystem::path m_path;
};

} // namespace brevol::test
