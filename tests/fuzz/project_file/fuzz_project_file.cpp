// Any bytes as a project file. The reader either refuses them with a message
// or gives a project; such a project, saved and read again, must read back
// and save to the same bytes, so the reader never accepts what the writer
// could not reproduce. The streaming JSON reader beneath must also agree with
// an independent JSON parser on every input: the same verdict, and for JSON
// texts the same events.

#include "project/JsonEventReader.h"
#include "project/Project.h"
#include "project/ProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

// Writes each event as one line, as both parsers report it.
class EventLog : public brevol::JsonEvents
{
public:
    std::string log;

    bool null() override { return add("null"); }
    bool boolean(bool value) override { return add(value ? "true" : "false"); }
    bool number_integer(std::int64_t value) override { return add("i" + std::to_string(value)); }
    bool number_unsigned(std::uint64_t value) override { return add("u" + std::to_string(value)); }
    // Two parsers may round a decimal apart in the last bit; that is no fault.
    bool number_float(double) override { return add("f"); }
    bool string(std::string_view value) override { return add("s" + std::string(value)); }
    bool start_object() override { return add("{"); }
    bool key(std::string_view name) override { return add("k" + std::string(name)); }
    bool end_object() override { return add("}"); }
    bool start_array() override { return add("["); }
    bool end_array() override { return add("]"); }

private:
    bool add(const std::string& line)
    {
        log += line;
        log += '\n';
        return true;
    }
};

class ReferenceLog
{
public:
    using json = nlohmann::json;
    EventLog events;

    bool null() { return events.null(); }
    bool boolean(bool value) { return events.boolean(value); }
    bool number_integer(json::number_integer_t value) { return events.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return events.number_unsigned(value); }
    bool number_float(json::number_float_t value, const std::string&)
    {
        return events.number_float(value);
    }
    bool string(std::string& value) { return events.string(value); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return events.start_object(); }
    bool key(std::string& name) { return events.key(name); }
    bool end_object() { return events.end_object(); }
    bool start_array(std::size_t) { return events.start_array(); }
    bool end_array() { return events.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        return false;
    }
};

void CompareWithReference(std::string_view bytes)
{
    // Small pieces make texts, numbers and escapes straddle piece ends.
    EventLog ours;
    brevol::JsonEventReader reader(brevol::JsonEventReader::FromText(bytes), 7);
    const bool oursOk = reader.read(ours);
    // No JSON text holds a NUL byte, but the reference takes one for the end
    // of its input and accepts what came before.
    if (bytes.find('\0') != std::string_view::npos) {
        if (oursOk) {
            std::abort();
        }
        return;
    }
    ReferenceLog reference;
    bool referenceOk = false;
    try {
        referenceOk = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reference);
    } catch (const nlohmann::json::exception&) {
        referenceOk = false;
    }
    if (oursOk != referenceOk || (oursOk && ours.log != reference.events.log)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CompareWithReference(bytes);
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
