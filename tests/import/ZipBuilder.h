/*
 * Builds a zip archive in memory with libzip and returns its bytes. An empty buffer source is
 * opened as a truncated archive. Each entry is added from a buffer over its own string, stored or
 * deflated as asked. Closing the archive writes the finished zip into that buffer, which is then
 * opened, sized and read into the result.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace brevol::test {

// A zip archive built in memory from (name, bytes) entries, stored or
// deflated, to make workbooks of any shape (hostile ones included) without
// keeping binary fixtures. Empty on failure.
inline std::string BuildZip(const std::vector<std::pair<std::string, std::string>>& entries,
                            bool deflate = false)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        return {};
    }
    // The extra reference keeps the buffer alive after zip_close, which frees the archive's own
    // reference, so the buffer can still be read; zip_source_free at the end drops it.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    std::string bytes;
    if (archive != nullptr) {
        for (const auto& [name, data] : entries) {
            zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
            const zip_int64_t index =
                source != nullptr ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE)
                                  : -1;
            if (index < 0) {
                // An entry that cannot be added is left out, and the remaining entries are still
                // written.
                zip_source_free(source);
                continue;
            }
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_source_stat(buffer, &stat) == 0) {
                bytes.resize(stat.size);
                const zip_int64_t got = zip_source_read(buffer, bytes.data(), stat.size);
                bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            }
            zip_source_close(buffer);
        } else {
            zip_discard(archive);
        }
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace brevol::test
