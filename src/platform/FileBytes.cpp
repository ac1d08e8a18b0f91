/*
 * Whole-file reads, writes and appends through C stdio, with each FILE held by a unique_ptr that
 * closes it; all three public calls open through one helper that takes wide paths on Windows.
 */
#include "platform/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace pelmo::platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Paths are wide on Windows: the narrow fopen would take them in the ANSI code page.
FilePtr openFile(const std::filesystem::path& file, const char* mode) {
#ifdef _WIN32
    // The mode strings passed here are plain ASCII, so widening each char as it stands gives the
    // same mode.
    const std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    return FilePtr(_wfopen(file.c_str(), wide.c_str()));
#else
    return FilePtr(std::fopen(file.c_str(), mode));
#endif
}

bool putBytes(const std::filesystem::path& file, const char* mode, std::string_view bytes) {
    FilePtr out = openFile(file, mode);
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
    // The FILE is released and closed by hand so that fclose's result, which reports the flush of
    // buffered bytes, counts toward success; the deleter would discard it.
    return std::fclose(out.release()) == 0 && written;
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& file, std::size_t limit) {
    FilePtr in = openFile(file, "rb");
    if (!in) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    while (bytes.size() < limit) {
        const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
        const std::size_t got = std::fread(chunk, 1, want, in.get());
        bytes.append(chunk, got);
        // A short read means end of file or a read error; ferror below tells them apart, so a
        // failure is never returned as a shorter file.
        if (got < want) break;
    }
    if (std::ferror(in.get())) return std::nullopt;
    return bytes;
}

bool writeFileBytes(const std::filesystem::path& file, std::string_view bytes) {
    return putBytes(file, "wb", bytes);
}

bool appendFileBytes(const std::filesystem::path& file, std::string_view bytes) {
    return putBytes(file, "ab", bytes);
}

}  // namespace pelmo::platform
