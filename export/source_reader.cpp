#include "export/source_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/file_access.h"
#include "core/font_messages.h"

namespace {

// Files are read this much at a time: big enough that a read costs little per byte, small enough
// to stay in the processor's cache while it is scanned.
constexpr std::size_t kChunkBytes = std::size_t{1} << 17;

}  // namespace

// The places of `offsets` with their lines, counted in a second read of the file: only files that
// have characters outside GB2312 need it, so the scan itself never counts lines.
std::map<std::uint64_t, FirstPlace> SourceReader::linesOf(FileHandle file,
                                                          const std::map<std::uint64_t, std::uint64_t>& offsets) {
    std::vector<std::uint64_t> wanted;
    for (const auto& [key, offset] : offsets) wanted.push_back(offset);
    std::sort(wanted.begin(), wanted.end());
    std::map<std::uint64_t, std::uint64_t> lineAt;  // by offset
    std::uint64_t line = 1;
    std::uint64_t start = 0;  // the chunk's offset in the file
    std::size_t next = 0;     // the first of `wanted` not yet reached
    seekTo(file, 0);
    while (next < wanted.size()) {
        const std::size_t got = readBytes(file, chunk_.data(), chunk_.size());
        const auto* p = reinterpret_cast<const char*>(chunk_.data());
        const char* end = p + got;
        while (next < wanted.size()) {
            // Lines up to the wanted offset, or to the chunk's end.
            const bool within = wanted[next] < start + got;
            const char* stop = within ? reinterpret_cast<const char*>(chunk_.data()) + (wanted[next] - start) : end;
            while (const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(stop - p))) {
                ++line;
                p = static_cast<const char*>(newline) + 1;
            }
            p = stop;
            if (!within) break;
            lineAt[wanted[next++]] = line;
        }
        if (got == 0) break;
        start += got;
    }
    std::map<std::uint64_t, FirstPlace> places;
    for (const auto& [key, offset] : offsets)
        places[key] = FirstPlace{offset, lineAt.count(offset) != 0 ? lineAt[offset] : line};
    return places;
}

SourceReader::SourceReader(const Gb2312Map& map, const SourceScanOptions& options)
    : map_(map), options_(options), chunk_(kChunkBytes) {}

SourceFile SourceReader::scan(const std::string& path, SourceFinds& finds) {
    SourceFile file;
    const std::size_t slash = path.find_last_of("/\\");
    const SourceDialect dialect = dialectOfFileName(
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
    SourceScan scan = startSourceScan(map_, finds, options_.charset, dialect, options_.literalsOnly);
    const OpenedFile opened = openExistingForReading(path.c_str(), ReadSharing::Readers, 0);
    if (opened.problem != OpenProblem::None || !isOpen(opened.handle)) {
        file.unreadable = fontProblemText(fontProblemOf(opened.problem));
        return file;
    }
    // The chunk in the buffer: where it starts in the file, how long it is, how far it is scanned.
    std::uint64_t chunkStart = 0;
    std::size_t chunkSize = 0;
    std::size_t scanned = 0;
    bool ended = false;
    for (;;) {
        if (scanned == chunkSize && !ended) {
            bool failed = false;
            const std::size_t got = readBytes(opened.handle, chunk_.data(), chunk_.size(), &failed);
            if (failed) {
                // Taken as the file's end, a failed read would pass for a short file.
                file.unreadable = fontProblemText(FontProblem::Unreadable);
                closeFile(opened.handle);
                return file;
            }
            ended = got == 0;
            if (!ended) {
                chunkStart += chunkSize;
                chunkSize = got;
                scanned = 0;
            }
        }
        if (scanned < chunkSize) {
            scanSourceBytes(scan, std::span(chunk_.data() + scanned, chunkSize - scanned));
            scanned = chunkSize;
        } else {
            finishSourceScan(scan);
        }
        if (scan.badOffset) {
            const std::uint64_t utf8Bad = *scan.badOffset;
            const auto from = fallBackToGb18030(scan);
            if (!from) break;
            file.badUtf8Offset = utf8Bad;
            // A GBK file shows itself within its first chunk, mostly: scanned again from the buffer.
            if (*from >= chunkStart && *from <= chunkStart + chunkSize) {
                scanned = static_cast<std::size_t>(*from - chunkStart);
            } else {
                seekTo(opened.handle, *from);
                chunkStart = *from;
                chunkSize = 0;
                scanned = 0;
                ended = false;
            }
            continue;
        }
        if (ended) break;
    }
    file.decodedAs = scan.decoding;
    file.badOffset = scan.badOffset;
    if (!scan.badOffset && !scan.outside.empty()) file.outside = linesOf(opened.handle, scan.outside);
    closeFile(opened.handle);
    return file;
}
