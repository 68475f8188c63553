#include "project/RunPaths.h"

#include "support/FileUtils.h"
#include "support/Process.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace brevol {

namespace {

// The form a path is handed to other programs in: its short form, or the
// path itself where there is none (a file that does not exist yet).
std::string ShortFormOf(const std::string& path)
{
    const std::string shortPath = ShortPathOf(path);
    return shortPath.empty() ? path : shortPath;
}

} // namespace

RunPaths PlanRunPaths(const std::string& projectPath, const std::string& programDirectory)
{
    const std::string folder = WithTrailingSeparator(programDirectory);
    RunPaths paths;
    paths.projectPath = projectPath;
    paths.resultBase = StripExtension(ShortFormOf(projectPath));
    paths.engineBase = StripExtension(folder + FileNamePart(projectPath));
    paths.engineExecutable = folder + kEngineFileName;
    paths.engineArgument = StripExtension(ShortFormOf(paths.engineBase + kEngineInputExtension));
    paths.basesDiffer = !SamePathText(paths.engineArgument, paths.resultBase);
    return paths;
}

std::string EngineCommandLine(const RunPaths& paths)
{
    return QuoteCommandWord(ShortFormOf(paths.engineExecutable)) + " " +
           QuoteCommandWord(paths.engineArgument);
}

bool SamePathText(const std::string& a, const std::string& b)
{
#ifdef _WIN32
    return EqualsIgnoringAsciiCase(a, b);
#else
    return a == b;
#endif
}

bool SameFolderOnDisk(const std::string& a, const std::string& b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, ec);
    return !ec && same;
}

} // namespace brevol
