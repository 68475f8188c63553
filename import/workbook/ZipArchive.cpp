/*
 * Opens a zip archive through libzip, from a path or from memory, and hands out its entries either
 * whole or as a stream capped at a budget of unpacked bytes. Every lookup goes through locate,
 * which tries the exact name before a case-insensitive match. read is built on stream. Opening and
 * reading report failure as false or null, leaving text in m_error, which is mutable so that const
 * methods can set it.
 */
#include "import/workbook/ZipArchive.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <zip.h>

namespace brevol {

namespace {

// Adapts an opened entry to XmlSource; m_left is the count of unpacked bytes still allowed.
class ZipEntrySource : public XmlSource
{
public:
    ZipEntrySource(zip_file_t* file, std::uint64_t maxBytes) : m_file(file), m_left(maxBytes) {}
    // Owns the entry and closes it here, once, since copying is refused.
    ~ZipEntrySource() override { zip_fclose(m_file); }
    ZipEntrySource(const ZipEntrySource&) = delete;
    ZipEntrySource& operator=(const ZipEntrySource&) = delete;

    long long read(char* buffer, std::size_t size) override
    {
        const zip_int64_t got = zip_fread(m_file, buffer, size);
        if (got < 0) {
            return -1;
        }
        // A whole chunk counts against the budget, so exceeding it at all fails: with maxBytes 100
        // and a 150-byte entry, a read that gets all 150 returns -1.
        if (static_cast<std::uint64_t>(got) > m_left) {
            return -1; // unpacks to more than any real workbook part
        }
        m_left -= static_cast<std::uint64_t>(got);
        return got;
    }

private:
    zip_file_t* m_file;
    std::uint64_t m_left;
};

} // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    if (m_zip != nullptr) {
        zip_discard(m_zip);
    }
}

bool ZipArchive::open(const std::string& path)
{
    int code = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (m_zip == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // When the size cannot be read it is 0, and packedSize then returns 0 for every entry.
    m_archiveBytes = ec ? 0 : static_cast<std::uint64_t>(size);
    return true;
}

bool ZipArchive::openBytes(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // A freep of 0 leaves the bytes owned by the caller; if opening fails, the source is freed
    // here because the archive never took it.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (m_zip == nullptr) {
            zip_source_free(source);
        }
    }
    if (m_zip == nullptr) {
        m_error = zip_error_strerror(&error);
    }
    zip_error_fini(&error);
    m_archiveBytes = bytes.size();
    return m_zip != nullptr;
}

long long ZipArchive::locate(const std::string& name) const
{
    if (m_zip == nullptr) {
        return -1;
    }
    // The exact match comes first, so a case-insensitive hit is used only when no entry has the
    // name as written.
    zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    if (index < 0) {
        index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
    }
    return index;
}

bool ZipArchive::has(const std::string& name) const
{
    return locate(name) >= 0;
}

std::uint64_t ZipArchive::packedSize(const std::string& name) const
{
    const long long index = locate(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index < 0 || zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_COMP_SIZE) == 0) {
        return 0;
    }
    // Capped so that a stated packed size never exceeds the archive's own size.
    return std::min<std::uint64_t>(stat.comp_size, m_archiveBytes);
}

bool ZipArchive::read(const std::string& name, std::size_t maxBytes, std::string& bytes) const
{
    bytes.clear();
    std::uint64_t declared = 0;
    const std::unique_ptr<XmlSource> source = stream(name, maxBytes, declared);
    if (!source) {
        return false;
    }
    // Unpacks 64 KiB at a time; a negative read covers both a libzip error and going past
    // maxBytes, and any bytes already appended stay in `bytes`.
    char buffer[64 * 1024];
    for (;;) {
        const long long got = source->read(buffer, sizeof buffer);
        if (got < 0) {
            m_error = name + ": cannot be unpacked";
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::unique_ptr<XmlSource> ZipArchive::stream(const std::string& name, std::uint64_t maxBytes,
                                              std::uint64_t& declaredSize) const
{
    declaredSize = 0;
    const long long index = locate(name);
    if (index < 0) {
        m_error = name + ": not in the archive";
        return nullptr;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // declaredSize stays 0 when the stat fails or lacks a size; the entry is opened either way.
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) != 0) {
        declaredSize = stat.size;
    }
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        m_error = name + ": " + zip_strerror(m_zip);
        return nullptr;
    }
    return std::make_unique<ZipEntrySource>(file, maxBytes);
}

} // namespace brevol
