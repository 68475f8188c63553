/*
 * TempFolder gives a test a fresh folder under the system temporary directory and deletes it with
 * its contents on destruction. Its methods write and read files by name as raw bytes, and count
 * the entries so tests can notice stray files. The type cannot be copied, so exactly one object
 * removes each folder.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace pattern::testing_support {

// A fresh, empty folder for one test, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        // The clock stamp alone could repeat for folders made in the same tick; the shared atomic
        // counter keeps each name distinct, even across threads.
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_path = std::filesystem::temp_directory_path() /
                 ("pattern-test-" + std::to_string(stamp) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        // Removal errors are ignored so that a destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode writes the bytes unchanged, with no conversion of line ends.
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadFile(m_path / name); }
    bool Has(const std::string& name) const { return std::filesystem::exists(m_path / name); }
    // How many entries the folder holds, to notice stray temporary files.
    std::size_t Count() const
    {
        // Counts every entry, folders included, not only regular files.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_path),
                                                      std::filesystem::directory_iterator()));
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_path;
};

} // namespace pattern::testing_support
