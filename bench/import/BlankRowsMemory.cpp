// Memory of reading files that are mostly blank, which once cost memory for
// the rectangle of their longest line times their lines rather than for
// their texts:
//  - a 200 KB CSV file of one line of 100,000 fields and 100,000 empty lines
//    (blank fields, and the same with a value in every field);
//  - a project file of 1,000 columns and 1,000,000 empty rows (and the same
//    with one value at the bottom right).
// Each file is read as brevol-batch reads it (the text import or the project
// file reader, then trimming) and the process's peak resident memory while
// it is read is printed beside two peers: the file's own size, and the
// rectangle of 4-byte cells the sheet once built for it. The goal: peak
// growth a small multiple of the file, never of the rectangle.
//
// Run by hand: build/bin/bench_BlankRowsMemory

#include "ProcessMemory.h"
#include "import/TextImport.h"
#include "project/ProjectFile.h"
#include "project/ProjectOperations.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Quiet : public brevol::TextImportObserver
{
public:
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
    brevol::LineFaultAnswer tokenizerError(const std::string&) override
    {
        return brevol::LineFaultAnswer::ShowNext;
    }
    void faultsPassedOver(std::uint64_t) override {}
};

class NoPrompt : public brevol::Prompt
{
public:
    brevol::PromptAnswer ask(const std::string&, const std::string&, brevol::PromptIcon,
                             brevol::PromptButtons) override
    {
        return brevol::PromptAnswer::Ok;
    }
};

template <typename Read>
void Measure(const char* what, const std::string& path, double rectangleCells, Read read)
{
    const auto fileBytes = static_cast<double>(fs::file_size(path));
    brevol::bench::ResetPeakMemory();
    const long long before = brevol::bench::ResidentBytes();
    brevol::Project project;
    const bool ok = read(project);
    const long long peak = brevol::bench::PeakResidentBytes();
    const double growth = static_cast<double>(peak - before);
    std::printf("%-44s %s  rows %7d columns %6d  file %6.1f MB  peak growth %7.1f MB  "
                "(%.1f x file, %.5f x the %.0f MB rectangle)\n",
                what, ok ? "read" : "FAILED", project.rowCount(), project.columnCount(),
                fileBytes / 1e6, growth / 1e6, growth / fileBytes, growth / (rectangleCells * 4.0),
                rectangleCells * 4.0 / 1e6);
}

std::string ProjectText(int columns, int rows, bool valueAtTheEnd)
{
    std::string text = "{\"fileType\": \"Brevol project\", \"rowCount\": " + std::to_string(rows) +
                       ", \"columnCount\": " + std::to_string(columns) +
                       ", \"rowHeader\": {\"format\": \"100 \", \"note\": \"\"}, \"columns\": [";
    for (int c = 1; c <= columns; ++c) {
        text += c == 1 ? "" : ",";
        text += "{\"type\": \"\", \"label\": \"\", \"format\": \"\", \"note\": \"\"}";
    }
    text += "], \"rows\": [";
    for (int r = 1; r < rows; ++r) {
        text += "[],";
    }
    text += "[";
    if (valueAtTheEnd) {
        for (int c = 1; c < columns; ++c) {
            text += "\"\",";
        }
        text += "\"7\"";
    }
    return text + "]]}";
}

} // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / "brevol-bench-blank-rows";
    fs::create_directories(folder);
    constexpr int kFields = 100000;
    constexpr int kLines = 100000;

    std::string values;
    for (int i = 0; i < kFields; ++i) {
        values += "7,";
    }
    const struct
    {
        const char* what;
        std::string bytes;
    } csvFiles[] = {
        {"CSV: 100,000 blank fields, 100,000 lines", std::string(kFields, ',')},
        {"CSV: 100,000 values, 100,000 lines", values},
    };
    for (const auto& file : csvFiles) {
        const std::string path = (folder / "blank.csv").string();
        std::ofstream(path, std::ios::binary) << file.bytes << std::string(kLines, '\n');
        Measure(file.what, path, double(kFields) * (kLines + 1), [&](brevol::Project& project) {
            brevol::ImportState state;
            state.FileType = brevol::kFileTypeDelimited;
            state.Delimiter = "<CSV>";
            Quiet quiet;
            const bool ok = brevol::ReadTextIntoSheet(path, state, project, quiet).ok;
            brevol::TrimSheetToData(project);
            return ok;
        });
    }

    constexpr int kColumns = 1000;
    constexpr int kRows = 1000000;
    for (const bool value : {false, true}) {
        const std::string path = (folder / "blank.bdc").string();
        std::ofstream(path, std::ios::binary) << ProjectText(kColumns, kRows, value);
        Measure(value ? "Project: 1,000 x 1,000,000, one value at end"
                      : "Project: 1,000 columns, 1,000,000 empty rows",
                path, double(kColumns) * kRows, [&](brevol::Project& project) {
                    NoPrompt prompt;
                    return brevol::OpenProjectFile(path, project, prompt).ok;
                });
    }
    fs::remove_all(folder);
    return 0;
}
