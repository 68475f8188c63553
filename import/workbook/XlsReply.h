#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace brevol {

// What the child process reading an ".xls" file tells its parent: a stream of
// records, each a letter, little-endian 32-bit numbers and texts of stated
// length.
//   'S' len text          a worksheet name
//   'C' row col len text  a cell (row and column from 1), already as text
//   'P' done total        how many rows are read
//   'F' len text          why the workbook cannot be read
//   'E'                   the end: all went well
class XlsReply
{
public:
    // Writing (in the child).
    static void AddName(std::string& out, std::string_view name);
    static void AddCell(std::string& out, std::uint32_t row, std::uint32_t column,
                        std::string_view text);
    static void AddProgress(std::string& out, std::uint32_t done, std::uint32_t total);
    static void AddFailure(std::string& out, std::string_view message);
    static void AddEnd(std::string& out);

    // Reading (in the parent), whatever the bytes: a record that breaks the
    // rules ends the reading with an error.
    std::function<bool(std::string_view name)> onName;
    std::function<bool(std::uint32_t row, std::uint32_t column, std::string_view text)> onCell;
    std::function<void(std::uint32_t done, std::uint32_t total)> onProgress;

    // Takes the next bytes; false once the reply is faulty or a handler
    // refused a record.
    bool feed(std::string_view bytes);

    bool ended() const { return m_ended; }
    const std::string& failure() const { return m_failure; } // the child's 'F' text
    const std::string& error() const { return m_error; }     // a faulty reply

private:
    bool parse();

    std::string m_pending;
    bool m_ended = false;
    std::string m_failure;
    std::string m_error;
};

} // namespace brevol
