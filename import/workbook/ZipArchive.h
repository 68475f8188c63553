#pragma once

#include "import/workbook/XmlElementStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace brevol {

// A zip archive opened for reading its entries (the container of ".xlsx" and
// ".ods" workbooks), through libzip.
class ZipArchive
{
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool open(const std::string& path);
    // The archive in memory; the bytes must outlive the archive.
    bool openBytes(std::string_view bytes);

    bool has(const std::string& name) const;

    // The bytes the entry takes packed in the archive, as the archive states
    // it but never more than the archive's own size; 0 when it is missing.
    // What an entry can honestly unpack to follows from it.
    std::uint64_t packedSize(const std::string& name) const;

    // The whole entry, when it unpacks to at most `maxBytes` bytes.
    bool read(const std::string& name, std::size_t maxBytes, std::string& bytes) const;

    // The entry as a stream of at most `maxBytes` unpacked bytes (more is a
    // read fault); null when it cannot be opened. `declaredSize` gets the size
    // the archive states (for progress only).
    std::unique_ptr<XmlSource> stream(const std::string& name, std::uint64_t maxBytes,
                                      std::uint64_t& declaredSize) const;

    const std::string& error() const { return m_error; }

private:
    long long locate(const std::string& name) const;

    struct zip* m_zip = nullptr;
    std::uint64_t m_archiveBytes = 0;
    mutable std::string m_error;
};

} // namespace brevol
