#pragma once

#include "import/ImportProgress.h"
#include "import/workbook/SheetFiller.h"
#include "import/workbook/XlsReply.h"
#include "project/Sheet.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

// Feeds bytes to the reader of a child reader's reply, in pieces of 1 to 17
// bytes (chosen by the first byte) as a pipe delivers them, filling a sheet
// bounded to `maxTextBytes` of text.
inline void FeedReplyInPieces(std::string_view bytes, std::uint64_t maxTextBytes)
{
    struct AlwaysGoOn : brevol::ImportProgress
    {
        bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
    };
    brevol::Sheet sheet;
    AlwaysGoOn progress;
    brevol::SheetFiller filler(sheet, std::uint64_t(1) << 20, maxTextBytes, progress);
    brevol::XlsReply reply;
    reply.onName = [](std::string_view) { return true; };
    reply.onCell = [&filler](std::uint32_t row, std::uint32_t column, std::string_view text) {
        return filler.put(row, column, text);
    };
    const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 17;
    while (!bytes.empty() && reply.feed(bytes.substr(0, piece))) {
        bytes.remove_prefix(std::min(piece, bytes.size()));
    }
}
