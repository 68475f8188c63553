#pragma once

// Shared by the data check, engine input and brevol-batch tests.

#include "project/Project.h"
#include "project/ProjectOperations.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace brevol::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        static const unsigned run = std::random_device{}();
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("brevol-check-" + std::to_string(run) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder with its trailing separator, as a program directory is given.
    std::string dir() const { return (m_path / "").string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

    // Names of the files in the folder, sorted.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Lines joined with CR LF, each line ended by it.
inline std::string CrLf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// One column of a test project: its type row, format code, label and cells
// from row 1 down (shorter columns leave the rest blank).
struct TestColumn
{
    std::string type;
    std::string format;
    std::string label;
    std::vector<std::string> cells;
};

// A project with exactly these columns; rows as many as the longest column.
// Columns with an I or F code get number cells, as the data window gives
// them; the others keep text cells and their type as written here.
inline Project MakeProject(const std::vector<TestColumn>& columns)
{
    std::size_t rows = 0;
    for (const TestColumn& column : columns) {
        rows = std::max(rows, column.cells.size());
    }
    Project project = NewProject();
    project.sheet = Sheet(static_cast<int>(rows), static_cast<int>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int c = static_cast<int>(i + 1);
        const TestColumn& column = columns[i];
        project.column(c) = ColumnSpec{column.type, column.label, column.format};
        for (std::size_t r = 0; r < column.cells.size(); ++r) {
            project.sheet.setCellText(static_cast<int>(r + 1), c, column.cells[r]);
        }
        if (column.format.find_first_of("IiFf") != std::string::npos &&
            column.format.find_first_of("Aa") == std::string::npos) {
            ApplyColumnFormats(project, c);
        }
    }
    return project;
}

} // namespace brevol::testing
