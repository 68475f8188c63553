/*
 * Tests the streaming JSON reader by feeding each input in pieces of several sizes to a handler
 * that logs every event; tokens split across piece ends must give the same events. A read returns
 * false on bad input, where syntaxError is set and errorPosition gives the byte offset. It also
 * returns false when a handler returns false, which is not a syntax error.
 */
#include "project/JsonEventReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace brevol;

namespace {

// Every event as one line.
class EventLog : public JsonEvents
{
public:
    // Events in order, each followed by a bar; numbers carry u, i or f by event kind, strings s
    // and keys k.
    std::string log;

    bool null() override { return add("null"); }
    bool boolean(bool value) override { return add(value ? "true" : "false"); }
    bool number_integer(std::int64_t value) override { return add("i" + std::to_string(value)); }
    bool number_unsigned(std::uint64_t value) override { return add("u" + std::to_string(value)); }
    // std::to_string prints six decimals, so 3.5 logs as f3.500000.
    bool number_float(double value) override { return add("f" + std::to_string(value)); }
    bool string(std::string_view value) override { return add("s" + std::string(value)); }
    bool start_object() override { return add("{"); }
    bool key(std::string_view name) override { return add("k" + std::string(name)); }
    bool end_object() override { return add("}"); }
    bool start_array() override { return add("["); }
    bool end_array() override { return add("]"); }

private:
    // Returning true tells the reader to go on.
    bool add(const std::string& line)
    {
        log += line + "|";
        return true;
    }
};

// Pieces of one byte put every token across piece ends; the large one holds
// the whole input.
const std::size_t kPieceSizes[] = {1, 2, 5, JsonEventReader::kDefaultPieceBytes};

} // namespace

TEST(JsonEventReaderTest, ReportsTheSameEventsWhereverThePiecesEnd)
{
    struct Case
    {
        std::string json;
        std::string events;
    };
    // Non-negative integers come as unsigned and negatives, -0 included, as signed; 2^64 fits
    // neither and comes as a float, and 1e-400 becomes 0. Escapes, a surrogate pair included,
    // become UTF-8, and a leading byte order mark is skipped.
    const std::vector<Case> cases = {
        {"{\"a\": [1, -2, 3.5, true, false, null], \"b\": {}}",
         "{|ka|[|u1|i-2|f3.500000|true|false|null|]|kb|{|}|}|"},
        {" \r\n\t[ [ ] , [ [ ] ] ] \n", "[|[|]|[|[|]|]|]|"},
        {"\"plain\"", "splain|"},
        {R"("q\"b\\s\/\b\f\n\r\t")", "sq\"b\\s/\b\f\n\r\t|"},
        {R"("\u0041\u00e9\u20ac\ud83d\ude00")", "sA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80|"},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", "s\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80|"},
        {"[0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775808]",
         "[|u0|i0|u18446744073709551615|f18446744073709551616.000000|i-9223372036854775808|]|"},
        {"[1e2, 1E-2, -0.5e+1, 1e-400]", "[|f100.000000|f0.010000|f-5.000000|f0.000000|]|"},
        {"\xEF\xBB\xBF{}", "{|}|"}, // a byte order mark first
        {std::string(50000, '[') + std::string(50000, ']'), ""},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : kPieceSizes) {
            EventLog events;
            JsonEventReader reader(JsonEventReader::FromText(c.json), piece);
            EXPECT_TRUE(reader.read(events)) << c.json.substr(0, 80) << " in pieces of " << piece;
            // An empty expected log means only success is checked, as for the deeply nested case.
            if (!c.events.empty()) {
                EXPECT_EQ(events.log, c.events) << c.json << " in pieces of " << piece;
            }
        }
    }
}

TEST(JsonEventReaderTest, SaysWhereTheInputStopsBeingJson)
{
    struct Case
    {
        std::string json;
        std::uint64_t position;
    };
    // The position is the offset of the byte where the input stops being JSON, or the length when
    // it ends early: "[1, 2" fails at 5. For [1e400] it is 6, the bracket just after a number a
    // double cannot hold. Content after a complete value, a NUL included, fails where it starts.
    const std::vector<Case> cases = {
        {"", 0},
        {"   ", 3},
        {"[1, 2", 5},
        {"[1, 2,]", 6},
        {"[1 2]", 3},
        {"{\"a\" 1}", 5},
        {"{\"a\": 1,}", 8},
        {"{1: 2}", 1},
        {"[01]", 2},
        {"[-]", 2},
        {"[1.]", 3},
        {"[1e]", 3},
        {"[1e400]", 6}, // beyond what a double holds
        {"[-1e400]", 7},
        {"[tru]", 4},
        {"[nul", 4},
        {"{} {}", 3},
        {std::string("[1]\0", 4), 3},
        {"\"a\tb\"", 2},             // a raw control character
        {"\"\\x\"", 2},              // no such escape
        {"\"\\u12G4\"", 5},          // not four hex digits
        {"\"\\udc00\"", 7},          // a lone low surrogate
        {"\"\\ud800x\"", 7},         // a high one without its pair
        {"\"\\ud800\\u0041\"", 13},  // paired with no low surrogate
        {"\"\xC0\xAF\"", 1},         // an overlong form
        {"\"\xED\xA0\x80\"", 2},     // a surrogate in UTF-8
        {"\"\xF4\x90\x80\x80\"", 2}, // beyond U+10FFFF
        {"\"\xC3\"", 2},             // cut short
        {"\"abc", 4},                // unterminated
        {"\xEF\xBB{}", 2},           // half a byte order mark
        {std::string(10, '['), 10},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : kPieceSizes) {
            EventLog events;
            JsonEventReader reader(JsonEventReader::FromText(c.json), piece);
            EXPECT_FALSE(reader.read(events)) << c.json << " in pieces of " << piece;
            EXPECT_TRUE(reader.syntaxError()) << c.json;
            EXPECT_EQ(reader.errorPosition(), c.position) << c.json << " in pieces of " << piece;
        }
    }
}

// A handler that says stop is obeyed at once, and that is no syntax error.
TEST(JsonEventReaderTest, StopsWhereTheEventsSayStop)
{
    struct StopAtSecondText : EventLog
    {
        int texts = 0;
        bool string(std::string_view value) override
        {
            EventLog::string(value);
            // Stops the read on the second string, after logging it.
            return ++texts < 2;
        }
    };
    StopAtSecondText events;
    // The handler stops at b, so c and the text after it are never reached, and the read fails
    // without a syntax error.
    JsonEventReader reader(JsonEventReader::FromText("[\"a\", \"b\", \"c\" oops"));
    EXPECT_FALSE(reader.read(events));
    EXPECT_FALSE(reader.syntaxError());
    EXPECT_EQ(events.log, "[|sa|sb|");
}
