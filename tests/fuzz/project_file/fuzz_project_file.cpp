// Any bytes as a project file. The reader either refuses them with a message
// or gives a project; such a project, saved and read again, must read back
// and save to the same bytes, so the reader never accepts what the writer
// could not reproduce.

#include "project/Project.h"
#include "project/ProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    brevol::Project project;
    const brevol::ParsedProject parsed = brevol::ParseProject(bytes, project);
    if (!parsed.ok) {
        if (parsed.message.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    const std::string saved = brevol::SerializeProject(project);
    brevol::Project again;
    if (!brevol::ParseProject(saved, again).ok || brevol::SerializeProject(again) != saved) {
        std::abort();
    }
    return 0;
}
